/*
 * Tests the one-time tickets for uploads and downloads: a ticket is issued for an entry, then
 * redeemed once by its text and kind, and it lapses by age or when too many are open.
 */
#include "services/transfer_tickets.h"

#include <gtest/gtest.h>

#include <thread>

namespace brenvo::services {
namespace {
using Kind = TransferTickets::Kind;

TEST(TransferTickets, EachTicketServesOnceAndOnlyItsOwnKind) {
  TransferTickets tickets;
  const std::string down = tickets.issue({Kind::download, {}, {std::byte{1}, std::byte{2}}});
  const std::string up = tickets.issue({Kind::upload, "/tmp/x", {}});
  EXPECT_EQ(down.size(), 48u);
  EXPECT_NE(down, up);
  // Asking with the wrong kind must not use the ticket up, since the right kind still succeeds
  // just below.
  EXPECT_FALSE(tickets.redeem(down, Kind::upload));
  auto got = tickets.redeem(down, Kind::download);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->bytes.size(), 2u);
  EXPECT_FALSE(tickets.redeem(down, Kind::download));
  EXPECT_FALSE(tickets.redeem("", Kind::upload));
  EXPECT_FALSE(tickets.redeem(up.substr(1), Kind::upload));
  auto upload = tickets.redeem(up, Kind::upload);
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->path, "/tmp/x");
}

TEST(TransferTickets, ExpireAndNeverPileUp) {
  TransferTickets tickets(std::chrono::milliseconds(30), 3);
  const std::string old = tickets.issue({Kind::upload, "/a", {}});
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_FALSE(tickets.redeem(old, Kind::upload));

  // A minute's lifetime rules out expiry, so only the limit of 3 acts: of five tickets, 0 and 1
  // are dropped and 2 to 4 remain.
  TransferTickets small(std::chrono::minutes(1), 3);
  std::vector<std::string> issued;
  for (int i = 0; i < 5; ++i)
    issued.push_back(small.issue({Kind::upload, "/f" + std::to_string(i), {}}));
  EXPECT_FALSE(small.redeem(issued[0], Kind::upload));
  EXPECT_FALSE(small.redeem(issued[1], Kind::upload));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(small.redeem(issued[i], Kind::upload)) << i;
}

}  // namespace
}  // namespace brenvo::services
