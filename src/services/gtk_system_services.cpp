// Links, clipboard, command line, version, updater and restart.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "bridge/args.h"
#include "config/app_config.h"
#include "services/checks.h"
#include "services/self_install.h"
#include "services/service_state.h"

namespace brenvo::services {
namespace {
namespace fs = std::filesystem;

GtkClipboard* clipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// The declared command line: one optional positional argument `file`, nothing else.
Result commandLineMatches(const ServiceState& state) {
  // Parsed afresh on each call, both for the grant at registration and for cli.getMatches. A
  // second positional argument or an unknown option gives an error.
  std::optional<std::string> file;
  bool optionsEnded = false;
  for (const std::string& arg : state.host.arguments) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" has size 1 and so counts as a file name; after "--" so does a name like "-a.glb".
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return Result::error("error: unexpected argument '" + arg + "' found");
    }
    if (file) return Result::error("error: unexpected argument '" + arg + "' found");
    file = arg;
  }
  Json value = nullptr;
  if (file) {
    fs::path p = *file;
    // Relative names are joined to startDirectory: /work/a with ../b.glb gives /work/b.glb. An
    // empty argument stays empty instead of turning into that folder.
    if (!file->empty() && p.is_relative()) p = (state.startDirectory / p).lexically_normal();
    value = p.string();
  }
  // Without a file the value is null and occurrences is 0, so the page can tell a missing argument
  // from an empty one.
  return Result::value({{"args", {{"file", {{"value", value}, {"occurrences", file ? 1 : 0}}}}},
                        {"subcommand", nullptr}});
}

// Ends this process cleanly after `program` has been started again.
Result restartInto(ServiceState& state, const fs::path& program, Reply& reply) {
  // The new process comes first: if it fails to start, the caller gets the error and this one
  // keeps running.
  std::string error = startProgram(program, state.host.arguments);
  if (!error.empty()) return Result::error(error);
  // Reply before the window goes away, since the page that waits for it goes too.
  reply(Result::value());
  // The updater calls this on a worker, and GTK may be used only on the main thread, so the
  // teardown is posted there.
  state.host.postToMain([&state] {
    if (state.host.window) {
      state.host.window->destroy();
    } else {
      gtk_main_quit();
    }
  });
  return Result::later();
}

}  // namespace

void addSystemCommands(CommandRegistry& registry, ServiceState& state) {
  // The file named on the command line may be opened and saved like a chosen one.
  if (Result matches = commandLineMatches(state); !matches.isError()) {
    // No file means null here, so nothing is granted. A real one goes through grantChosen and is
    // therefore remembered for later runs too.
    const Json& value = matches.json()["args"]["file"]["value"];
    if (value.is_string() && !value.get<std::string>().empty())
      state.scope.grantChosen(value.get<std::string>());
  }

  registry.add(
      {.name = "shell.open",
       .run =
           [](const Json& args, Reply reply) {
             const std::string url = args.at("url").get<std::string>();
             // The address is checked before it reaches the system, because the desktop would
             // start whatever handler is registered for its scheme.
             if (!isOpenableLink(url)) {
               return Result::error(
                   "not allowed: only http, https and mailto addresses can be opened");
             }
             // Starting the browser can take a while: answer when the system has done it.
             g_app_info_launch_default_for_uri_async(
                 url.c_str(), nullptr, nullptr,
                 +[](GObject*, GAsyncResult* result, gpointer data) {
                   // Takes back the Reply allocated for this call, so it is freed on both the
                   // success and the error path.
                   std::unique_ptr<Reply> r(static_cast<Reply*>(data));
                   GError* error = nullptr;
                   if (g_app_info_launch_default_for_uri_finish(result, &error)) {
                     (*r)(Result::value());
                   } else {
                     (*r)(Result::error(error ? error->message : "cannot open the address"));
                     g_clear_error(&error);
                   }
                 },
                 new Reply(std::move(reply)));
             return Result::later();
           },
       .validate = requireArgs({{"url", ArgType::string}})});

  registry.add({.name = "clipboard.writeText",
                .run =
                    [](const Json& args, Reply) {
                      const std::string text = args.at("text").get<std::string>();
                      gtk_clipboard_set_text(clipboard(), text.c_str(),
                                             static_cast<gint>(text.size()));
                      // Asks a clipboard manager to keep the text, which would otherwise vanish
                      // when this program exits.
                      gtk_clipboard_store(clipboard());
                      return Result::value();
                    },
                .validate = requireArgs({{"text", ArgType::string}})});

  registry.add({.name = "clipboard.readText", .run = [](const Json&, Reply reply) {
                  // GTK delivers the text after this handler has returned, so the Reply moves to
                  // the heap and the callback owns it.
                  auto* held = new Reply(std::move(reply));
                  gtk_clipboard_request_text(
                      clipboard(),
                      +[](GtkClipboard*, const gchar* text, gpointer data) {
                        // A clipboard without text gives null, which the page gets as an empty
                        // string.
                        std::unique_ptr<Reply> r(static_cast<Reply*>(data));
                        (*r)(Result::value(std::string(text ? text : "")));
                      },
                      held);
                  return Result::later();
                }});

  registry.add(
      {.name = "clipboard.writeImage",
       .run =
           [&state](const Json& args, Reply) {
             auto item = state.resources.get(args.at("rid").get<int>());
             // An unknown handle and a handle to something else, such as a Release, end in the
             // same error.
             const RgbaImage* image = item ? std::get_if<RgbaImage>(&*item) : nullptr;
             if (!image) return Result::error("no image with that handle");
             // GdkPixbuf uses the caller's bytes without copying them, and the clipboard may hold
             // the image long after this call, so it gets a copy that the destroy callback frees.
             auto* pixels = new std::vector<std::byte>(image->pixels);
             // Four channels of 8 bits make a row width * 4 bytes: 32 pixels take 128, with no
             // padding.
             GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
                 reinterpret_cast<const guchar*>(pixels->data()), GDK_COLORSPACE_RGB, TRUE, 8,
                 image->width, image->height, image->width * 4,
                 +[](guchar*, gpointer data) { delete static_cast<std::vector<std::byte>*>(data); },
                 pixels);
             if (!pixbuf) return Result::error("cannot build the image");
             gtk_clipboard_set_image(clipboard(), pixbuf);
             gtk_clipboard_store(clipboard());
             g_object_unref(pixbuf);
             return Result::value();
           },
       .validate = requireArgs({{"rid", ArgType::integer}})});

  registry.add({.name = "cli.getMatches",
                .run = [&state](const Json&, Reply) { return commandLineMatches(state); }});

  registry.add({.name = "app.getVersion", .run = [&state](const Json&, Reply) {
                  if (!state.host.config) return Result::error("the configuration is not ready");
                  return Result::value(state.host.config->version);
                }});

  registry.add({.name = "updater.check",
                .run =
                    [&state](const Json&, Reply) {
                      UpdaterSettings settings = state.updaterSettings();
                      // There are three outcomes for the page: an error, null when the check found
                      // no update, or the release's details with a handle.
                      UpdateCheck check = checkForUpdate(settings);
                      if (!check.error.empty()) return Result::error(check.error);
                      if (!check.update) return Result::value(nullptr);
                      const Release release = *check.update;
                      // The page gets a number to hand back, and updater.downloadAndInstall looks
                      // the Release up by it, so the page does not supply the package details
                      // itself.
                      const int rid = state.resources.add(release);
                      Json answer = {
                          {"rid", rid},
                          {"version", release.version},
                          {"currentVersion", settings.currentVersion},
                          {"date", release.pubDate ? Json(*release.pubDate) : Json(nullptr)},
                          {"body", release.notes ? Json(*release.notes) : Json(nullptr)}};
                      return Result::value(answer);
                    },
                .runOn = RunOn::worker});

  // Nothing is written unless the package's signature checks out.
  registry.add({.name = "updater.downloadAndInstall",
                .run =
                    [&state](const Json& args, Reply reply) {
                      auto item = state.resources.get(args.at("rid").get<int>());
                      const Release* release = item ? std::get_if<Release>(&*item) : nullptr;
                      if (!release) return Result::error("no update with that handle");
                      VerifiedPackage package =
                          downloadVerifiedPackage(state.updaterSettings(), *release);
                      // An error ends the command before replaceProgramFile, leaving the installed
                      // program as it was.
                      if (!package.error.empty()) return Result::error(package.error);
                      const fs::path program = state.host.executable.empty()
                                                   ? runningProgramPath()
                                                   : state.host.executable;
                      std::string error = replaceProgramFile(program, package.bytes);
                      if (!error.empty()) return Result::error(error);
                      std::fprintf(stderr, "[updater] installed %s; starting it\n",
                                   release->version.c_str());
                      // If the start fails, the page gets that error although the new program file
                      // is already in place.
                      return restartInto(state, program, reply);
                    },
                .validate = requireArgs({{"rid", ArgType::integer}}),
                .runOn = RunOn::worker});

  registry.add({.name = "process.relaunch", .run = [&state](const Json&, Reply reply) {
                  const fs::path program =
                      state.host.executable.empty() ? runningProgramPath() : state.host.executable;
                  return restartInto(state, program, reply);
                }});
}

}  // namespace brenvo::services
