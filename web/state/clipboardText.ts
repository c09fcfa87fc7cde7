// Plain text on the system clipboard: the host's clipboard service inside the desktop host, the
// browser's clipboard interface outside it.
import { readBrowserClipboardText, writeBrowserClipboardText } from '../files/browserFiles';
import { isDesktopShell } from '../host/bridge';
import {
  readClipboardText as readHostClipboard,
  writeClipboardText as writeHostClipboard,
} from '../host/system';

export async function writeClipboardText(text: string): Promise<void> {
  if (isDesktopShell()) await writeHostClipboard(text);
  else await writeBrowserClipboardText(text);
}

export async function readClipboardText(): Promise<string> {
  const text = isDesktopShell() ? await readHostClipboard() : await readBrowserClipboardText();
  return typeof text === 'string' ? text : '';
}
