#include <array>

#include "assets/asset_table.h"

extern "C" const std::uint8_t brenvo_asset_blob_begin[];
extern "C" const std::uint8_t brenvo_asset_blob_end[];

namespace brenvo {
namespace {

constexpr AssetEntry kEntries[] = {
#include "asset_index.inc"
    {"host:end", 0, 0, 0},  // keeps the array non-empty when the page is not built
};

}  // namespace

const AssetTable& embeddedAssets() {
  static const AssetTable table(
      std::span(kEntries, std::size(kEntries) - 1),
      std::span(brenvo_asset_blob_begin,
                static_cast<size_t>(brenvo_asset_blob_end - brenvo_asset_blob_begin)));
  return table;
}

}  // namespace brenvo
