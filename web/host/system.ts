// Links, clipboard, command line, version, zoom, updates and restart.
import { invoke, isDesktopShell, uploadTicket } from './bridge';

/** Hands a web or mail address to the system's browser (only http, https and mailto). */
export async function openUrl(url: string): Promise<void> {
  await invoke('shell.open', { url });
}

const OPENABLE_SCHEMES: ReadonlySet<string> = new Set(['http:', 'https:', 'mailto:']);

/** True for the addresses either road may open: http, https and mailto. */
export function isOpenableAddress(url: string): boolean {
  try {
    return OPENABLE_SCHEMES.has(new URL(url).protocol);
  } catch {
    return false;
  }
}

/**
 * Opens an address in the system browser inside the host, or in a new tab without opener outside it.
 * Addresses come from texts and imported files, so only the schemes the host's link service takes
 * are opened here too (never `javascript:` or `file:`).
 */
export async function openExternal(url: string): Promise<void> {
  if (isDesktopShell()) return openUrl(url);
  if (!isOpenableAddress(url)) throw new Error(`refused to open a non-web address: ${url.slice(0, 80)}`);
  window.open(url, '_blank', 'noopener,noreferrer');
}

export async function writeClipboardText(text: string): Promise<void> {
  await invoke('clipboard.writeText', { text });
}

export const readClipboardText = () => invoke<string>('clipboard.readText');

/** A native image from RGBA pixels (rows top to bottom); close its handle when done. */
export async function imageFromRgba(rgba: Uint8Array, width: number, height: number): Promise<number> {
  const { ticket } = await invoke<{ ticket: string }>('image.fromRgba', { width, height });
  const { rid } = JSON.parse(await uploadTicket(ticket, rgba)) as { rid: number };
  return rid;
}

export async function writeClipboardImage(rid: number): Promise<void> {
  await invoke('clipboard.writeImage', { rid });
}

export async function closeResource(rid: number): Promise<void> {
  await invoke('resources.close', { rid });
}

/** Copies RGBA pixels to the clipboard as a picture; the image handle is closed either way. */
export async function copyRgbaToClipboard(rgba: Uint8Array, width: number, height: number): Promise<void> {
  const rid = await imageFromRgba(rgba, width, height);
  try {
    await writeClipboardImage(rid);
  } finally {
    await closeResource(rid).catch(() => undefined);
  }
}

export interface CliMatches {
  args: { file?: { value: string | null; occurrences: number } };
  subcommand: null;
}
export const getMatches = () => invoke<CliMatches>('cli.getMatches');

export const getVersion = () => invoke<string>('app.getVersion');

export async function setZoom(factor: number): Promise<void> {
  await invoke('webview.setZoom', { factor });
}

export interface Update {
  version: string;
  currentVersion: string;
  date?: string;
  body?: string;
  /** Downloads, checks the signature, installs and starts the new version. */
  downloadAndInstall(): Promise<void>;
  close(): Promise<void>;
}

/** Null when the running version is current. */
export async function checkForUpdate(): Promise<Update | null> {
  const found = await invoke<{
    rid: number;
    version: string;
    currentVersion: string;
    date: string | null;
    body: string | null;
  } | null>('updater.check');
  if (!found) return null;
  const { rid } = found;
  return {
    version: found.version,
    currentVersion: found.currentVersion,
    date: found.date ?? undefined,
    body: found.body ?? undefined,
    downloadAndInstall: async () => {
      await invoke('updater.downloadAndInstall', { rid });
    },
    close: () => closeResource(rid),
  };
}

export async function relaunch(): Promise<void> {
  await invoke('process.relaunch');
}
