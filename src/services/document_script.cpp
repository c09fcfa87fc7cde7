/*
 * Builds the script that marks the page as running in the desktop host and turns presses on
 * title-bar areas into window commands for that host.
 */
#include "services/service_state.h"

namespace brenvo::services {

// Runs in the page before any of its own scripts.
std::string documentStartScript() {
  // The drag attribute is read from the pressed element itself, not from its parents, so a button
  // inside a title bar stays clickable unless it carries the attribute too.
  return R"js((() => {
  // The desktop marker: the page is inside the host for its whole life.
  Object.defineProperty(window, '__BRENVO_DESKTOP__', { value: true, writable: false, configurable: false });
  const call = (cmd) => window.webkit.messageHandlers.brenvo.postMessage({ id: 0, cmd, args: {} }).catch(() => {});
  // Title-bar areas: a single primary press moves the window, a double click maximises or restores.
  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (!(target instanceof Element) || event.button !== 0) return;
    const region = target.getAttribute('data-drag-region');
    if (region === null || region === 'false') return;
    if (event.detail === 1) {
      event.preventDefault();
      call('window.startDragging');
    } else if (event.detail === 2) {
      event.preventDefault();
      call('window.toggleMaximize');
    }
  });
})();
)js";
}

}  // namespace brenvo::services
