/*
 * Brings the program up, runs it and takes it down in a fixed order: services register, the
 * configuration is built on its own thread, the toolkit starts, windows are created and the event
 * loop runs. The page reaches the host through two closures in WebContent: serve leads to the
 * ContentServer for scheme requests, and call leads to the CommandRegistry for bridge messages.
 * Both refer to locals of runHost(), so the workers are stopped before it returns from a finished
 * loop.
 */
#include "host/run_host.h"

#include <glib.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>

#include "bridge/services.h"
#include "bridge/wire.h"
#include "config/app_config.h"
#include "host/content_server.h"
#include "host/window_state.h"
#include "platform/platform.h"

namespace brenvo {
namespace {

constexpr int kFailureExitCode = 101;
constexpr size_t kConfigurationStack = 8u * 1024u * 1024u;

struct ConfigurationJob {
  std::optional<AppConfig> config;
  std::string failure;
};

void* buildConfigurationThread(void* data) {
  auto* job = static_cast<ConfigurationJob*>(data);
  // An exception that left a thread's start routine would end the process, so a failure becomes
  // text in the job and config stays empty.
  try {
    job->config = buildConfiguration();
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

// Builds the configuration on a thread with an 8 MiB stack and waits for it. Nullopt after
// writing the one line that says why.
std::optional<AppConfig> configurationOnItsOwnThread() {
  // The job lives on this stack. pthread_join() below keeps it alive until the thread has finished
  // writing, and makes it valid to read without a lock.
  ConfigurationJob job;
  pthread_attr_t attributes;
  pthread_t thread;
  bool created = pthread_attr_init(&attributes) == 0 &&
                 pthread_attr_setstacksize(&attributes, kConfigurationStack) == 0 &&
                 pthread_create(&thread, &attributes, buildConfigurationThread, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!created) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return std::nullopt;
  }
  pthread_setname_np(thread, "configuration");
  pthread_join(thread, nullptr);
  if (!job.config) {
    // Line breaks become spaces so that the message stays on one line.
    std::string why = job.failure;
    for (char& c : why) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "the generated configuration failed during creation: %s\n", why.c_str());
  }
  return std::move(job.config);
}

// Switches off the native title bar and frame of window "main"; the page draws its own.
void hostSetup(PlatformWindow* main) {
  if (!main) return;
  main->setDecorated(false);
}

std::filesystem::path userFolder(const char* base) {
  return std::filesystem::path(base) / std::string(kAppIdentifier);
}

#ifdef BRENVO_TEST_HOOKS
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

void logLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int runHost(int argc, char** argv) {
  // Declared first so that it is destroyed last: postToMain holds a reference to it, and the
  // registry and the context hold copies of postToMain.
  std::unique_ptr<Platform> platform = makeGtkPlatform();
  WorkerPool workers(4);
  AllowList allowList(productGrants());
  auto postToMain = [&platform](std::function<void()> task) {
    platform->postToMain(std::move(task));
  };

  HostContext context;
  context.dataDir = userFolder(g_get_user_data_dir());
  context.stateDir = userFolder(g_get_user_config_dir());
  context.postToMain = postToMain;
  context.workers = &workers;
  for (int i = 1; i < argc; ++i) context.arguments.emplace_back(argv[i]);
  std::error_code error;
  // Gives the real path of the running program. argv[0] is the fallback, and it may be a bare name
  // or a relative path.
  context.executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error && argc > 0) context.executable = argv[0];

  CommandRegistry registry(allowList, std::string(kAppOrigin), postToMain, workers);
  // Runs before the configuration and the windows exist. A service may keep a reference to
  // context, but must read config and window later, when a command runs.
  registerServices(registry, context);

  std::optional<AppConfig> config = configurationOnItsOwnThread();
  if (!config) return kFailureExitCode;
  context.config = &*config;

  std::string failure;
  // Comes after the configuration, so a configuration failure is reported even where no display
  // can be opened.
  if (!platform->start(failure)) {
    std::fprintf(stderr, "error while running the application: %s\n", failure.c_str());
    return kFailureExitCode;
  }

  std::filesystem::create_directories(context.dataDir, error);
  std::filesystem::create_directories(context.stateDir, error);
  // The server takes its own copy of the routes, so one added to context after this line is not
  // served.
  ContentServer server(*config->assets, context.schemeRoutes, workers, logLine);
  WebContent content;
  content.serve = [&server](SchemeRequest request, SchemeRespond respond) {
    server.serve(std::move(request), std::move(respond));
  };
  content.call = [&registry](const Caller& caller, const Json& message,
                             CommandRegistry::Answer answer) {
    registry.dispatch(caller, message, std::move(answer));
  };
  content.documentStartScripts = context.documentStartScripts;
  content.webDataDir = context.dataDir / "webview";
  content.webCacheDir = userFolder(g_get_user_cache_dir()) / "webview";
#ifdef BRENVO_TEST_HOOKS
  if (const char* script = std::getenv("BRENVO_TEST_SCRIPT"); script && *script) {
    content.documentStartScripts.push_back(readText(script));
  }
  if (const char* proxy = std::getenv("BRENVO_TEST_PROXY"); proxy && *proxy) {
    content.proxy = proxy;
  }
  if (const char* certificate = std::getenv("BRENVO_TEST_WEB_CERT"); certificate && *certificate) {
    content.trustedCertificate = certificate;
    const char* hosts = std::getenv("BRENVO_TEST_WEB_CERT_HOSTS");
    // Splits at commas and skips empty parts: "a,,b" gives the two hosts a and b.
    std::stringstream list(hosts ? hosts : "");
    for (std::string host; std::getline(list, host, ',');)
      if (!host.empty()) content.trustedHosts.push_back(host);
  }
#endif

  PlatformWindow* main = nullptr;
  std::filesystem::path stateFile = context.stateDir / std::string(kWindowStateFileName);
  // The windows share one content and one state file, where their entries are kept apart by label.
  for (const WindowConfig& window : config->windows) {
    PlatformWindow* created = platform->createWindow(window, *config, content, stateFile);
    if (window.label == "main") main = created;
  }
  context.window = main;
  if (main) {
    for (const auto& ready : context.onWindowReady) ready(*main);
  }
  // Must follow createWindow(), which applies config.decorations and would put the frame back.
  hostSetup(main);

  // The result is kept until the workers have stopped, so that a failed run also lets queued work
  // finish first.
  bool ran = platform->run(failure);
  // Work still queued refers to the server and the commands: let it end before they go.
  workers.stop();
  if (!ran) {
    std::fprintf(stderr, "error while running the application: %s\n", failure.c_str());
    return kFailureExitCode;
  }
  return 0;
}

}  // namespace brenvo
