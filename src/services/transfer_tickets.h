#pragma once

// One-time tickets for file bytes that travel through the app scheme instead of JSON. A checked
// bridge call hands out a ticket; the scheme request that presents it is served once, and only
// with what that call authorised. No address names a path.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brenvo::services {

class TransferTickets {
 public:
  enum class Kind { download, upload, image };

  struct Ticket {
    Kind kind;
    std::filesystem::path path;    // upload: the canonical target the bytes go to
    std::vector<std::byte> bytes;  // download: the file's bytes, read by the checked call
    int width = 0;                 // image: the size the pixels must have
    int height = 0;
  };

  using Clock = std::chrono::steady_clock;
  explicit TransferTickets(Clock::duration lifetime = std::chrono::minutes(2),
                           size_t maxOutstanding = 64);

  // A fresh unguessable token for `ticket`.
  std::string issue(Ticket ticket);
  // The ticket for `token` if it is of `kind` and has not expired; it is gone afterwards.
  std::optional<Ticket> redeem(std::string_view token, Kind kind);

 private:
  struct Entry {
    Ticket ticket;
    Clock::time_point expires;
    uint64_t order;
  };
  void dropStaleLocked(Clock::time_point now);

  Clock::duration lifetime_;
  size_t maxOutstanding_;
  uint64_t counter_ = 0;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

// The address prefix the page uses: `<app origin>` + kTransferPath + token.
inline constexpr std::string_view kTransferPath = "/__host/transfer/";

}  // namespace brenvo::services
