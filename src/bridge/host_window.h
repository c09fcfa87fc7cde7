#pragma once

// The window around the page, as services see it. The GTK/WebKit backend implements it
// (platform/gtk_host.cpp); a backend for another system implements the same calls.
// Every call is made on the main thread.

#include <functional>
#include <string>
#include <string_view>

#include "bridge/json.h"

namespace brenvo {

// The press that starts a window move: which button, where on screen, and the event time.
struct DragStart {
  int button = 1;
  int rootX = 0;
  int rootY = 0;
  unsigned timestamp = 0;
};

class HostWindow {
 public:
  virtual ~HostWindow() = default;

  virtual const std::string& label() const = 0;
  virtual void minimize() = 0;
  virtual void toggleMaximize() = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isFullscreen() const = 0;
  // Asks to close, exactly as the system close button does (the close-request handler decides).
  virtual void requestClose() = 0;
  // Closes at once, without asking the close-request handler.
  virtual void destroy() = 0;
  virtual void startMoveDrag(const DragStart& press) = 0;
  virtual void setZoom(double factor) = 0;

  // Called when the user or the page asks the window to close. Return true to keep the window
  // open (the handler then calls destroy() itself when it is done). Without a handler the window
  // closes.
  virtual void setCloseRequestHandler(std::function<bool()> handler) = 0;
  // Sends the page a window event: window.dispatchEvent(new CustomEvent("brenvo:" + name,
  // {detail: payload})) in the main frame.
  virtual void emitToPage(std::string_view name, const Json& payload) = 0;

  // The native objects, for services that must parent a dialog or reach the toolkit directly:
  // GtkWindow* and WebKitWebView* in the GTK backend.
  virtual void* nativeWindow() const = 0;
  virtual void* nativeWebView() const = 0;
};

}  // namespace brenvo
