// Texts and the desktop host as the stores reach them.
import { isDesktopShell } from '../host/bridge';
import { setZoom } from '../host/system';
import { i18n } from '../i18n/index';

/** Looks a message up in the interface language. */
export function t(key: string, options?: Record<string, unknown>): string {
  return i18n.t(key, options) as string;
}

/** The interface language code, empty before the language is set up. */
export function interfaceLanguage(): string {
  return i18n.language ?? '';
}

/** Asks the desktop host to zoom its web view; outside the host there is nothing to zoom. */
export async function applyWebViewZoom(zoom: number): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await setZoom(zoom);
  } catch {
    // the page keeps working at the host's current zoom
  }
}
