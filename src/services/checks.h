#pragma once

// Small checks on what the page hands the host.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenvo::services {

// Only web and mail addresses go to the system's browser; anything else (file:, custom handlers,
// scripts) could run a program or open a local file.
bool isOpenableLink(std::string_view url);

// width x height x 4, or nullopt when a side is not positive or the product overflows.
std::optional<size_t> rgbaByteCount(int64_t width, int64_t height);

}  // namespace brenvo::services
