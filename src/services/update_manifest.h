#pragma once

// The update manifest the updater reads from the maker's server, and the version rules.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenvo::services {

// This platform's names in the manifest and in endpoint placeholders.
inline constexpr std::string_view kUpdateTarget = "linux";
inline constexpr std::string_view kUpdateArch = "x86_64";
// The package that replaces the program file: a single executable image.
inline constexpr std::string_view kUpdateBundleType = "appimage";

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  std::string url;
  std::string signature;
};

struct ParsedRelease {
  std::optional<Release> release;
  std::string error;
};

// Reads a manifest object and picks this platform's package.
ParsedRelease parseReleaseManifest(const nlohmann::json& manifest);

// Semantic-version precedence: negative, zero or positive; nullopt when either is no version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

bool isRfc3339DateTime(std::string_view text);

// Replaces {{current_version}}, {{target}}, {{arch}} and {{bundle_type}}, also percent-encoded.
std::string expandEndpoint(std::string endpoint, std::string_view currentVersion);

}  // namespace brenvo::services
