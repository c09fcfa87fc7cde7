// Window operations, drag regions, zoom and the close request.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "bridge/args.h"
#include "services/service_state.h"

namespace brenvo::services {
namespace {

// How long the page may leave a ping unanswered before it counts as hung.
constexpr guint kPingIntervalMs = 1000;
constexpr gint64 kUnresponsiveAfterUs = 4 * G_USEC_PER_SEC;

// WebKit runs this as the body of an async function, so await and return work at the top level. A
// page without the dispatch function reports zero handlers, which leads to askToClose.
const char* kCloseDispatch = R"js(
const dispatch = window.__brenvoCloseRequest;
if (typeof dispatch !== 'function') return { handled: 0, prevented: false };
return await dispatch();
)js";

// Everything about the window that outlives a single call.
struct WindowWatch {
  // attach fills in these pointers; window and view go back to null when the web view is
  // destroyed, so later code tests them first.
  ServiceState* state = nullptr;
  HostWindow* window = nullptr;
  WebKitWebView* view = nullptr;

  // The last primary press on the page, and whether it is still held.
  DragStart press;
  bool pressHeld = false;

  bool webProcessGone = false;
  // Only whether this is empty matters to the close logic; kCloseDispatch leaves calling the
  // handlers to the page.
  std::set<int> closeListeners;
  int nextListener = 1;

  // A close request the page is handling.
  bool closing = false;
  // Goes up at the start and at the end of a round, so an answer that carries an old number can be
  // told apart: a request started as 1 is ignored once the count is 2.
  unsigned closeRound = 0;
  GCancellable* closeCancel = nullptr;
  guint pingTimer = 0;
  gint64 pingSentAt = 0;  // 0: no ping outstanding
  bool askOpen = false;
};

WindowWatch& watch() {
  static WindowWatch w;
  return w;
}

bool japanese() {
  // The first real language decides, with C and POSIX skipped: ja_JP, ja, C gives true at once,
  // and en_US, en, C gives false at once.
  for (const char* const* name = g_get_language_names(); *name; ++name) {
    if (std::strncmp(*name, "ja", 2) == 0) return true;
    if (std::strcmp(*name, "C") != 0 && std::strcmp(*name, "POSIX") != 0) return false;
  }
  return false;
}

// Stops whatever a round left running: the pending script calls through the cancellable, then the
// timer. Without a round it only raises the number.
void endCloseRound() {
  WindowWatch& w = watch();
  w.closing = false;
  ++w.closeRound;
  if (w.closeCancel) {
    g_cancellable_cancel(w.closeCancel);
    g_clear_object(&w.closeCancel);
  }
  if (w.pingTimer) {
    g_source_remove(w.pingTimer);
    w.pingTimer = 0;
  }
  w.pingSentAt = 0;
}

// The page cannot answer (no handler, gone, or hung): the host asks the user itself.
void askToClose(const char* why) {
  WindowWatch& w = watch();
  // Ends the round first, so a late answer from the page cannot close the window while the user is
  // being asked.
  endCloseRound();
  // One question at a time; the view may also have gone meanwhile, and w.window with it.
  if (w.askOpen || !w.window) return;
  std::fprintf(stderr, "[host] close request: %s; asking the user\n", why);
  w.askOpen = true;
  const bool ja = japanese();
  GtkWindow* parent = GTK_WINDOW(w.window->nativeWindow());
  GtkWidget* ask =
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
                             ja ? "Brenvo を閉じますか?" : "Close Brenvo?");
  // The text depends on the exact wording of why: "no close handler" on a living page gives the
  // mild warning, other reasons add that the window is not responding.
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(ask), "%s",
      w.webProcessGone || std::strcmp(why, "no close handler") != 0
          ? (ja ? "画面が応答していません。保存していない変更は失われることがあります。"
                : "The window is not responding. Unsaved changes may be lost.")
          : (ja ? "保存していない変更は失われることがあります。" : "Unsaved changes may be lost."));
  gtk_dialog_add_button(GTK_DIALOG(ask), ja ? "キャンセル" : "Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(ask), ja ? "閉じる" : "Close", GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_ACCEPT);
  gtk_window_set_title(GTK_WINDOW(ask), ja ? "Brenvo を閉じる" : "Close Brenvo");
  g_signal_connect(ask, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, gpointer) {
                     WindowWatch& w = watch();
                     w.askOpen = false;
                     gtk_widget_destroy(GTK_WIDGET(dialog));
                     if (response == GTK_RESPONSE_ACCEPT && w.window) w.window->destroy();
                   }),
                   nullptr);
  gtk_widget_show_all(ask);
  gtk_window_present(GTK_WINDOW(ask));
}

void onCloseAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  const auto round = GPOINTER_TO_UINT(data);
  GError* error = nullptr;
  // The finish call is needed even for a stale answer, since it hands over the value or error that
  // has to be freed.
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  WindowWatch& w = watch();
  if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  // Catches an answer that was already on its way when its round ended, or that belongs to an
  // earlier one.
  if (!w.closing || round != w.closeRound) {
    g_clear_error(&error);
    g_clear_object(&value);
    return;
  }
  if (error) {
    std::fprintf(stderr, "[host] close handler failed: %s\n", error->message);
    g_error_free(error);
    askToClose("the close handler failed");
    return;
  }
  int handled = 0;
  bool prevented = false;
  // Anything but an object leaves handled at 0 and counts as no handler. handled 1 with prevented
  // true keeps the window, handled 1 with prevented false destroys it.
  if (value && jsc_value_is_object(value)) {
    g_autoptr(JSCValue) h = jsc_value_object_get_property(value, "handled");
    g_autoptr(JSCValue) p = jsc_value_object_get_property(value, "prevented");
    handled = jsc_value_is_number(h) ? jsc_value_to_int32(h) : 0;
    prevented = jsc_value_to_boolean(p);
  }
  g_clear_object(&value);
  endCloseRound();
  if (handled == 0) return askToClose("no close handler");
  if (!prevented && w.window) w.window->destroy();
}

// While the page handles a close request, keep checking that it still answers at all.
gboolean pingPage(gpointer) {
  WindowWatch& w = watch();
  if (!w.closing || !w.view) return G_SOURCE_REMOVE;
  const gint64 now = g_get_monotonic_time();
  // A ping sent at 1 s and still unanswered is 3 s old at the tick at 4 s; the first tick with
  // more than 4 s behind it gives up, at about 5 or 6 s.
  if (w.pingSentAt && now - w.pingSentAt > kUnresponsiveAfterUs) {
    w.pingTimer = 0;
    askToClose("the page stopped responding");
    return G_SOURCE_REMOVE;
  }
  // One ping at a time; sending a new one would reset the time and hide a hang.
  if (!w.pingSentAt) {
    w.pingSentAt = now;
    webkit_web_view_evaluate_javascript(
        w.view, "0", -1, nullptr, nullptr, w.closeCancel,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          GError* error = nullptr;
          JSCValue* v =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          g_clear_object(&v);
          const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_clear_error(&error);
          // Even a script error shows that the page answers. A cancelled ping or one from an
          // earlier round must not clear the mark of the current one.
          if (!cancelled && GPOINTER_TO_UINT(data) == watch().closeRound) watch().pingSentAt = 0;
        },
        GUINT_TO_POINTER(w.closeRound));
  }
  return G_SOURCE_CONTINUE;
}

// Returns true: the window stays until the page or the user decides.
bool onCloseRequested() {
  WindowWatch& w = watch();
  if (w.closing || w.askOpen) return true;
  // These checks come first, so a page known to be gone, stuck or without listeners is not sent a
  // script it cannot answer.
  if (!w.view || w.webProcessGone) {
    askToClose("the page's process has ended");
    return true;
  }
  if (!webkit_web_view_get_is_web_process_responsive(w.view)) {
    askToClose("the page is not responding");
    return true;
  }
  if (w.closeListeners.empty()) {
    askToClose("no close handler");
    return true;
  }
  // closing, the round number and the cancellable must be set before the calls below, which pass
  // them on and whose callbacks compare against them.
  w.closing = true;
  ++w.closeRound;
  w.closeCancel = g_cancellable_new();
  w.pingSentAt = 0;
  w.pingTimer = g_timeout_add(kPingIntervalMs, pingPage, nullptr);
  webkit_web_view_call_async_javascript_function(w.view, kCloseDispatch, -1, nullptr, nullptr,
                                                 nullptr, w.closeCancel, onCloseAnswered,
                                                 GUINT_TO_POINTER(w.closeRound));
  return true;
}

gboolean notePress(GtkWidget*, GdkEventButton* event, gpointer) {
  // A double click also sends GDK_2BUTTON_PRESS, which is ignored because its plain presses were
  // already noted.
  if (event->type == GDK_BUTTON_PRESS) {
    WindowWatch& w = watch();
    w.press.button = static_cast<int>(event->button);
    w.press.rootX = static_cast<int>(event->x_root);
    w.press.rootY = static_cast<int>(event->y_root);
    w.press.timestamp = event->time;
    w.pressHeld = true;
  }
  return FALSE;
}

void attach(ServiceState& state) {
  WindowWatch& w = watch();
  // Runs from onWindowReady and again before each window command; this test keeps the signals from
  // being connected twice.
  if (w.window || !state.host.window) return;
  w.state = &state;
  w.window = state.host.window;
  w.view = WEBKIT_WEB_VIEW(w.window->nativeWebView());
  w.window->setCloseRequestHandler(onCloseRequested);

  g_signal_connect(w.view, "button-press-event", G_CALLBACK(notePress), nullptr);
  g_signal_connect(w.view, "button-release-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer) -> gboolean {
                     watch().pressHeld = false;
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(w.view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
                     WindowWatch& w = watch();
                     w.webProcessGone = true;
                     // A round in progress would otherwise wait for an answer that cannot come.
                     if (w.closing) askToClose("the page's process has ended");
                   }),
                   nullptr);
  g_signal_connect(w.view, "notify::is-web-process-responsive",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) {
                     WindowWatch& w = watch();
                     if (w.closing && !webkit_web_view_get_is_web_process_responsive(w.view)) {
                       askToClose("the page stopped responding");
                     }
                   }),
                   nullptr);
  // A new page starts without listeners, and a reloaded process is alive again.
  g_signal_connect(w.view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     WindowWatch& w = watch();
                     // nextListener is not reset, so an id kept from the old page cannot hit a
                     // listener of the new one.
                     w.closeListeners.clear();
                     w.webProcessGone = false;
                     if (w.closing) endCloseRound();
                   }),
                   nullptr);
  g_signal_connect(GTK_WIDGET(w.view), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     WindowWatch& w = watch();
                     endCloseRound();
                     w.view = nullptr;
                     w.window = nullptr;
                   }),
                   nullptr);
}

// Every window command: the window must exist.
template <typename F>
Command windowCommand(std::string_view name, ServiceState& state, F body,
                      ArgsCheck validate = nullptr) {
  return {.name = name,
          .run = [&state, body](const Json& args, Reply reply) -> Result {
            // attach does nothing when no window exists yet; the test below turns that into an
            // error for the page instead of a null dereference.
            attach(state);
            WindowWatch& w = watch();
            if (!w.window) return Result::error("the window is not open");
            return body(*w.window, args, reply);
          },
          .validate = std::move(validate)};
}

}  // namespace

void addWindowCommands(CommandRegistry& registry, ServiceState& state) {
  // The window appears after registration; hook into it before the page can call anything.
  state.host.onWindowReady.push_back([&state](HostWindow&) { attach(state); });

  registry.add(windowCommand("window.minimize", state, [](HostWindow& w, const Json&, Reply) {
    w.minimize();
    return Result::value();
  }));
  registry.add(windowCommand("window.toggleMaximize", state, [](HostWindow& w, const Json&, Reply) {
    w.toggleMaximize();
    return Result::value();
  }));
  registry.add(windowCommand("window.close", state, [](HostWindow& w, const Json&, Reply) {
    w.requestClose();
    return Result::value();
  }));
  registry.add(
      windowCommand("window.destroy", state, [&state](HostWindow& w, const Json&, Reply reply) {
        // Answer first: the page goes away with the window.
        reply(Result::value());
        // Posted instead of called directly, so the reply can leave first. By then the window may
        // have been destroyed already, hence the second look at watch().
        state.host.postToMain([] {
          if (watch().window) watch().window->destroy();
        });
        (void)w;
        return Result::later();
      }));
  registry.add(windowCommand("window.isMaximized", state, [](HostWindow& w, const Json&, Reply) {
    return Result::value(w.isMaximized());
  }));
  registry.add(windowCommand("window.isFullscreen", state, [](HostWindow& w, const Json&, Reply) {
    return Result::value(w.isFullscreen());
  }));
  registry.add(windowCommand("window.startDragging", state, [](HostWindow& w, const Json&, Reply) {
    WindowWatch& watchState = watch();
    // The window manager needs the button, position and time of a real press, which notePress
    // recorded; a call from a script without one is refused.
    if (!watchState.pressHeld)
      return Result::error("no mouse button is held to move the window with");
    w.startMoveDrag(watchState.press);
    watchState.pressHeld = false;  // the window manager owns the press now
    return Result::value();
  }));
  registry.add(windowCommand(
      "webview.setZoom", state,
      [](HostWindow& w, const Json& args, Reply) {
        const double factor = args.at("factor").get<double>();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(factor >= 0.1 && factor <= 10)) return Result::error("invalid zoom factor");
        w.setZoom(factor);
        return Result::value();
      },
      requireArgs({{"factor", ArgType::number}})));

  registry.add(windowCommand(
      "event.listen", state,
      [](HostWindow&, const Json& args, Reply) {
        WindowWatch& w = watch();
        if (args.at("event").get<std::string>() != "close-requested") {
          return Result::error("unknown event: " + args.at("event").get<std::string>());
        }
        const int id = w.nextListener++;
        w.closeListeners.insert(id);
        return Result::value(id);
      },
      requireArgs({{"event", ArgType::string}})));
  registry.add(windowCommand(
      "event.unlisten", state,
      [](HostWindow&, const Json& args, Reply) {
        // Erasing an unknown id does nothing, so a repeated event.unlisten still succeeds. With
        // the last one gone, a close request goes to askToClose.
        watch().closeListeners.erase(args.at("id").get<int>());
        return Result::value();
      },
      requireArgs({{"id", ArgType::integer}})));
}

}  // namespace brenvo::services
