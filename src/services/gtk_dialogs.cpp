// Open, save and folder dialogs. They run on the main thread and answer when the user is done.

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "bridge/args.h"
#include "services/service_state.h"

namespace brenvo::services {
namespace {
namespace fs = std::filesystem;

// One entry of the page's filter list; the extensions come without a leading dot, since the code
// below puts it in front.
struct Filter {
  std::string name;
  std::vector<std::string> extensions;
};

// What onResponse needs once runDialog has returned. The response signal's closure owns it and
// deletes it when the dialog is destroyed.
struct DialogJob {
  ServiceState* state;
  Reply reply;
  bool save = false;
  bool directory = false;
  std::vector<Filter> filters;
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "*.png" that also matches "*.PNG".
std::string caseFreePattern(const std::string& extension) {
  // GTK's glob patterns tell upper from lower case, so each letter becomes a two-letter set: "mp3"
  // gives *.[mM][pP]3. A * or ? is put in brackets so that it stands for itself.
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

// Looks the text up in GTK's own message catalogue. The wording, underscores and double spaces
// must match its entries, otherwise the English text comes back unchanged.
const char* gtkText(const char* text) {
  return g_dgettext("gtk30", text);
}

// Compares with the dot in front: "Scene.GLB" has the extension glb, "sceneglb" does not. An empty
// list gives false, so onResponse checks for that case first.
bool hasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  const std::string low = lower(name);
  for (const std::string& ext : extensions) {
    if (!ext.empty() && low.ends_with("." + lower(ext))) return true;
  }
  return false;
}

bool confirmReplace(GtkWindow* parent, const fs::path& path) {
  GtkWidget* ask = gtk_message_dialog_new(
      parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      gtkText("A file named “%s” already exists.  Do you want to replace it?"),
      path.filename().c_str());
  gtk_dialog_add_button(GTK_DIALOG(ask), gtkText("_Cancel"), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(ask), gtkText("_Replace"), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_ACCEPT);
  gtk_window_set_title(GTK_WINDOW(ask), "Brenvo");
  // Runs a nested main loop until the user answers; closing the question or pressing Escape counts
  // as no.
  const bool replace = gtk_dialog_run(GTK_DIALOG(ask)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(ask);
  return replace;
}

bool isMeshFile(const fs::path& path) {
  const std::string ext = lower(path.extension().string());
  return ext == ".gltf" || ext == ".glb" || ext == ".obj" || ext == ".stl";
}

void onResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autofree char* chosen = gtk_file_chooser_get_filename(chooser);
    if (!chosen) return;  // nothing picked yet: the dialog stays
    fs::path path = chosen;
    if (job->save) {
      // Like the Windows dialog: a name without the chosen filter's extension gets it.
      GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
      // The filters were numbered from 1 in runDialog because missing object data reads as 0;
      // taking 1 away makes that -1, meaning no filter.
      const auto index =
          current ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(current), "brenvo-filter")) - 1 : -1;
      if (index >= 0 && index < static_cast<int>(job->filters.size())) {
        const Filter& filter = job->filters[static_cast<size_t>(index)];
        if (!filter.extensions.empty() &&
            !hasExtension(path.filename().string(), filter.extensions)) {
          // The extension is added, not swapped: with the filter gltf, glb the name "scene"
          // becomes scene.gltf and "scene.txt" becomes scene.txt.gltf.
          path += "." + filter.extensions.front();
          // The dialog asked about the name as typed; the file that will be written is this one.
          std::error_code ec;
          // Returning here sends no reply and leaves the dialog open, so the user can pick another
          // name.
          if (fs::exists(path, ec) && !confirmReplace(GTK_WINDOW(dialog), path)) return;
        }
      }
    }
    // Grants come before the reply, so the page can use the path as soon as it hears of it.
    if (job->directory) {
      job->state->scope.grantChosen(path.string(), /*folder=*/true);
    } else {
      job->state->scope.grantChosen(path.string());
      // A mesh may refer to textures or buffers beside it, so opening one makes its folder's files
      // readable; saving does not.
      if (!job->save && isMeshFile(path))
        job->state->scope.grantSideFolder(path.parent_path().string());
    }
    job->reply(Result::value(path.string()));
  } else {
    // Cancel, Escape and closing the dialog end here, and the page gets null instead of a path.
    job->reply(Result::value(nullptr));
  }
  // Destroying the dialog drops the signal closure and with it the job, so job must not be used
  // after this.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

Result runDialog(ServiceState& state, const Json& args, Reply reply, bool save) {
  const Json options = args.value("options", Json::object());
  auto job = new DialogJob{&state, std::move(reply), false, false, {}};
  job->save = save;
  // Saving wins over the directory option, so a save dialog picks a file whatever the page sends.
  job->directory = !save && options.value("directory", false);
  for (const Json& f : options.value("filters", Json::array())) {
    if (!f.is_object()) continue;
    Filter filter{f.value("name", std::string()), {}};
    for (const Json& e : f.value("extensions", Json::array())) {
      // An empty extension would make the pattern "*.", so it is left out.
      if (e.is_string() && !e.get<std::string>().empty())
        filter.extensions.push_back(e.get<std::string>());
    }
    job->filters.push_back(std::move(filter));
  }
  const std::string title = options.value("title", std::string());
  const std::string defaultPath = options.value("defaultPath", std::string());

  GtkWindow* parent = state.host.window ? GTK_WINDOW(state.host.window->nativeWindow()) : nullptr;
  const GtkFileChooserAction action = save             ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : job->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                       : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent, action, gtkText("_Cancel"),
                                                  GTK_RESPONSE_CANCEL,
                                                  save             ? gtkText("_Save")
                                                  : job->directory ? gtkText("_Select")
                                                                   : gtkText("_Open"),
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // This covers the name as typed; confirmReplace covers the one with an added extension.
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);

  int index = 0;
  for (const Filter& filter : job->filters) {
    GtkFileFilter* f = gtk_file_filter_new();
    std::string label = filter.name;
    std::string list;
    // Builds the visible label as well: "Models" with glb and gltf shows as Models (*.glb,
    // *.gltf).
    for (const std::string& ext : filter.extensions) {
      gtk_file_filter_add_pattern(f, caseFreePattern(ext).c_str());
      list += (list.empty() ? "*." : ", *.") + ext;
    }
    if (!list.empty()) label += " (" + list + ")";
    gtk_file_filter_set_name(f, label.c_str());
    g_object_set_data(G_OBJECT(f), "brenvo-filter", GINT_TO_POINTER(++index));
    gtk_file_chooser_add_filter(chooser, f);
  }

  if (!defaultPath.empty()) {
    std::error_code ec;
    const fs::path given = defaultPath;
    // A folder is opened as it is. Otherwise a save takes the parent folder if it exists and
    // suggests the file name, while an open preselects an existing file or falls back to its
    // folder.
    if (fs::is_directory(given, ec)) {
      gtk_file_chooser_set_current_folder(chooser, given.c_str());
    } else if (save) {
      if (fs::is_directory(given.parent_path(), ec)) {
        gtk_file_chooser_set_current_folder(chooser, given.parent_path().c_str());
      }
      gtk_file_chooser_set_current_name(chooser, given.filename().c_str());
    } else if (fs::exists(given, ec)) {
      gtk_file_chooser_set_filename(chooser, given.c_str());
    } else if (fs::is_directory(given.parent_path(), ec)) {
      gtk_file_chooser_set_current_folder(chooser, given.parent_path().c_str());
    }
  }

  g_signal_connect_data(
      dialog, "response", G_CALLBACK(onResponse), job,
      +[](gpointer data, GClosure*) { delete static_cast<DialogJob*>(data); }, GConnectFlags(0));
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return Result::later();
}

}  // namespace

void addDialogCommands(CommandRegistry& registry, ServiceState& state) {
  const auto optionsArg = requireArgs({{"options", ArgType::object, true}});
  registry.add({.name = "dialog.open",
                .run = [&state](const Json& args,
                                Reply reply) { return runDialog(state, args, reply, false); },
                .validate = optionsArg});
  registry.add({.name = "dialog.save",
                .run = [&state](const Json& args,
                                Reply reply) { return runDialog(state, args, reply, true); },
                .validate = optionsArg});
}

}  // namespace brenvo::services
