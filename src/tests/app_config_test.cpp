/*
 * Pins what buildConfiguration() returns: product identity, main window, command line, updater
 * settings and window icon. Each test builds the configuration anew, so none relies on another
 * having run. A deliberate change to one of these values, such as the version, has to be made here
 * too.
 */
#include "config/app_config.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "assets/asset_table.h"

namespace brenvo {
namespace {

TEST(AppConfigTest, IdentityWindowAndCommandLine) {
  AppConfig config = buildConfiguration();
  EXPECT_EQ(config.productName, "Brenvo");
  EXPECT_EQ(config.version, "4.1.2");
  EXPECT_EQ(config.identifier, "com.kaltor.brenvo.desktop");
  EXPECT_EQ(config.packageName, "brenvo-desktop");

  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig* main = config.window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "Brenvo");
  EXPECT_EQ(main->startPage, "/index.html");
  EXPECT_EQ(std::pair(main->width, main->height), std::pair(1400, 900));
  EXPECT_EQ(std::pair(main->minWidth, main->minHeight), std::pair(1000, 700));
  EXPECT_TRUE(main->decorations);
  EXPECT_FALSE(main->fileDropEnabled);
  EXPECT_FALSE(main->maximized || main->fullscreen || main->zoomByKeys);

  ASSERT_EQ(config.cliArguments.size(), 1u);
  EXPECT_EQ(config.cliArguments[0].name, "file");
  EXPECT_EQ(config.cliArguments[0].index, 1);
  EXPECT_TRUE(config.cliArguments[0].takesValue);

  ASSERT_NE(config.assets, nullptr);
  // The start page must exist in the asset table under the same path, leading slash included.
  EXPECT_NE(config.assets->find(main->startPage), nullptr);
  // Only the number of grants is compared, not their content.
  EXPECT_EQ(config.grants.size(), productGrants().size());
}

TEST(AppConfigTest, UpdaterTalksTlsToOneEndpointWithAMinisignKey) {
  AppConfig config = buildConfiguration();
  ASSERT_EQ(config.updater.endpoints.size(), 1u);
  const std::string& endpoint = config.updater.endpoints[0];
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/data/updater.json")) << endpoint;
  EXPECT_EQ(endpoint.find("{{"), std::string::npos);
  EXPECT_EQ(config.updater.windowsInstallMode, "passive");

  ASSERT_EQ(config.updater.pubkey.size(), 152u);
  gsize length = 0;
  guchar* decoded = g_base64_decode(config.updater.pubkey.c_str(), &length);
  // The decoded bytes have no terminator to rely on, so the length is passed; the copy is made
  // before g_free.
  std::string file(reinterpret_cast<char*>(decoded), length);
  g_free(decoded);
  size_t newline = file.find('\n');
  ASSERT_NE(newline, std::string::npos);
  EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key"));
  std::string key = file.substr(newline + 1);
  if (!key.empty() && key.back() == '\n') key.pop_back();
  // 2 + 8 + 32 bytes make 42, and 42 / 3 * 4 gives 56 characters without padding.
  EXPECT_EQ(key.size(), 56u);  // Base64 of "Ed", the key id and the 32-byte key
  EXPECT_TRUE(key.starts_with("RWQ"));
}

TEST(AppConfigTest, TheWindowIconIsThirtyTwoSquareRgbaWhenPacked) {
  AppConfig config = buildConfiguration();
  EXPECT_EQ(config.windowIconSize, 32);
  if (!config.assets->find("host:window-icon.rgba")) GTEST_SKIP() << "no icon picture in icons/";
  // 32 x 32 pixels of four bytes each.
  EXPECT_EQ(config.windowIconRgba.size(), 4096u);
}

}  // namespace
}  // namespace brenvo
