// GTK 3 + WebKitGTK backend: the window, its web view, the app scheme and the bridge handler.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <set>

#include "bridge/wire.h"
#include "host/window_state.h"
#include "platform/platform.h"

namespace brenvo {
namespace {

// Deleter for pointers that own one GObject reference. A borrowed pointer needs g_object_ref()
// before it is wrapped, as onSchemeRequest() does with its request.
template <typename T>
struct GObjectFree {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectFree<T>>;

struct GFreeText {
  void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

void runTask(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
}

// GLib calls this from the main loop. G_SOURCE_REMOVE makes it drop the source, which in turn
// calls freeTask() on the heap copy made by postToMain().
gboolean runTaskOnce(gpointer data) {
  runTask(data);
  return G_SOURCE_REMOVE;
}

void freeTask(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

bool isWebAddress(std::string_view uri) {
  return uri.starts_with("https://") || uri.starts_with("http://");
}

// The browser's own menu would offer reload and navigation: keep only editing entries.
gboolean keepEditingEntries(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                            WebKitHitTestResult*, gpointer) {
  // Entries are compared by stock action, so their labels and translations do not matter.
  static const std::set<WebKitContextMenuAction> kKept = {
      WEBKIT_CONTEXT_MENU_ACTION_COPY,
      WEBKIT_CONTEXT_MENU_ACTION_CUT,
      WEBKIT_CONTEXT_MENU_ACTION_PASTE,
      WEBKIT_CONTEXT_MENU_ACTION_DELETE,
      WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
      WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
      WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
      WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
      WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
      WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
      WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
  };
  // get_items() returns the menu's own list, so the loop walks a copy and can remove entries
  // without losing its place.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* it = items; it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    if (webkit_context_menu_item_is_separator(item)) continue;
    if (!kKept.contains(webkit_context_menu_item_get_stock_action(item))) {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  // Drop separators left at the edges or doubled.
  for (;;) {
    // One separator goes per pass, because a removal changes the neighbours of the others. A menu
    // of separator, Copy, separator loses its first item, then its last, and the third pass finds
    // nothing and ends.
    WebKitContextMenuItem* stray = nullptr;
    for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
      // Of two separators in a row the first counts as stray. The test of it->next comes before
      // its use, so the last item does not read past the list.
      bool edge = !it->prev || !it->next ||
                  webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(it->next->data));
      if (webkit_context_menu_item_is_separator(item) && edge) {
        stray = item;
        break;
      }
    }
    if (!stray) break;
    webkit_context_menu_remove(menu, stray);
  }
  // Nothing left: show no menu at all.
  return webkit_context_menu_get_n_items(menu) == 0;
}

class GtkPlatform;

// One top-level window with its web view. GTK may destroy the widgets while this object lives on,
// and widget_ and view_ are then null; GtkPlatform keeps the object itself until the platform
// goes.
class GtkHostWindow final : public PlatformWindow {
 public:
  GtkHostWindow(GtkPlatform& platform, const WindowConfig& config, std::filesystem::path stateFile)
      : platform_(platform), label_(config.label), stateFile_(std::move(stateFile)) {}
  // A pending timer holds a raw pointer to this object, so it must not fire after the object is
  // gone.
  ~GtkHostWindow() override {
    if (saveTimer_) g_source_remove(saveTimer_);
  }

  void build(const WindowConfig& config, const AppConfig& app, const WebContent& content);

  const std::string& label() const override { return label_; }
  void minimize() override { gtk_window_iconify(window()); }
  void toggleMaximize() override {
    if (isMaximized()) {
      gtk_window_unmaximize(window());
    } else {
      gtk_window_maximize(window());
    }
  }
  bool isMaximized() const override { return gtk_window_is_maximized(window()); }
  bool isFullscreen() const override { return fullscreen_; }
  // Leads to the "delete-event" handler connected in build(), which saves the state and then asks
  // closeHandler_.
  void requestClose() override { gtk_window_close(window()); }
  void destroy() override {
    // Emits "destroy" without a delete event, so closeHandler_ is not asked. The destroy handler
    // clears widget_, so a second call does nothing.
    if (widget_) gtk_widget_destroy(widget_);
  }
  void startMoveDrag(const DragStart& press) override {
    gtk_window_begin_move_drag(window(), press.button, press.rootX, press.rootY, press.timestamp);
  }
  void setZoom(double factor) override {
    // Zero, negative and NaN factors fail this test and leave the zoom as it is.
    if (factor > 0) webkit_web_view_set_zoom_level(view_, factor);
  }
  void setCloseRequestHandler(std::function<bool()> handler) override {
    closeHandler_ = std::move(handler);
  }
  void emitToPage(std::string_view name, const Json& payload) override {
    // dump() turns the name into a quoted and escaped JavaScript string. The name close with a
    // null payload gives new CustomEvent("brenvo:close", {detail: null}).
    std::string script = "window.dispatchEvent(new CustomEvent(" +
                         Json("brenvo:" + std::string(name)).dump() +
                         ", {detail: " + payload.dump() + "}));";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void* nativeWindow() const override { return widget_; }
  void* nativeWebView() const override { return view_; }
  void setDecorated(bool decorated) override { gtk_window_set_decorated(window(), decorated); }

 private:
  GtkWindow* window() const { return GTK_WINDOW(widget_); }
  void restoreState(const WindowConfig& config);
  void noteGeometry();
  void scheduleSave();
  // While closing, the window is being hidden: keep what was seen before.
  void saveNow(bool closing = false);
  void onMessage(JSCValue* value, WebKitScriptMessageReply* reply);
  gboolean onDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

  GtkPlatform& platform_;
  std::string label_;
  std::filesystem::path stateFile_;
  GtkWidget* widget_ = nullptr;  // owned by GTK; cleared on destroy
  WebKitWebView* view_ = nullptr;
  std::function<void(const Caller&, const Json&, CommandRegistry::Answer)> call_;
  std::function<bool()> closeHandler_;
  // What the next save writes. Size and position keep the restored geometry while the window is
  // maximised or full screen.
  WindowState state_;
  // Follows window-state events, because GTK 3 has no getter for full screen. state_.fullscreen
  // can already be true from the saved file before the window has really changed.
  bool fullscreen_ = false;
  // GLib source id of the delayed save; 0 means that none is pending.
  guint saveTimer_ = 0;

  friend class GtkPlatform;
};

// Owns the web context and the windows, and runs the GTK main loop. start() must succeed before a
// window is created, and run() returns once the last window has been destroyed.
class GtkPlatform final : public Platform {
 public:
  bool start(std::string& error) override {
    // gtk_init_check() reports a missing display by returning false, where gtk_init() would end
    // the process.
    if (!gtk_init_check(nullptr, nullptr)) {
      error = "cannot open a display";
      return false;
    }
    started_ = true;
    return true;
  }

  void postToMain(std::function<void()> task) override {
    // Works from any thread: GLib adds the source to the main context and wakes its loop. The
    // default priority puts tasks ahead of GTK's redraw work, which a source of idle priority
    // would have to wait for.
    g_idle_add_full(G_PRIORITY_DEFAULT, runTaskOnce, new std::function<void()>(std::move(task)),
                    freeTask);
  }

  PlatformWindow* createWindow(const WindowConfig& window, const AppConfig& app,
                               const WebContent& content,
                               const std::filesystem::path& stateFile) override {
    // The first window creates the web context and later windows share it, so the folders, proxy
    // and serve function of their content are not looked at.
    if (!context_) createContext(content);
    auto created = std::make_unique<GtkHostWindow>(*this, window, stateFile);
    created->build(window, app, content);
    GtkHostWindow* raw = created.get();
    windows_.insert(raw);
    owned_.push_back(std::move(created));
    return raw;
  }

  bool run(std::string& error) override {
    if (!started_) {
      error = "the toolkit was not started";
      return false;
    }
    // The loop ends through windowGone(), which needs a window to close. With none open the loop
    // is skipped and the run counts as a success.
    if (!windows_.empty()) gtk_main();
    return true;
  }

  void windowGone(GtkHostWindow* window) {
    windows_.erase(window);
    if (windows_.empty()) gtk_main_quit();
  }

  WebKitWebContext* context() const { return context_.get(); }

 private:
  void createContext(const WebContent& content) {
    // Copied because content belongs to the caller and requests arrive long after this call.
    serve_ = content.serve;
    GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
        WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", content.webDataDir.c_str(),
        "base-cache-directory", content.webCacheDir.c_str(), nullptr)));
    if (!content.proxy.empty()) {
      WebKitNetworkProxySettings* proxy =
          webkit_network_proxy_settings_new(content.proxy.c_str(), nullptr);
      webkit_website_data_manager_set_network_proxy_settings(
          data.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
      webkit_network_proxy_settings_free(proxy);
    }
    context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    if (!content.trustedCertificate.empty()) {
      GError* error = nullptr;
      GObjectPtr<GTlsCertificate> certificate(
          g_tls_certificate_new_from_file(content.trustedCertificate.c_str(), &error));
      // A certificate that cannot be loaded is skipped: start-up goes on and the listed hosts get
      // no exception from the usual TLS checks.
      if (certificate) {
        for (const std::string& host : content.trustedHosts)
          webkit_web_context_allow_tls_certificate_for_host(context_.get(), certificate.get(), host.c_str());
      } else if (error) {
        g_error_free(error);
      }
    }
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
    std::string scheme(kAppScheme);
    // A secure context (random UUIDs, encoders) whose workers may fetch from it.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // The handler gets this object as its data, so the platform must live as long as the context
    // can deliver requests.
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), onSchemeRequest, this,
                                           nullptr);
  }

  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data);

  bool started_ = false;
  GObjectPtr<WebKitWebContext> context_;
  std::function<void(SchemeRequest, SchemeRespond)> serve_;
  // The windows still open; the loop ends when this set becomes empty. owned_ keeps the objects
  // longer, because windowGone() is called from inside a window's own signal handler and callers
  // of createWindow() hold raw pointers.
  std::set<GtkHostWindow*> windows_;
  std::vector<std::unique_ptr<GtkHostWindow>> owned_;
};

// Holds a reference to the request until it is answered. It is passed in a shared_ptr because
// std::function needs a copyable callable and a unique_ptr cannot be copied.
struct PendingRequest {
  GObjectPtr<WebKitURISchemeRequest> request;
};

void finishRequest(WebKitURISchemeRequest* request, SchemeResponse& response) {
  // The bytes are handed over without a copy: the vector moves to the heap, the GBytes points into
  // it, and the free function deletes it when the last reference goes. An empty vector gives a
  // zero-length body.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  gsize length = g_bytes_get_size(bytes);
  // The stream holds its own reference by now, so this drops just the local one.
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> answer(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(answer.get(), response.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // replace() overwrites by name, so a Content-Type entry in response.headers, set in the loop
  // below, wins over this one.
  soup_message_headers_replace(headers, "Content-Type", response.contentType.c_str());
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// Reads the request into a SchemeRequest, then hands it to serve_ with a callback that finishes it
// on the main thread. A request for another host is refused before its body is read.
void GtkPlatform::onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  GError* error = nullptr;
  // Percent escapes are not decoded here: "/a%20b" stays "/a%20b" in incoming.path.
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, &error);
  // A URI that does not parse, or has another host, a port or a user part, is refused: localhost
  // passes and localhost:80 does not. The port reads as -1 when there is none.
  bool ours = parsed && g_strcmp0(g_uri_get_host(parsed), std::string(kAppHost).c_str()) == 0 &&
              g_uri_get_port(parsed) == -1 && g_uri_get_userinfo(parsed) == nullptr;
  SchemeRequest incoming;
  if (parsed) {
    // Path and query are copied before g_uri_unref(), which frees the strings they come from.
    incoming.path = g_uri_get_path(parsed);
    if (const char* query = g_uri_get_query(parsed)) incoming.query = query;
    g_uri_unref(parsed);
  }
  g_clear_error(&error);
  if (!ours) {
    GError* refusal = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "not the app");
    webkit_uri_scheme_request_finish_error(request, refusal);
    g_error_free(refusal);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  incoming.method = method ? method : "GET";
  GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  if (body) {
    guint8 chunk[65536];
    for (;;) {
      gssize read = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, nullptr);
      if (read <= 0) break;
      incoming.body.insert(incoming.body.end(), chunk, chunk + read);
    }
  }
  auto pending = std::make_shared<PendingRequest>();
  pending->request.reset(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
  // The answer may come from a worker thread while WebKit objects belong to the main thread, so
  // the response travels there in a task. The inner lambda is mutable because finishRequest()
  // moves the body out of it.
  self->serve_(std::move(incoming), [self, pending](SchemeResponse response) {
    self->postToMain([pending, response = std::move(response)]() mutable {
      finishRequest(pending->request.get(), response);
    });
  });
}

// Works in order of need: scripts and message handler, settings, the view made from them, then the
// window around it. The saved state is applied before the window is shown, and loading starts
// last, so the first navigation already passes through onDecidePolicy().
void GtkHostWindow::build(const WindowConfig& config, const AppConfig& app,
                          const WebContent& content) {
  call_ = content.call;
  GtkPlatform& platform = platform_;

  GObjectPtr<WebKitUserContentManager> scripts(webkit_user_content_manager_new());
  for (const std::string& source : content.documentStartScripts) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts.get(), script);
    webkit_user_script_unref(script);
  }
  std::string handler(kMessageHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(scripts.get(),
                                                                         handler.c_str(), nullptr);
  // The part after "::" must equal the registered handler name, or the page's messages would not
  // arrive here. The lambda captures nothing so that it converts to a C callback, and it gets the
  // object back through the data pointer.
  g_signal_connect(scripts.get(), ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self) -> gboolean {
                     static_cast<GtkHostWindow*>(self)->onMessage(value, reply);
                     // TRUE tells WebKit that the answer is given through the reply object,
                     // possibly after this handler has returned.
                     return TRUE;
                   }),
                   this);

  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), config.scriptEnabled);
  webkit_settings_set_enable_webgl(settings.get(), TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);

  // The context and the content manager can be set only at construction, so the view is made with
  // g_object_new(). Its floating reference is taken over by gtk_container_add() below.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", platform.context(),
                                       "user-content-manager", scripts.get(), "settings",
                                       settings.get(), nullptr));

  g_signal_connect(view_, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                     return static_cast<GtkHostWindow*>(self)->onDecidePolicy(decision, type);
                   }),
                   this);
  // No page opens another window or web view.
  g_signal_connect(view_, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  // Camera, microphone, location, notifications, pointer lock...: all denied.
  g_signal_connect(
      view_, "permission-request",
      G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer) -> gboolean {
        webkit_permission_request_deny(request);
        return TRUE;
      }),
      nullptr);
  // The browser's own menu would offer reload and navigation: keep only editing entries.
  g_signal_connect(view_, "context-menu", G_CALLBACK(keepEditingEntries), nullptr);
  g_signal_connect(
      view_, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
        std::fprintf(stderr, "[host] the page's process ended (%s)\n",
                     reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "terminated");
      }),
      nullptr);

  widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(window(), config.title.c_str());
  gtk_window_set_role(window(), config.label.c_str());
  gtk_window_set_resizable(window(), config.resizable);
  gtk_window_set_decorated(window(), config.decorations);
  gtk_window_set_deletable(window(), config.closable);
  gtk_window_set_keep_above(window(), config.alwaysOnTop);
  gtk_window_set_accept_focus(window(), TRUE);
  // Applied as a pair: with just one of them above zero, no limit is set.
  if (config.minWidth > 0 && config.minHeight > 0) {
    GdkGeometry limits{};
    limits.min_width = config.minWidth;
    limits.min_height = config.minHeight;
    gtk_window_set_geometry_hints(window(), nullptr, &limits, GDK_HINT_MIN_SIZE);
  }
  int iconSize = app.windowIconSize;
  // The pixbuf takes a raw pointer without a length, so the size is checked first: 32 needs 4096
  // bytes, in rows of 128. The pixels are not copied, so app.windowIconRgba must stay in place
  // while the icon is in use.
  if (iconSize > 0 && app.windowIconRgba.size() == static_cast<size_t>(iconSize) * iconSize * 4) {
    GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(app.windowIconRgba.data(),
                                                        GDK_COLORSPACE_RGB, TRUE, 8, iconSize,
                                                        iconSize, iconSize * 4, nullptr, nullptr));
    gtk_window_set_icon(window(), icon.get());  // GTK keeps its own reference
  }
  gtk_container_add(GTK_CONTAINER(widget_), GTK_WIDGET(view_));

  g_signal_connect(widget_, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* self = static_cast<GtkHostWindow*>(data);
                     // Saves before the handler is asked, while the window still exists. TRUE then
                     // keeps the window open and FALSE lets GTK destroy it; without a handler the
                     // result is FALSE.
                     self->saveNow(/*closing=*/true);
                     return self->closeHandler_ && self->closeHandler_() ? TRUE : FALSE;
                   }),
                   this);
  g_signal_connect(widget_, "configure-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<GtkHostWindow*>(data)->noteGeometry();
                     // FALSE lets GTK process the event as well, which it needs to lay out the
                     // window at its new size.
                     return FALSE;
                   }),
                   this);
  g_signal_connect(
      widget_, "window-state-event",
      G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
        auto* self = static_cast<GtkHostWindow*>(data);
        // These two flags come from the event, since noteGeometry() records only size and
        // position. Other state changes, such as minimising, also end in a scheduled save.
        self->state_.maximized = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
        self->fullscreen_ = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
        self->state_.fullscreen = self->fullscreen_;
        self->scheduleSave();
        return FALSE;
      }),
      this);
  g_signal_connect(widget_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* self = static_cast<GtkHostWindow*>(data);
                     // Runs whichever way the window closes. It writes the last state and cancels
                     // the timer, then clears the pointers that GTK is about to make invalid.
                     // windowGone() comes last because it may end the loop.
                     self->saveNow(/*closing=*/true);
                     self->widget_ = nullptr;
                     self->view_ = nullptr;
                     self->platform_.windowGone(self);
                   }),
                   this);

  restoreState(config);
  gtk_widget_show_all(widget_);
  if (config.focused) gtk_window_present(window());

  // kAppOrigin has no trailing slash, so startPage must begin with one, as "/index.html" does.
  std::string start = std::string(kAppOrigin) + config.startPage;
  webkit_web_view_load_uri(view_, start.c_str());
}

// Starts from the configured size and lets a saved entry replace it. Without a saved position the
// window is not moved, and the window manager places it.
void GtkHostWindow::restoreState(const WindowConfig& config) {
  WindowStates states = loadWindowStates(stateFile_);
  auto saved = states.find(label_);
  state_ = {};
  state_.width = config.width;
  state_.height = config.height;
  if (saved != states.end()) {
    state_ = saved->second;
    // The file may hold less than the limits allow: with minimums of 1000 and 700, a saved 800 x
    // 600 becomes 1000 x 700.
    state_.width = std::max(state_.width, config.minWidth);
    state_.height = std::max(state_.height, config.minHeight);
  }
  // Saved while hidden would start a program nobody can reach: the window is always shown.
  state_.visible = true;
  if (state_.x && state_.y) {
    GdkDisplay* display = gdk_display_get_default();
    std::vector<Rect> areas;
    size_t primary = 0;
    // Null when no monitor is marked as primary. The index then stays 0 and the first monitor is
    // used.
    GdkMonitor* primaryMonitor = gdk_display_get_primary_monitor(display);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      if (monitor == primaryMonitor) primary = areas.size();
      areas.push_back({area.x, area.y, area.width, area.height});
    }
    Rect placed =
        placeOnScreen({*state_.x, *state_.y, state_.width, state_.height}, areas, primary);
    state_.x = placed.x;
    state_.y = placed.y;
    // placeOnScreen() may have shrunk the frame to a small work area, so the minimums are applied
    // again: 800 x 600 is raised to 1000 x 700.
    state_.width = std::max(placed.width, config.minWidth);
    state_.height = std::max(placed.height, config.minHeight);
    gtk_window_move(window(), placed.x, placed.y);
  }
  // The restored size is set before the two calls below, so leaving the maximised or full-screen
  // state returns to it.
  gtk_window_set_default_size(window(), state_.width, state_.height);
  // Either source is enough: a window configured as maximised opens that way even when it was
  // saved as restored.
  if (state_.maximized || config.maximized) gtk_window_maximize(window());
  if (state_.fullscreen || config.fullscreen) gtk_window_fullscreen(window());
}

// Records the geometry after a move or resize, but not while the window is maximised, full screen,
// minimised or tiled. A 1400 x 900 window maximised on a larger screen is therefore still saved as
// 1400 x 900.
void GtkHostWindow::noteGeometry() {
  // Before realisation there is no GdkWindow to ask, and after destroy there is no widget.
  if (!widget_ || !gtk_widget_get_realized(widget_)) return;
  GdkWindow* native = gtk_widget_get_window(widget_);
  GdkWindowState flags = gdk_window_get_state(native);
  bool restored = !(flags & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                             GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_TILED));
  if (restored) {
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window(), &width, &height);
    gtk_window_get_position(window(), &x, &y);
    state_.width = width;
    state_.height = height;
    state_.x = x;
    state_.y = y;
  }
  scheduleSave();
}

// Waits for 400 ms of quiet, since a drag sends many events: calls at 0, 100 and 300 ms give one
// write at 700 ms.
void GtkHostWindow::scheduleSave() {
  if (saveTimer_) g_source_remove(saveTimer_);
  saveTimer_ = g_timeout_add(
      400,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<GtkHostWindow*>(data);
        // Cleared first, because saveNow() would otherwise remove the source that is running now.
        // Returning G_SOURCE_REMOVE does that.
        self->saveTimer_ = 0;
        self->saveNow();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkHostWindow::saveNow(bool closing) {
  if (saveTimer_) {
    g_source_remove(saveTimer_);
    saveTimer_ = 0;
  }
  if (widget_ && !closing) state_.visible = gtk_widget_get_visible(widget_);
  // The file is read again and one entry replaced, so those under other labels survive. A damaged
  // file reads as empty and is rewritten with this entry alone.
  WindowStates states = loadWindowStates(stateFile_);
  states[label_] = state_;
  if (!saveWindowStates(stateFile_, states)) {
    std::fprintf(stderr, "[host] cannot write the window state to %s\n", stateFile_.c_str());
  }
}

// Passes one page message to the registry and settles its promise when the result comes. A value
// with no JSON form is dispatched as null, and text that does not parse as a discarded value;
// neither throws here.
void GtkHostWindow::onMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
  GText text(jsc_value_to_json(value, 0));
  Json message = text ? Json::parse(text.get(), nullptr, false) : Json();
  // The address is read from the view and not from the message, so the page cannot state another
  // one. It is empty when the view is gone or has no address.
  Caller caller{label_, view_ ? (webkit_web_view_get_uri(view_) ?: "") : ""};
  // The reply and the context are only borrowed while the signal runs, and the answer may come
  // after it. Both get a reference here, held in shared pointers because the callback must be
  // copyable; the last copy releases them.
  webkit_script_message_reply_ref(reply);
  GObjectPtr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
  auto shared = std::shared_ptr<JSCContext>(context.release(), g_object_unref);
  auto replyHandle =
      std::shared_ptr<WebKitScriptMessageReply>(reply, webkit_script_message_reply_unref);
  call_(caller, message, [shared, replyHandle](const Result& result) {
    if (result.isError()) {
      webkit_script_message_reply_return_error_message(replyHandle.get(),
                                                       result.errorText().c_str());
      return;
    }
    // Text that is not valid UTF-8 would make dump() throw. The replace handler writes U+FFFD in
    // its place.
    std::string json = result.json().dump(-1, ' ', false, Json::error_handler_t::replace);
    GObjectPtr<JSCValue> answer(jsc_value_new_from_json(shared.get(), json.c_str()));
    // JSON that cannot be turned into a value resolves the promise with null, so it is not left
    // waiting.
    if (!answer) answer.reset(jsc_value_new_null(shared.get()));
    webkit_script_message_reply_return_value(replyHandle.get(), answer.get());
  });
}

// Lets app addresses load, hands clicked web links to the system browser and refuses the rest.
// TRUE means the decision was made here; ignore() leaves the current page in place.
gboolean GtkHostWindow::onDecidePolicy(WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type) {
  // Responses are left to WebKit's default handling. The test must come before the cast below,
  // since a response decision is not a navigation decision.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  std::string uri = webkit_uri_request_get_uri(request) ?: "";
  // A request for a new window has another type, so it fails this test even for an app address.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isAppAddress(uri, kAppOrigin)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Anything else never loads here; a link the user clicked goes to the system browser.
  bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action);
  // A clicked link with another scheme, such as mailto:, is not handed on and ends in the refusal
  // message.
  if (clicked && isWebAddress(uri)) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
      std::fprintf(stderr, "[host] cannot open %s: %s\n", uri.c_str(), error->message);
      g_error_free(error);
    }
  } else {
    std::fprintf(stderr, "[host] refused to load %s\n", uri.c_str());
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

// Does not touch GTK yet; that waits for start(), so the platform can exist before a display is
// known to be there.
std::unique_ptr<Platform> makeGtkPlatform() {
  return std::make_unique<GtkPlatform>();
}

}  // namespace brenvo
