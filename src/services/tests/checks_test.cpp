/*
 * Checks which link texts may be opened and how the byte count of an RGBA image is computed, with
 * inputs on both sides of each limit.
 */
#include "services/checks.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvo::services {
namespace {

TEST(OpenableLink, OnlyWebAndMailAddresses) {
  for (const char* ok : {"https://example.com/a?q=木材", "http://example.com",
                         "HTTPS://EXAMPLE.COM/", "mailto:someone@example.com"}) {
    EXPECT_TRUE(isOpenableLink(ok)) << ok;
  }
  // Near misses matter here: a web scheme with one slash, no host, a space or a trailing newline
  // is refused.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "smb://host/share",
        "https:/example.com", "https:///etc", "http://", "mailto:", "example.com", "://x",
        "https://exa mple.com", "https://example.com/\n", "", "data:text/html,x",
        "x-scheme-handler://run", "brenvo://app/index.html"}) {
    EXPECT_FALSE(isOpenableLink(bad)) << bad;
  }
}

TEST(RgbaByteCount, ChecksTheProductWithoutOverflow) {
  EXPECT_EQ(rgbaByteCount(1, 1), 4u);
  EXPECT_EQ(rgbaByteCount(1920, 1080), 1920u * 1080u * 4u);
  EXPECT_FALSE(rgbaByteCount(0, 10));
  EXPECT_FALSE(rgbaByteCount(10, -1));
  // In 64 bits 2^32 * 2^32 wraps to 0, and so does 2^62 * 4 below, so a check made after
  // multiplying would miss both.
  EXPECT_FALSE(rgbaByteCount(int64_t{1} << 32, int64_t{1} << 32));
  EXPECT_FALSE(rgbaByteCount(std::numeric_limits<int64_t>::max(), 2));
  EXPECT_FALSE(rgbaByteCount(int64_t{1} << 62, 1));
}

}  // namespace
}  // namespace brenvo::services
