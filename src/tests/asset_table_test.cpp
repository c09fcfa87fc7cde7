/*
 * Packs a few small files into one blob with an entry list, builds an asset table over them and
 * checks lookup, unpacking and the handling of damaged entries. A request goes through resolve,
 * which picks an entry and logs each fallback it takes; load or read then unpacks that entry's
 * range of the blob. The table is built last and over finished data, since the entries hold
 * offsets into the blob.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A table packed the way the build packs it, from a few files.
class SmallTable {
 public:
  // Each file is compressed and appended, and its entry records where it starts, its packed length
  // and its raw length. The offset is the blob's size before the append, so the first file starts
  // at 0 and the second at the first one's packed length.
  explicit SmallTable(std::vector<std::pair<std::string, Bytes>> files) {
    paths_.reserve(files.size());
    for (auto& [path, raw] : files) {
      Bytes packed = compressAsset(raw, path);
      paths_.push_back(path);
      entries_.push_back({"", blob_.size(), packed.size(), raw.size()});
      blob_.insert(blob_.end(), packed.begin(), packed.end());
    }
    // Paths are filled in only when paths_ has stopped growing, so an entry that refers to its
    // string instead of copying it stays valid.
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].path = paths_[i];
    table_.emplace(entries_, blob_);
  }
  const AssetTable& operator*() const { return *table_; }
  const AssetTable* operator->() const { return &*table_; }
  Bytes& blob() { return blob_; }

 private:
  std::vector<std::string> paths_;
  std::vector<AssetEntry> entries_;
  Bytes blob_;
  // Declared last, so it is destroyed before the entries and the blob it was built from.
  std::optional<AssetTable> table_;
};

// The samples are only the opening bytes of each format, enough to tell the type but not to decode
// a picture, a sound or a font.
const Bytes kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
const Bytes kBmp = {'B', 'M', 0x36, 0, 0, 0, 0, 0};
const Bytes kWav = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
const Bytes kTtf = {0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00};
const Bytes kWasm = {0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00};

// The temporary is returned directly, so the table is constructed in the caller's variable and is
// never moved away from the members it was built over. The `.gitkeep` entry is empty on purpose: a
// file of zero bytes must still load.
SmallTable productLike() {
  return SmallTable({
      {"/index.html", bytesOf("<!doctype html><div id=\"root\"></div>")},
      {"/guide.html", bytesOf("<p>guide</p>")},
      {"/manual/index.html", bytesOf("<p>manual</p>")},
      {"/assets/index-kISua62d.js", bytesOf("export const x = 1;")},
      {"/assets/manifold-BSQAbLTO.wasm", kWasm},
      {"/assets/camera_sound-X1.wav", kWav},
      {"/v4-main-logo-w.png", kPng},
      {"/textures/wood/spf/color.jpg", kJpeg},
      {"/textures/texPlywood.bmp", kBmp},
      {"/fonts/NotoSansJP/NotoSansJP-Bold.ttf", kTtf},
      {"/textures/wood/iron/.gitkeep", {}},
      {"/fonts/NotoSansJP/OFL.txt", bytesOf("SIL Open Font License")},
  });
}

struct LookupCase {
  const char* requested;
  const char* served;
  const char* contentType;
  // Number of log lines, one for each fallback tried up to the one that served the request; 0
  // means the path itself was found.
  size_t fallbackLines;
};

class AssetLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookupTest, ServesTheEntryWithItsType) {
  SmallTable table = productLike();
  std::optional<ResolvedAsset> resolved = table->resolve(GetParam().requested);
  ASSERT_TRUE(resolved);
  ASSERT_NE(resolved->entry, nullptr);
  EXPECT_EQ(resolved->entry->path, GetParam().served);
  EXPECT_EQ(resolved->log.size(), GetParam().fallbackLines);
  std::optional<AssetBody> body = table->load(*resolved->entry);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->contentType, GetParam().contentType);
  // The entry's size was taken from the raw file, so this compares the unpacked length, not the
  // packed one.
  EXPECT_EQ(body->bytes.size(), resolved->entry->size);
}

// Fallbacks are tried in a fixed order: `/guide` is found at the first, `/guide.html`, so it logs
// one line; `/manual` misses `/manual.html` and is found at `/manual/index.html`, so two;
// `/no/such/file.js` ends at the start page after three. Queries and `..` are resolved before the
// lookup and cost no line.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetLookupTest,
    ::testing::Values(
        LookupCase{"/", "/index.html", "text/html", 0},
        LookupCase{"", "/index.html", "text/html", 0},
        LookupCase{"/no/such/file.js", "/index.html", "text/html", 3},
        LookupCase{"/guide", "/guide.html", "text/html", 1},
        LookupCase{"/manual", "/manual/index.html", "text/html", 2},
        LookupCase{"/assets/index-kISua62d.js?v=3", "/assets/index-kISua62d.js", "text/javascript",
                   0},
        LookupCase{"/assets/manifold-BSQAbLTO.wasm", "/assets/manifold-BSQAbLTO.wasm",
                   "application/wasm", 0},
        LookupCase{"/assets/camera_sound-X1.wav", "/assets/camera_sound-X1.wav", "audio/x-wav", 0},
        LookupCase{"/v4-main-logo-w.png", "/v4-main-logo-w.png", "image/png", 0},
        LookupCase{"/textures/wood/spf/color.jpg", "/textures/wood/spf/color.jpg", "image/jpeg", 0},
        LookupCase{"/textures/texPlywood.bmp", "/textures/texPlywood.bmp", "image/bmp", 0},
        LookupCase{"/fonts/NotoSansJP/NotoSansJP-Bold.ttf", "/fonts/NotoSansJP/NotoSansJP-Bold.ttf",
                   "application/font-sfnt", 0},
        LookupCase{"/textures/wood/iron/.gitkeep", "/textures/wood/iron/.gitkeep",
                   "application/octet-stream", 0},
        LookupCase{"/fonts/NotoSansJP/OFL.txt", "/fonts/NotoSansJP/OFL.txt", "text/plain", 0},
        LookupCase{"/fonts/x/../NotoSansJP/OFL.txt", "/fonts/NotoSansJP/OFL.txt", "text/plain", 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AssetTableTest, FallbacksAreLoggedInOrder) {
  SmallTable table = productLike();
  std::optional<ResolvedAsset> resolved = table->resolve("/missing");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->log, (std::vector<std::string>{
                               "Asset `/missing` not found; fallback to /missing.html",
                               "Asset `/missing` not found; fallback to /missing/index.html",
                               "Asset `/missing` not found; fallback to index.html",
                           }));
}

// A climbing path gives no result at all, while the host entry's name is treated like any unknown
// page and gets the start page. Only find, which is given the exact key, reaches the host entry.
TEST(AssetTableTest, ClimbingPathsAreRefusedAndHostEntriesAreNotServed) {
  SmallTable table({{"/index.html", bytesOf("start")}, {"host:window-icon.rgba", Bytes(16, 7)}});
  EXPECT_FALSE(table->resolve("/../../etc/passwd"));
  std::optional<ResolvedAsset> icon = table->resolve("host:window-icon.rgba");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->entry->path, "/index.html");
  ASSERT_NE(table->find("host:window-icon.rgba"), nullptr);
}

TEST(AssetTableTest, ContentsSurviveTheRoundTripAndDamageIsDetected) {
  Bytes big(3 << 20);
  // A fixed pattern that compresses but is not one repeated block: the low byte of i * 31 repeats
  // every 256 bytes, and i >> 9 changes it every 512. Byte 0 is 0, while byte 512 is 0 ^ 1 = 1, so
  // a misplaced block would show in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
  SmallTable table({{"/index.html", bytesOf("start")}, {"/assets/big.js", big}});
  const AssetEntry* entry = table->find("/assets/big.js");
  ASSERT_NE(entry, nullptr);
  EXPECT_LT(entry->compressedSize, entry->size);
  EXPECT_EQ(table->read(*entry), big);

  // The damage is done to copies of the entry, so the table stays intact and each case differs
  // from a good entry in one field. Here the packed data ends halfway.
  AssetEntry truncated = *entry;
  truncated.compressedSize /= 2;
  EXPECT_EQ(table->read(truncated), std::nullopt);
  // The packed data is whole but unpacks to one byte more than the entry promises.
  AssetEntry wrongSize = *entry;
  wrongSize.size -= 1;
  EXPECT_EQ(table->read(wrongSize), std::nullopt);
  // The start lies one byte past the end of the blob, so there is no range to read.
  AssetEntry beyond = *entry;
  beyond.offset = table.blob().size() + 1;
  EXPECT_EQ(table->read(beyond), std::nullopt);
}

// Resolve still returns a value here, with a null entry. That differs from a refused path, which
// gives no value, so a caller has to check both before using the entry.
TEST(AssetTableTest, AnEmptyTableServesNothing) {
  SmallTable table({});
  std::optional<ResolvedAsset> resolved = table->resolve("/");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->entry, nullptr);
}

}  // namespace
}  // namespace brenvo
