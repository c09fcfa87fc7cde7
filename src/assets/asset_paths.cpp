/*
 * Turns a requested URL path into the single spelling used as a table key, and picks a content
 * type for a file. Normalising cuts the query, decodes escapes once and then resolves segments, in
 * that order, so an escaped dot or slash is judged like a plain one. Typing tries the extension
 * first and the leading bytes second. No state is kept between calls.
 */
#include "assets/asset_paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace brenvo {
namespace {

// A non-hex character gives -1, which makes percentDecode refuse the whole text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" is refused since 0 + 2 >= 2, while "%41" passes
    // and gives 4 * 16 + 1 = 65, an 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char decoded = static_cast<char>(hi * 16 + lo);
    if (decoded == '\0') return std::nullopt;
    out.push_back(decoded);
    i += 2;
  }
  return out;
}

bool startsWith(std::span<const unsigned char> head, std::initializer_list<unsigned char> magic) {
  if (head.size() < magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), head.begin());
}

}  // namespace

std::optional<std::string> normalizeAssetPath(std::string_view requested) {
  // Cut before decoding, so an escaped %3F or %23 stays part of the name.
  requested = requested.substr(0, requested.find_first_of("?#"));
  auto decoded = percentDecode(requested);
  if (!decoded) return std::nullopt;
  // These are views into decoded, which must stay alive and unchanged until out is built.
  std::vector<std::string_view> segments;
  std::string_view rest = *decoded;
  while (!rest.empty()) {
    size_t slash = rest.find_first_of("/\\");
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // "/a/../b" pops "a" and gives "/b"; "/../b" has nothing to pop and is refused.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string out;
  for (std::string_view segment : segments) {
    out.push_back('/');
    out.append(segment);
  }
  if (out.empty()) out.push_back('/');
  return out;
}

std::string_view contentTypeFor(std::string_view path, std::span<const unsigned char> head) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kByExtension{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain"},
  }};
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A name that is only a leading dot and letters, such as ".html", has no extension and is typed
  // by its bytes.
  if (dot != std::string_view::npos && dot != 0) {
    std::string ext(name.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [known, type] : kByExtension) {
      if (ext == known) return type;
    }
  }
  if (startsWith(head, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "image/png";
  if (startsWith(head, {0xFF, 0xD8, 0xFF})) return "image/jpeg";
  if (startsWith(head, {'B', 'M'})) return "image/bmp";
  if (startsWith(head, {0x00, 'a', 's', 'm'})) return "application/wasm";
  // The size test comes first because head[8] to head[11] are read directly.
  if (head.size() >= 12 && startsWith(head, {'R', 'I', 'F', 'F'}) && head[8] == 'W' &&
      head[9] == 'A' && head[10] == 'V' && head[11] == 'E')
    return "audio/x-wav";
  if (startsWith(head, {0x00, 0x01, 0x00, 0x00}) || startsWith(head, {'t', 'r', 'u', 'e'}))
    return "application/font-sfnt";
  return "application/octet-stream";
}

}  // namespace brenvo
