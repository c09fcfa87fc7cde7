/*
 * Turns an update manifest into a Release and ranks versions. checkForUpdate() fills in an
 * endpoint with expandEndpoint(), passes the fetched JSON to parseReleaseManifest() and then ranks
 * the offered version against the running one with compareVersions(). The parser stops at the
 * first bad field and returns a message in place of a release. The functions keep no state between
 * calls.
 */
#include "services/update_manifest.h"

#include <cctype>
#include <charconv>

namespace brenvo::services {
namespace {

struct Version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;
};

bool numeric(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// `0` passes and `01` does not; a number too large for the type also fails, rather than wrapping.
bool parseNumber(std::string_view s, unsigned long long& out) {
  if (!numeric(s) || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Empty pieces are kept, so `1..2` gives `1`, an empty piece and `2`, and callers can reject the
// gap.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    auto pos = s.find(sep, start);
    out.push_back(s.substr(start, pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return out;
}

std::optional<Version> parseVersion(std::string_view s) {
  if (!s.empty() && (s[0] == 'v' || s[0] == 'V')) s.remove_prefix(1);
  // Build metadata plays no part in precedence.
  s = s.substr(0, s.find('+'));
  Version v;
  // Only the first dash separates; later ones belong to the pre-release. The cut at `+` has to
  // come before, or `1.0.0+a-b` would seem to have a pre-release.
  auto dash = s.find('-');
  std::string_view core = s.substr(0, dash);
  auto parts = split(core, '.');
  if (parts.size() != 3 || !parseNumber(parts[0], v.major) || !parseNumber(parts[1], v.minor) ||
      !parseNumber(parts[2], v.patch)) {
    return std::nullopt;
  }
  if (dash != std::string_view::npos) {
    for (auto id : split(s.substr(dash + 1), '.')) {
      if (id.empty()) return std::nullopt;
      for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return std::nullopt;
      if (numeric(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
      v.pre.emplace_back(id);
    }
  }
  return v;
}

// Numeric identifiers rank below the rest. Two numeric ones are compared by length first:
// parseVersion() allows no leading zeros, so more digits means a larger number, and nothing can
// overflow. `9` against `10` gives -1.
int compareIdentifiers(const std::string& a, const std::string& b) {
  const bool an = numeric(a), bn = numeric(b);
  if (an && bn) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  if (an != bn) return an ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Reads exactly `count` digits and fails when the text is too short, so callers need no bounds
// check for it.
bool digits(std::string_view s, size_t pos, size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// A value of another type counts as absent, so a numeric `version` is reported as not set.
std::optional<std::string> textField(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
  auto va = parseVersion(a), vb = parseVersion(b);
  if (!va || !vb) return std::nullopt;
  auto cmp = [](unsigned long long x, unsigned long long y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = cmp(va->major, vb->major)) return c;
  if (int c = cmp(va->minor, vb->minor)) return c;
  if (int c = cmp(va->patch, vb->patch)) return c;
  // A pre-release comes before its release.
  if (va->pre.empty() != vb->pre.empty()) return va->pre.empty() ? 1 : -1;
  for (size_t i = 0; i < va->pre.size() && i < vb->pre.size(); ++i) {
    if (int c = compareIdentifiers(va->pre[i], vb->pre[i])) return c;
  }
  // With all shared identifiers equal the longer list ranks higher: `1.0.0-rc` comes before
  // `1.0.0-rc.1`.
  return cmp(va->pre.size(), vb->pre.size());
}

bool isRfc3339DateTime(std::string_view s) {
  int year, month, day, hour, minute, second;
  // The length test must precede the fixed-position reads such as s[4] and s[16]; 20 characters is
  // the shortest full form, as in `2026-12-15T09:00:00Z`.
  if (!digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, month) ||
      s[7] != '-' || !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
      !digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' ||
      !digits(s, 17, 2, second)) {
    return false;
  }
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month range is tested before the month indexes kDays. February has 29 there, and the leap
  // test rules that day out in other years. Second 60 is allowed for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
      (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 60) {
    return false;
  }
  size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
    if (pos == start) return false;
  }
  if (pos == s.size()) return false;
  if (s[pos] == 'Z' || s[pos] == 'z') return pos + 1 == s.size();
  int oh, om;
  // An offset such as `+09:00` takes six characters and has to end the text.
  return (s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && digits(s, pos + 1, 2, oh) &&
         s[pos + 3] == ':' && digits(s, pos + 4, 2, om) && oh <= 23 && om <= 59;
}

ParsedRelease parseReleaseManifest(const nlohmann::json& manifest) {
  auto fail = [](std::string text) { return ParsedRelease{std::nullopt, std::move(text)}; };
  if (!manifest.is_object()) return fail("the update manifest is not a JSON object");
  Release r;
  auto version = textField(manifest, "version");
  if (!version) return fail("the `version` field was not set on the updater response");
  // The comparison serves only to check the syntax; its result is ignored.
  if (!compareVersions(*version, "0.0.0")) return fail("invalid value for `version`: " + *version);
  r.version = *version;
  if (version->starts_with('v') || version->starts_with('V')) r.version.erase(0, 1);
  r.notes = textField(manifest, "notes");
  if (auto it = manifest.find("pub_date"); it != manifest.end() && !it->is_null()) {
    const std::string shown = it->is_string() ? it->get<std::string>() : it->dump();
    if (!it->is_string() || !isRfc3339DateTime(shown)) {
      return fail("invalid value for `pub_date`: " + shown);
    }
    r.pubDate = shown;
  }

  // Without `platforms`, url and signature are read from the top level of the manifest.
  const nlohmann::json* source = &manifest;
  if (auto it = manifest.find("platforms"); it != manifest.end() && !it->is_null()) {
    if (!it->is_object())
      return fail("the `platforms` field of the updater response is not an object");
    const std::string plain = std::string(kUpdateTarget) + "-" + std::string(kUpdateArch);
    const std::string withBundle = plain + "-" + std::string(kUpdateBundleType);
    // Once `platforms` is there, the top level is no fallback: `linux-x86_64-appimage` is tried
    // first, then `linux-x86_64`, and otherwise the manifest is refused.
    source = nullptr;
    for (const std::string& key : {withBundle, plain}) {
      auto entry = it->find(key);
      if (entry != it->end() && entry->is_object()) {
        source = &*entry;
        break;
      }
    }
    if (!source) {
      return fail(" None of the fallback platforms `[\"" + withBundle + "\", \"" + plain +
                  "\"]` were found in the response `platforms` object");
    }
  }
  auto url = textField(*source, "url");
  if (!url) return fail("the `url` field was not set on the updater response");
  auto signature = textField(*source, "signature");
  if (!signature) return fail("the `signature` field was not set on the updater response");
  r.url = *url;
  r.signature = *signature;
  return {r, {}};
}

std::string expandEndpoint(std::string endpoint, std::string_view currentVersion) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"current_version", currentVersion},
      {"target", kUpdateTarget},
      {"arch", kUpdateArch},
      {"bundle_type", kUpdateBundleType},
  };
  // Each name is replaced in plain braces and in both letter cases of the percent-encoded form, so
  // `{{target}}-{{arch}}` becomes `linux-x86_64`.
  for (auto [name, value] : names) {
    const std::string n(name);
    replaceAll(endpoint, "{{" + n + "}}", value);
    replaceAll(endpoint, "%7B%7B" + n + "%7D%7D", value);
    replaceAll(endpoint, "%7b%7b" + n + "%7d%7d", value);
  }
  return endpoint;
}

}  // namespace brenvo::services
