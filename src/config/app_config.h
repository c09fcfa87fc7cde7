#pragma once

// The application configuration: one value built by buildConfiguration() on the configuration
// thread before the event loop starts, then only read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bridge/allow_list.h"

namespace brenvo {

class AssetTable;

// Names the program's per-user folders before the configuration exists.
inline constexpr std::string_view kAppIdentifier = "com.kaltor.brenvo.desktop";

struct WindowConfig {
  std::string label;
  std::string title;
  std::string startPage;  // a path of the asset table
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;  // switched off by the setup step on every start
  bool fileDropEnabled = false;
  bool visible = true;
  bool focused = true;
  bool maximized = false;
  bool fullscreen = false;
  bool transparent = false;
  bool alwaysOnTop = false;
  bool shadow = true;
  bool zoomByKeys = false;
  bool scriptEnabled = true;
};

struct CliArgument {
  std::string name;
  int index = 0;  // 1 = first positional argument
  bool takesValue = false;
  std::string description;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file (comment line and key line)
  std::string windowsInstallMode;
};

struct AppConfig {
  std::string productName;
  std::string version;
  std::string identifier;
  std::string packageName;
  std::string packageDescription;

  std::vector<WindowConfig> windows;

  std::string cliDescription;
  std::vector<CliArgument> cliArguments;

  UpdaterConfig updater;

  std::vector<std::string> packageIcons;
  std::vector<std::uint8_t> windowIconRgba;  // windowIconSize squared pixels, 4 bytes each
  int windowIconSize = 32;

  std::span<const Grant> grants;
  const AssetTable* assets = nullptr;

  const WindowConfig* window(std::string_view label) const {
    for (const WindowConfig& w : windows) {
      if (w.label == label) return &w;
    }
    return nullptr;
  }
};

// The whole configuration. Throws when it cannot be built (the caller ends the program).
AppConfig buildConfiguration();

}  // namespace brenvo
