// Where the page runs: inside the desktop host or a browser, and on which system.
import { isDesktopShell } from '../host/bridge';

export { isDesktopShell };

export function isMac(): boolean {
  if (typeof navigator === 'undefined') return false;
  return /Macintosh|Mac OS X/i.test(navigator.userAgent ?? '');
}

export const isDesktopMac = (): boolean => isDesktopShell() && isMac();

const MAC_MODIFIERS: Record<string, string> = { Alt: '⌥', Shift: '⇧', Ctrl: '⌘' };
const MAC_ORDER = ['⌥', '⇧', '⌘'];

/** Key labels of a shortcut text: one label off a Mac; on a Mac, modifier symbols first. */
export function shortcutKeyLabels(shortcut: string): string[] {
  if (!isMac()) return [shortcut];
  const parts = shortcut.split('+').filter((part) => part !== '');
  const modifiers = parts.filter((p) => p in MAC_MODIFIERS).map((p) => MAC_MODIFIERS[p]);
  const keys = parts.filter((p) => !(p in MAC_MODIFIERS));
  modifiers.sort((a, b) => MAC_ORDER.indexOf(a) - MAC_ORDER.indexOf(b));
  return [...modifiers, ...keys];
}
