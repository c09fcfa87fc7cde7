// Test pages, in the browser and in the desktop web view, run their animation frames at a
// steady five a second. The view redraws on every frame, and one software frame costs a core tens
// of milliseconds, so pages that only wait would otherwise keep every core busy drawing the same
// picture (an idle view page costs half a core at ten frames a second); a loaded machine gives a
// page fewer frames than this anyway, so the checks never count on more.

/** Five frames a second. */
export const FRAME_INTERVAL_MS = 200;

/**
 * Runs before any page code (it is handed to the page as source, so it uses nothing outside
 * itself): animation frames come at most once every `intervalMs`.
 * @param {number} intervalMs
 */
export function capFrameRate(intervalMs) {
  if (!(intervalMs > 0)) return;
  const nativeRequest = window.requestAnimationFrame.bind(window);
  /** @type {Map<number, FrameRequestCallback>} */
  let waiting = new Map();
  let nextId = 1;
  let scheduled = false;
  let last = -Infinity;
  /** @param {number} now */
  const frame = (now) => {
    const early = intervalMs - (now - last);
    if (early > 1) {
      setTimeout(() => nativeRequest(frame), early);
      return;
    }
    scheduled = false;
    last = now;
    const due = waiting;
    waiting = new Map();
    for (const callback of due.values()) {
      try {
        callback(now);
      } catch (error) {
        reportError(error);
      }
    }
  };
  window.requestAnimationFrame = (callback) => {
    const id = nextId++;
    waiting.set(id, callback);
    if (!scheduled) {
      scheduled = true;
      nativeRequest(frame);
    }
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    waiting.delete(id);
  };
}
