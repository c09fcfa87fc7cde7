// The once-per-run update check: the host's updater, the release notes in the user's language, and
// the change notes of the running version kept for the About dialog.
import { z } from 'zod';
import { isDesktopShell } from '../host/bridge';
import * as hostSystem from '../host/system';
import { isMac } from '../files/platform';
import { saveChangeNotes } from './changeNotesStore';
import { ENDPOINTS } from './endpoints';
import './feedSchemas';
import { fetchAssetJson } from './fetchAssetJson';
import { fetchReleaseNotes, hasNotes, pickNotesForLanguage } from './releaseNotes';

export interface AppUpdate {
  version: string;
  notes: string | null;
  pubDate: string | null;
  currentVersion: string;
  /** Downloads and installs; answers only when the program is still running afterwards. */
  installAndRelaunch: () => Promise<void>;
  /** Gives the host's update handle back. */
  close: () => Promise<void>;
}

/**
 * The host's installer starts the new version and then ends this one, so an install that answers
 * is a restart under way; only a page that still lives after this long reports that none came.
 */
export const RELAUNCH_WAIT_MS = 20000;

const manifestSchema = z.object({ version: z.string(), notes: z.string().optional() });

/** When the manifest names the running version, its notes become the kept change notes. */
async function keepChangeNotes(runningVersion: string): Promise<void> {
  try {
    const manifest = manifestSchema.parse(await fetchAssetJson(ENDPOINTS.updater, { revalidate: true }));
    if (manifest.version !== runningVersion) return;
    const notes = await fetchReleaseNotes(runningVersion);
    saveChangeNotes(runningVersion, notes && hasNotes(notes) ? notes : { ja: manifest.notes ?? '' });
  } catch (error) {
    console.warn('[appUpdate] updater.json fetch (for change notes) failed (silent):', error);
  }
}

const wait = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

/** An available update, or null: none, outside the host, or any failure (logged). */
export async function checkForUpdate(options: { relaunchWaitMs?: number } = {}): Promise<AppUpdate | null> {
  if (!isDesktopShell()) return null;
  try {
    const currentVersion = await hostSystem.getVersion();
    await keepChangeNotes(currentVersion);
    const found = await hostSystem.checkForUpdate();
    if (!found) return null;
    const body = typeof found.body === 'string' && found.body.trim() !== '' ? found.body : null;
    const notes = pickNotesForLanguage(await fetchReleaseNotes(found.version)) ?? body;
    return {
      version: found.version,
      notes,
      pubDate: found.date ?? null,
      currentVersion: found.currentVersion || currentVersion,
      installAndRelaunch: async () => {
        await found.downloadAndInstall();
        if (isMac()) await hostSystem.relaunch();
        await wait(options.relaunchWaitMs ?? RELAUNCH_WAIT_MS);
      },
      close: () => found.close(),
    };
  } catch (error) {
    console.warn('[appUpdate] checkForUpdate failed (silent):', error);
    return null;
  }
}
