// The table linked into the program holds exactly the files of dist/ it was built from; the test
// build's table adds the harness pages of dist-harness/, which the program itself never carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "assets/asset_table.h"

namespace brenvo {
namespace {

namespace fs = std::filesystem;

// Files of a folder as table keys, each with the folder it is read from.
void collect(const fs::path& dir, std::map<std::string, fs::path>& files) {
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    files.try_emplace("/" + fs::relative(item.path(), dir).generic_string(), item.path());
  }
}

TEST(EmbeddedAssetsTest, EveryEntryDecompressesToItsBuiltFile) {
  const AssetTable& table = embeddedAssets();
  fs::path dist = BRENVO_DIST_DIR;
  ASSERT_TRUE(fs::is_directory(dist)) << "build the page first: npx vite build";
  std::map<std::string, fs::path> onDisk;
  collect(dist, onDisk);
#ifdef BRENVO_HARNESS_DIR
  ASSERT_TRUE(fs::is_directory(BRENVO_HARNESS_DIR)) << "build the page first: npx vite build";
  collect(BRENVO_HARNESS_DIR, onDisk);
#endif
  ASSERT_FALSE(onDisk.empty());
  ASSERT_NE(table.find("/index.html"), nullptr);

  std::set<std::string> inTable;
  for (const AssetEntry& entry : table.entries()) {
    if (entry.path.starts_with("host:")) continue;
    std::string key(entry.path);
    inTable.insert(key);
    auto file = onDisk.find(key);
    ASSERT_NE(file, onDisk.end()) << key << " was not built (rebuild the host after the page)";
    std::ifstream in(file->second, std::ios::binary);
    ASSERT_TRUE(in) << key;
    std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    std::optional<std::vector<std::uint8_t>> actual = table.read(entry);
    ASSERT_TRUE(actual) << key;
    EXPECT_TRUE(*actual == expected) << key << " differs from the built file";
    EXPECT_EQ(table.find(entry.path), &entry);
  }
  std::set<std::string> built;
  for (const auto& [key, file] : onDisk) built.insert(key);
  EXPECT_EQ(inTable, built);
}

// Test and bench pages belong to the test build alone.
TEST(EmbeddedAssetsTest, HarnessPagesAreOnlyInTheTestBuild) {
  bool harness = false;
  for (const AssetEntry& entry : embeddedAssets().entries()) {
    if (entry.path.starts_with("/e2e/") || entry.path.starts_with("/bench/")) harness = true;
  }
#ifdef BRENVO_HARNESS_DIR
  EXPECT_TRUE(harness) << "the test build must find its harness pages";
  EXPECT_NE(embeddedAssets().find("/e2e/pages/bridge.html"), nullptr);
#else
  EXPECT_FALSE(harness) << "the program must carry the product's files alone";
#endif
}

TEST(EmbeddedAssetsTest, TheWindowIconIsPackedAsPixels) {
  const AssetEntry* icon = embeddedAssets().find("host:window-icon.rgba");
  if (!std::filesystem::exists(fs::path(BRENVO_DIST_DIR).parent_path() / "icons/32x32.rgba")) {
    GTEST_SKIP() << "no icon picture in icons/";
  }
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->size, 32u * 32u * 4u);
}

}  // namespace
}  // namespace brenvo
