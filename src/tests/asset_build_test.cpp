// The table linked into the program holds exactly the files of dist/ it was built from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "assets/asset_table.h"

namespace brenvo {
namespace {

namespace fs = std::filesystem;

TEST(EmbeddedAssetsTest, EveryEntryDecompressesToItsFileInDist) {
  const AssetTable& table = embeddedAssets();
  fs::path dist = BRENVO_DIST_DIR;
  ASSERT_TRUE(fs::is_directory(dist)) << "build the page first: npx vite build";
  std::set<std::string> onDisk;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (item.is_regular_file())
      onDisk.insert("/" + fs::relative(item.path(), dist).generic_string());
  }
  ASSERT_FALSE(onDisk.empty());
  ASSERT_NE(table.find("/index.html"), nullptr);

  std::set<std::string> inTable;
  for (const AssetEntry& entry : table.entries()) {
    if (entry.path.starts_with("host:")) continue;
    inTable.insert(std::string(entry.path));
    std::ifstream in(dist / std::string(entry.path.substr(1)), std::ios::binary);
    ASSERT_TRUE(in) << entry.path << " is not in dist/ (rebuild the host after the page)";
    std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    std::optional<std::vector<std::uint8_t>> actual = table.read(entry);
    ASSERT_TRUE(actual) << entry.path;
    EXPECT_TRUE(*actual == expected) << entry.path << " differs from dist/";
    EXPECT_EQ(table.find(entry.path), &entry);
  }
  EXPECT_EQ(inTable, onDisk);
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
