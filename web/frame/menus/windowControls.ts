// The main window's buttons and state as the title bar needs them; nothing happens outside the host.
import { useEffect, useState } from 'react';
import { isDesktopMac, isDesktopShell } from '../../files/platform';
import * as hostWindow from '../../host/window';

/** Inside the host on a Mac: the system draws its own window buttons at the top left. */
export const IS_DESKTOP_MAC = isDesktopMac();

export async function minimizeWindow(): Promise<void> {
  if (isDesktopShell()) await hostWindow.minimize();
}

export async function toggleMaximizeWindow(): Promise<void> {
  if (isDesktopShell()) await hostWindow.toggleMaximize();
}

/** Asks to close: the frame's close-request handler asks about unsaved changes. */
export async function closeWindow(): Promise<void> {
  if (isDesktopShell()) await hostWindow.close();
}

export function useIsMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let live = true;
    const ask = () => {
      hostWindow
        .isMaximized()
        .then((value) => {
          if (live) setMaximized(value === true);
        })
        .catch(() => undefined);
    };
    ask();
    window.addEventListener('resize', ask);
    return () => {
      live = false;
      window.removeEventListener('resize', ask);
    };
  }, []);
  return maximized;
}

/** The window event a host may send when full screen changes; its detail is the new state. */
export const FULLSCREEN_EVENT = 'window:fullscreen';

export function useIsFullscreen(): boolean {
  const [fullscreen, setFullscreen] = useState(false);
  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let live = true;
    hostWindow
      .isFullscreen()
      .then((value) => {
        if (live) setFullscreen(value === true);
      })
      .catch(() => undefined);
    const onChange = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      if (typeof detail === 'boolean') setFullscreen(detail);
    };
    window.addEventListener(FULLSCREEN_EVENT, onChange);
    return () => {
      live = false;
      window.removeEventListener(FULLSCREEN_EVENT, onChange);
    };
  }, []);
  return fullscreen;
}
