// The corner a bubble must keep clear of: the Mac window buttons, except in full screen.
import { isDesktopMac } from '../../files/platform';
import { isFullscreen } from '../../host/window';
import { MAC_WINDOW_BUTTONS_ZONE, type Box } from './placement';

let fullscreen = false;
let watching = false;

function refresh(): void {
  isFullscreen().then(
    (flag) => {
      fullscreen = flag;
    },
    () => undefined,
  );
}

/** The zone to avoid now, or null; full screen is asked once and again after every resize. */
export function avoidedWindowZone(): Box | null {
  if (!isDesktopMac()) return null;
  if (!watching) {
    watching = true;
    refresh();
    window.addEventListener('resize', refresh);
  }
  return fullscreen ? null : MAC_WINDOW_BUTTONS_ZONE;
}
