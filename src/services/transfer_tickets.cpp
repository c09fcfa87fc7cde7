/*
 * Keeps pending tickets in a mutex-guarded map keyed by random hex tokens. Both issue() and
 * redeem() drop expired entries before they use the map, so no timer is needed. A redeemed ticket
 * is moved out and erased under the same lock, so two callers can't both get it.
 */
#include "services/transfer_tickets.h"

#include <sodium.h>

#include <algorithm>

namespace brenvo::services {

TransferTickets::TransferTickets(Clock::duration lifetime, size_t maxOutstanding)
    : lifetime_(lifetime), maxOutstanding_(maxOutstanding) {}

std::string TransferTickets::issue(Ticket ticket) {
  unsigned char raw[24];
  randombytes_buf(raw, sizeof raw);
  char hex[sizeof raw * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  std::string token(hex);

  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  dropStaleLocked(now);
  // A page that never collects its tickets must not pile up file contents in memory.
  while (entries_.size() >= maxOutstanding_) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
      return a.second.order < b.second.order;
    });
    entries_.erase(oldest);
  }
  entries_.emplace(token, Entry{std::move(ticket), now + lifetime_, counter_++});
  return token;
}

std::optional<TransferTickets::Ticket> TransferTickets::redeem(std::string_view token, Kind kind) {
  std::lock_guard lock(mutex_);
  dropStaleLocked(Clock::now());
  auto it = entries_.find(std::string(token));
  // A token presented for the wrong kind gets nothing, but its ticket stays redeemable for the
  // right one.
  if (it == entries_.end() || it->second.ticket.kind != kind) return std::nullopt;
  Ticket ticket = std::move(it->second.ticket);
  entries_.erase(it);
  return ticket;
}

// The caller must hold mutex_. A ticket whose deadline equals `now` is already gone.
void TransferTickets::dropStaleLocked(Clock::time_point now) {
  std::erase_if(entries_, [&](const auto& e) { return e.second.expires <= now; });
}

}  // namespace brenvo::services
