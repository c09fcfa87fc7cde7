// The frame's auto-save: a tick at the set interval writes a backup of a dirty document.
import { writeAutoSave } from '../files/autoSave';
import { isDesktopShell } from '../files/platform';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';

const INDICATOR_MIN_MS = 600;

let running: Promise<void> | null = null;
let lastFingerprint: string | null = null;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** One tick: skipped while a backup is being written or the document has nothing unsaved. */
export async function runAutoSaveTick(): Promise<void> {
  if (running || !useEditorStore.getState().isDirty) return;
  let startedAt: number | null = null;
  const work = (async () => {
    const settings = useSettingsStore.getState();
    try {
      const result = await writeAutoSave(
        useObjectStore.getState().objects,
        useDialogStore.getState().lastSavedPath,
        Date.now(),
        settings.autoSaveMaxGenerations,
        settings.autoSaveMaxSizeMb * 1024 * 1024,
        lastFingerprint,
        () => {
          startedAt = Date.now();
          useEditorStore.getState().setAutoSaving(true);
        },
      );
      lastFingerprint = result.fingerprint;
    } catch (error) {
      console.warn('[App] auto-save failed', error);
    }
  })();
  running = work;
  try {
    await work;
  } finally {
    running = null;
  }
  // A quick write still shows the indicator long enough to be seen.
  if (startedAt !== null) {
    const left = INDICATOR_MIN_MS - (Date.now() - startedAt);
    if (left > 0) await sleep(left);
  }
  useEditorStore.getState().setAutoSaving(false);
}

/** Resolves once no backup is being written (at once when none is). */
export function waitForRunningAutoSave(): Promise<void> {
  return running ?? Promise.resolve();
}

/** Forgets the kept fingerprint (tests; a restart does the same). */
export function resetAutoSaveState(): void {
  lastFingerprint = null;
  running = null;
}

/**
 * Runs the timer inside the desktop host while auto-save is on, rebuilt whenever the switch or
 * the interval changes; answers the function that stops it.
 */
export function startAutoSaveTimer(): () => void {
  if (!isDesktopShell()) return () => undefined;
  let timer: ReturnType<typeof setInterval> | null = null;
  const rebuild = (enabled: boolean, minutes: number) => {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (!enabled) return;
    timer = setInterval(() => void runAutoSaveTick(), minutes * 60 * 1000);
  };
  const { autoSaveEnabled, autoSaveIntervalMin } = useSettingsStore.getState();
  rebuild(autoSaveEnabled, autoSaveIntervalMin);
  const unsubscribe = useSettingsStore.subscribe(
    (s) => [s.autoSaveEnabled, s.autoSaveIntervalMin] as const,
    ([enabled, minutes]) => rebuild(enabled, minutes),
    { equalityFn: (a, b) => a[0] === b[0] && a[1] === b[1] },
  );
  return () => {
    unsubscribe();
    if (timer !== null) clearInterval(timer);
    timer = null;
  };
}
