#pragma once

// What services receive when they register (see bridge/services.h).
//
// Registration runs before the configuration is built and before the window exists, so commands
// read `config` and `window` when they run, not when they register. Anything a service must put
// in place before the page loads (a script at document start, a route of the app scheme) it adds
// here during registration; the backend applies it when it builds the web view.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/command_registry.h"
#include "bridge/host_window.h"
#include "bridge/scheme_route.h"

namespace brenvo {

struct AppConfig;

struct HostContext {
  // Built on the configuration thread (config/app_config.h); set before the event loop starts.
  const AppConfig* config = nullptr;
  // Window "main" once it exists; null before.
  HostWindow* window = nullptr;
  // The application data folder answered to the page (it may read and write below it).
  std::filesystem::path dataDir;
  // The host's own files (window state, granted paths): never handed to the page.
  std::filesystem::path stateDir;
  // Posts work to the main loop; callable from any thread.
  std::function<void(std::function<void()>)> postToMain;
  // Blocking work that is not a command of its own.
  WorkerPool* workers = nullptr;
  // The program's own command-line arguments, without the program name.
  std::vector<std::string> arguments;
  // The program file, for restarts.
  std::filesystem::path executable;

  // Sources run in every page of the app before its own scripts, in the order added.
  std::vector<std::string> documentStartScripts;
  // Routes of the app scheme answered before the asset table (see bridge/scheme_route.h).
  std::vector<SchemeRoute> schemeRoutes;
  // Called on the main thread once window "main" exists, before the page can call anything
  // (to install a close-request handler, watch the web view...).
  std::vector<std::function<void(HostWindow&)>> onWindowReady;
};

}  // namespace brenvo
