#pragma once

// Replaces a file so that a reader (or the next start after a crash or a full disk) sees either
// the old contents or the new, never a mix: the bytes go to a temporary file in the same folder,
// are flushed to disk, renamed over the target, and the folder is flushed too.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace brenvo::services {

// Empty on success, else the system's error text.
std::string writeFileAtomically(const std::filesystem::path& target,
                                std::span<const std::byte> bytes);

// Temporary files of the write above end with this; no reader filters for it.
inline constexpr std::string_view kPartialSuffix = ".brenvo-partial";

}  // namespace brenvo::services
