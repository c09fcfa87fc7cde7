/*
 * Fetches the manifest and the package over HTTPS and decides whether they may be used.
 * checkForUpdate() tries the endpoints in order and returns the first conclusive answer; its
 * Release is what downloadVerifiedPackage() takes next. Both go through httpsGet(), which gathers
 * the body in memory through collect() up to a size limit. Failures come back as text in an
 * `error` field, so callers test that first.
 */
#include "services/updater.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "services/minisign.h"

namespace brenvo::services {
namespace {

constexpr size_t kMaxManifestBytes = 1 << 20;
constexpr size_t kMaxPackageBytes = size_t{1} << 30;

struct Sink {
  std::string* body;
  size_t limit;
  bool overflow = false;
};

// Returning less than it was given makes libcurl abort the transfer; the flag lets httpsGet() tell
// this from other failures.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > sink->limit) {
    sink->overflow = true;
    return 0;
  }
  sink->body->append(data, n);
  return n;
}

}  // namespace

HttpResult httpsGet(const std::string& url, const std::string& caFile, size_t maxBytes) {
  static std::once_flag once;
  // call_once lets several threads make their first request together with a single global setup.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {0, {}, "cannot start a download"};
  Sink sink{&result.body, maxBytes};
  char errorText[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // Give up on a stalled transfer, not on a slow but moving one.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Less than one byte a second for 60 seconds ends the transfer; there is no limit on its total
  // time.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  // Keeps libcurl from using signals, which are process-wide and could disturb other threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "brenvo-updater");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  CURLcode rc = curl_easy_perform(c);
  // Tested before `rc`, since the aborted transfer also fails there and would report only a write
  // error.
  if (sink.overflow) return {0, {}, "the answer from " + url + " is too large"};
  if (rc != CURLE_OK) {
    return {0, {}, std::string(*errorText ? errorText : curl_easy_strerror(rc))};
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  return result;
}

// Transport errors, statuses outside 200 to 299 and non-JSON answers move on to the next endpoint.
// A 204 or a parsed manifest settles the result, even when the manifest is faulty, so later
// endpoints are not asked.
UpdateCheck checkForUpdate(const UpdaterSettings& settings) {
  if (settings.endpoints.empty()) return {std::nullopt, "Updater does not have any endpoints set."};
  for (const std::string& configured : settings.endpoints) {
    const std::string url = expandEndpoint(configured, settings.currentVersion);
    HttpResult answer = httpsGet(url, settings.caFile, kMaxManifestBytes);
    if (!answer.error.empty()) {
      std::fprintf(stderr, "[updater] %s: %s\n", url.c_str(), answer.error.c_str());
      continue;
    }
    if (answer.status == 204) return {};
    if (answer.status < 200 || answer.status > 299) {
      std::fprintf(stderr,
                   "[updater] %s: update endpoint did not respond with a successful status code\n",
                   url.c_str());
      continue;
    }
    auto manifest = nlohmann::json::parse(answer.body, nullptr, false);
    if (manifest.is_discarded()) {
      std::fprintf(stderr, "[updater] %s: the answer is not JSON\n", url.c_str());
      continue;
    }
    ParsedRelease parsed = parseReleaseManifest(manifest);
    if (!parsed.release) return {std::nullopt, parsed.error};
    auto order = compareVersions(parsed.release->version, settings.currentVersion);
    // The offered version already passed the parser's check, so only the running version can be at
    // fault.
    if (!order) return {std::nullopt, "invalid running version: " + settings.currentVersion};
    if (*order <= 0) return {};
    return {parsed.release, {}};
  }
  return {std::nullopt, "Could not fetch a valid release JSON from the remote"};
}

VerifiedPackage downloadVerifiedPackage(const UpdaterSettings& settings, const Release& release) {
  // The key is parsed first, so a faulty one costs no download.
  MinisignParsedKey key = parseMinisignPublicKey(settings.publicKey);
  if (!key.error.empty()) return {{}, key.error};
  HttpResult answer = httpsGet(release.url, settings.caFile, kMaxPackageBytes);
  if (!answer.error.empty()) return {{}, "download failed: " + answer.error};
  if (answer.status < 200 || answer.status > 299) {
    return {{}, "download failed with status " + std::to_string(answer.status)};
  }
  std::vector<unsigned char> bytes(answer.body.begin(), answer.body.end());
  // The whole package is checked in memory before any byte is returned.
  std::string error = verifyMinisign(bytes, release.signature, key.key);
  if (!error.empty()) return {{}, "the update package was rejected: " + error};
  return {std::move(bytes), {}};
}

}  // namespace brenvo::services
