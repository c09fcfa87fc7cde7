#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brenvo {

// Canonical table key for a requested path: a leading '/', no query or fragment, no empty,
// '.' or '..' segments. Returns nullopt for a path that tries to climb above the root.
std::optional<std::string> normalizeAssetPath(std::string_view requested);

// Content type by extension, else by the first bytes of the contents.
std::string_view contentTypeFor(std::string_view path, std::span<const unsigned char> head);

}  // namespace brenvo
