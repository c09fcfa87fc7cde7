#pragma once

// The page's files, Brotli-compressed and linked into the program. Looked up by normalised
// path in constant time; an entry is decompressed only when it is asked for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brenvo {

struct AssetEntry {
  std::string_view path;  // "/index.html"; host-only entries start with "host:" instead
  std::size_t offset = 0;
  std::size_t compressedSize = 0;
  std::size_t size = 0;
};

struct ResolvedAsset {
  const AssetEntry* entry = nullptr;  // null only when the table has no start page either
  std::vector<std::string> log;       // one line per fallback taken
};

struct AssetBody {
  std::vector<std::uint8_t> bytes;
  std::string_view contentType;
};

class AssetTable {
 public:
  AssetTable(std::span<const AssetEntry> entries, std::span<const std::uint8_t> blob);

  // An exact lookup of a table key.
  const AssetEntry* find(std::string_view key) const;
  // A request path: normalised, then the fallbacks `.html`, `/index.html` and the start page.
  // Nullopt when the path cannot be normalised (it climbs above the root).
  std::optional<ResolvedAsset> resolve(std::string_view requested) const;
  // The entry's contents decompressed, or nullopt when they are damaged.
  std::optional<std::vector<std::uint8_t>> read(const AssetEntry& entry) const;
  // read() plus the content type from the extension or the first bytes.
  std::optional<AssetBody> load(const AssetEntry& entry) const;

  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
  std::span<const std::uint8_t> blob_;
  std::unordered_map<std::string_view, const AssetEntry*> byPath_;
};

// The table linked into this program.
const AssetTable& embeddedAssets();

// Brotli-compresses one file as the build does (tests build small tables with it).
std::vector<std::uint8_t> compressAsset(std::span<const std::uint8_t> bytes, std::string_view path);

}  // namespace brenvo
