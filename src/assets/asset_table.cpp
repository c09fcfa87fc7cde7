/*
 * Serves files out of one blob of Brotli streams through a hash index built once in the
 * constructor. A request goes through resolve() to an entry, and load() then unpacks that entry
 * with read() and adds its type. The methods after construction are const and cache nothing, so
 * each read decompresses again.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include "assets/asset_paths.h"

namespace brenvo {

AssetTable::AssetTable(std::span<const AssetEntry> entries, std::span<const std::uint8_t> blob)
    : entries_(entries), blob_(blob) {
  byPath_.reserve(entries.size());
  // Keys and pointers refer to the caller's entries, which must outlive the table. For a repeated
  // path the first entry wins.
  for (const AssetEntry& entry : entries_) byPath_.emplace(entry.path, &entry);
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  auto found = byPath_.find(key);
  return found == byPath_.end() ? nullptr : found->second;
}

std::optional<ResolvedAsset> AssetTable::resolve(std::string_view requested) const {
  std::optional<std::string> path = normalizeAssetPath(requested);
  if (!path) return std::nullopt;
  ResolvedAsset resolved;
  if (*path == "/") {
    resolved.entry = find("/index.html");
    return resolved;
  }
  // "/docs" is tried as "/docs", "/docs.html", "/docs/index.html" and last "/index.html"; an exact
  // hit leaves the log empty.
  if ((resolved.entry = find(*path))) return resolved;
  resolved.log.push_back("Asset `" + *path + "` not found; fallback to " + *path + ".html");
  if ((resolved.entry = find(*path + ".html"))) return resolved;
  resolved.log.push_back("Asset `" + *path + "` not found; fallback to " + *path + "/index.html");
  if ((resolved.entry = find(*path + "/index.html"))) return resolved;
  resolved.log.push_back("Asset `" + *path + "` not found; fallback to index.html");
  resolved.entry = find("/index.html");
  return resolved;
}

std::optional<std::vector<std::uint8_t>> AssetTable::read(const AssetEntry& entry) const {
  // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow.
  if (entry.offset > blob_.size() || entry.compressedSize > blob_.size() - entry.offset) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(entry.size);
  size_t decoded = out.size();
  // An empty file still has a one-byte Brotli stream.
  BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.compressedSize, blob_.data() + entry.offset, &decoded, out.data());
  // A stream longer than entry.size fails to decode; a shorter one is caught by the count.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) return std::nullopt;
  return out;
}

std::optional<AssetBody> AssetTable::load(const AssetEntry& entry) const {
  std::optional<std::vector<std::uint8_t>> bytes = read(entry);
  if (!bytes) return std::nullopt;
  std::span<const std::uint8_t> head(bytes->data(), std::min<size_t>(bytes->size(), 16));
  std::string_view type = contentTypeFor(entry.path, head);
  // The type views a string literal, not the bytes, so it survives the move.
  return AssetBody{std::move(*bytes), type};
}

}  // namespace brenvo
