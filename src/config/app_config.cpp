/*
 * Builds the one AppConfig value the program runs with: names, the window, the command-line
 * argument, updater settings, icons, assets and grants. The values are literals except the icon
 * pixels, which are looked up in the embedded asset table, so config.assets is set before them.
 * With BRENVO_TEST_HOOKS defined, environment variables can replace the start page, window label,
 * updater endpoint and key, or force a failure.
 */
#include "config/app_config.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "assets/asset_table.h"

namespace brenvo {
namespace {

// The maker's asset server; the page's online feeds come from the same host.
constexpr const char* kUpdaterEndpoint = "https://assets.brenvo.app/data/updater.json";
// Base64 of the minisign public-key file whose private half signs the published packages.
constexpr const char* kUpdaterPubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgREU5QkEzRDNGMTZDNzkzNApSV1EwZVd6eDA2T2Iz"
    "c0Z2cWxjOEtIa1lrVm5qL3EzN3c3MjRvbUlmRnpJLzUxSjhrSnlHbGc1aQo=";

#ifdef BRENVO_TEST_HOOKS
const char* testSetting(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so exporting a name without text leaves the built-in value
  // in place.
  return value && *value ? value : nullptr;
}
#endif

// The window icon's RGBA pixels, packed beside the page; none when the picture is missing.
std::vector<std::uint8_t> windowIconPixels(const AssetTable& assets, int size) {
  const AssetEntry* entry = assets.find("host:window-icon.rgba");
  // The size must match exactly: 32 x 32 pixels at 4 bytes each is 4096 bytes. A wrong size gives
  // an empty vector, as a missing entry or a failed read does, and the window is then built
  // without an icon.
  if (!entry || entry->size != static_cast<size_t>(size) * size * 4) return {};
  return assets.read(*entry).value_or(std::vector<std::uint8_t>{});
}

}  // namespace

AppConfig buildConfiguration() {
#ifdef BRENVO_TEST_HOOKS
  if (testSetting("BRENVO_TEST_FAIL_CONFIGURATION")) {
    throw std::runtime_error("configuration failure forced by BRENVO_TEST_FAIL_CONFIGURATION");
  }
#endif
  AppConfig config;
  config.productName = "Brenvo";
  config.version = "4.1.2";
  config.identifier = std::string(kAppIdentifier);
  config.packageName = "brenvo-desktop";
  config.packageDescription = "Brenvo Desktop v4";

  WindowConfig main;
  main.label = "main";
  main.title = "Brenvo";
  main.startPage = "/index.html";
  main.width = 1400;
  main.height = 900;
  main.minWidth = 1000;
  main.minHeight = 700;
  main.decorations = true;
  main.fileDropEnabled = false;
#ifdef BRENVO_TEST_HOOKS
  if (const char* page = testSetting("BRENVO_TEST_START_PAGE")) main.startPage = page;
  if (const char* label = testSetting("BRENVO_TEST_WINDOW_LABEL")) main.label = label;
#endif
  config.windows.push_back(std::move(main));

  config.cliDescription = "Brenvo V4 - DIY 設計支援ソフト";
  config.cliArguments.push_back({"file", 1, true, "起動時に開く .brenv / .brenv4 ファイルのパス"});

  config.updater.endpoints = {kUpdaterEndpoint};
  config.updater.pubkey = kUpdaterPubkey;
  config.updater.windowsInstallMode = "passive";
#ifdef BRENVO_TEST_HOOKS
  if (const char* endpoint = testSetting("BRENVO_TEST_UPDATER_ENDPOINT")) {
    // Replaces the whole list, so the built-in address is no longer in it.
    config.updater.endpoints = {endpoint};
  }
  if (const char* key = testSetting("BRENVO_TEST_UPDATER_PUBKEY")) config.updater.pubkey = key;
#endif

  config.packageIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.assets = &embeddedAssets();
  config.windowIconSize = 32;
  config.windowIconRgba = windowIconPixels(*config.assets, config.windowIconSize);
  config.grants = productGrants();
  return config;
}

}  // namespace brenvo
