#pragma once

// The self-updater: reads the manifest over TLS, offers a newer version, downloads the package
// and accepts it only with a valid signature by the configured key.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "services/update_manifest.h"

namespace brenvo::services {

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string publicKey;  // Base64 text of a minisign public-key file
  std::string caFile;     // empty: the system's certificate store
  std::string currentVersion;
};

struct HttpResult {
  long status = 0;
  std::string body;
  std::string error;  // transport failure; empty when an answer arrived
};

// GET over HTTPS only (redirects too), with certificate and host-name checks.
HttpResult httpsGet(const std::string& url, const std::string& caFile, size_t maxBytes);

struct UpdateCheck {
  std::optional<Release> update;  // nullopt with no error: up to date
  std::string error;
};
UpdateCheck checkForUpdate(const UpdaterSettings& settings);

struct VerifiedPackage {
  std::vector<unsigned char> bytes;
  std::string error;
};
// Downloads `release.url` and checks it against `release.signature`; no bytes without a match.
VerifiedPackage downloadVerifiedPackage(const UpdaterSettings& settings, const Release& release);

}  // namespace brenvo::services
