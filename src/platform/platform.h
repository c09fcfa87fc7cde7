#pragma once

// The one seam between the host and the system's toolkit and web view. Everything above it
// (start-up, bridge, asset serving, window state rules, services' commands) is written once;
// a backend provides the window, the web view, the app scheme and the message handler.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command_registry.h"
#include "bridge/host_window.h"
#include "bridge/scheme_route.h"
#include "config/app_config.h"

namespace brenvo {

// What the web view needs from the host.
struct WebContent {
  // Every request of the app scheme; `respond` may be called from any thread.
  std::function<void(SchemeRequest, SchemeRespond)> serve;
  // Every bridge message of a window's page.
  std::function<void(const Caller&, const Json&, CommandRegistry::Answer)> call;
  std::vector<std::string> documentStartScripts;
  std::filesystem::path webDataDir;   // local storage and other site data
  std::filesystem::path webCacheDir;  // what may be thrown away
  std::string proxy;                  // test builds only: every web request goes through it
  // Test builds only: a server certificate (PEM file) the web view accepts for these hosts.
  std::filesystem::path trustedCertificate;
  std::vector<std::string> trustedHosts;
};

class PlatformWindow : public HostWindow {
 public:
  virtual void setDecorated(bool decorated) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Connects to the display. False with a reason when there is none.
  virtual bool start(std::string& error) = 0;
  // Callable from any thread, also before start().
  virtual void postToMain(std::function<void()> task) = 0;
  // Creates the window with its web view, restores its kept state from `stateFile` and keeps
  // it there, shows it and loads the start page.
  virtual PlatformWindow* createWindow(const WindowConfig& window, const AppConfig& config,
                                       const WebContent& content,
                                       const std::filesystem::path& stateFile) = 0;
  // Runs the event loop until the last window is gone. False with a reason on failure.
  virtual bool run(std::string& error) = 0;
};

// The GTK 3 and WebKitGTK backend.
std::unique_ptr<Platform> makeGtkPlatform();

}  // namespace brenvo
