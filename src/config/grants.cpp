// The operations the page may call, all for window "main" and nothing else. This is exactly the
// set the page's host layer uses; window operations that change decorations, full screen,
// position, size limits, focus or visibility, new windows and web views, process exit and the
// title-bar helpers are deliberately absent.
#include <array>

#include "bridge/allow_list.h"

namespace brenvo {
namespace {

constexpr std::string_view kMain = "main";

constexpr std::array kGrants{
    // dialogs
    Grant{"dialog.open", kMain},
    Grant{"dialog.save", kMain},
    // file access (each service checks its own path scope as well)
    Grant{"fs.exists", kMain},
    Grant{"fs.mkdir", kMain},
    Grant{"fs.readDir", kMain},
    Grant{"fs.readFile", kMain},
    Grant{"fs.readTextFile", kMain},
    Grant{"fs.remove", kMain},
    Grant{"fs.stat", kMain},
    Grant{"fs.writeFile", kMain},
    Grant{"fs.writeTextFile", kMain},
    // paths
    Grant{"path.appDataDir", kMain},
    Grant{"path.documentDir", kMain},
    Grant{"path.join", kMain},
    Grant{"path.dirname", kMain},
    // links, clipboard, images and handles
    Grant{"shell.open", kMain},
    Grant{"clipboard.readText", kMain},
    Grant{"clipboard.writeText", kMain},
    Grant{"clipboard.writeImage", kMain},
    Grant{"image.fromRgba", kMain},
    Grant{"resources.close", kMain},
    // command line
    Grant{"cli.getMatches", kMain},
    // window
    Grant{"window.minimize", kMain},
    Grant{"window.toggleMaximize", kMain},
    Grant{"window.close", kMain},
    Grant{"window.destroy", kMain},
    Grant{"window.isMaximized", kMain},
    Grant{"window.isFullscreen", kMain},
    Grant{"window.startDragging", kMain},
    // events (the close request)
    Grant{"event.listen", kMain},
    Grant{"event.unlisten", kMain},
    // web view, application, updater, process
    Grant{"webview.setZoom", kMain},
    Grant{"app.getVersion", kMain},
    Grant{"updater.check", kMain},
    Grant{"updater.downloadAndInstall", kMain},
    Grant{"process.relaunch", kMain},
};

}  // namespace

std::span<const Grant> productGrants() {
  return kGrants;
}

}  // namespace brenvo
