/*
 * Pure checks on values: one accepts or rejects a link from its text alone, the other sizes a
 * four-bytes-per-pixel buffer.
 */
#include "services/checks.h"

#include <cctype>
#include <limits>

namespace brenvo::services {

bool isOpenableLink(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // no spaces or control characters anywhere
  }
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
    // Lower-cased so that "HTTPS:" matches the comparisons below.
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "mailto") return !rest.empty();
  if (scheme != "http" && scheme != "https") return false;
  // A web address names a host.
  if (!rest.starts_with("//") || rest.size() < 3) return false;
  char first = rest[2];
  return first != '/' && first != '?' && first != '#';
}

std::optional<size_t> rgbaByteCount(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
  constexpr uint64_t kMax = std::numeric_limits<size_t>::max();
  // Dividing keeps the test itself from wrapping, and bounding w first keeps w * 4 in range; 2 by
  // 3 gives 24.
  if (w > kMax / 4 || h > kMax / (w * 4)) return std::nullopt;
  return static_cast<size_t>(w * h * 4);
}

}  // namespace brenvo::services
