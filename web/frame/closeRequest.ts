// The main window's close request: a dirty document asks first; a backup being written finishes.
import { isDesktopShell } from '../files/platform';
import { close, destroy, onCloseRequested } from '../host/window';
import { useEditorStore } from '../state/editorStore';
import { commitPendingEdits } from '../state/pendingEdits';
import { waitForRunningAutoSave } from './autoSaveTimer';
import { confirmSaveIfDirty } from './saveFlows';

let installed = 0;

/** Whether the frame listens to the close request now (the host asks by itself until then). */
export function isCloseHandlerInstalled(): boolean {
  return installed > 0;
}

// Set once the user agreed: a fallback close raises the request again and must not ask twice.
let closeAgreed = false;

/** Forgets an agreed close (tests). */
export function resetCloseRequestState(): void {
  closeAgreed = false;
}

async function closeWindowNow(): Promise<void> {
  closeAgreed = true;
  await waitForRunningAutoSave();
  try {
    await destroy();
  } catch (error) {
    console.error('[App] window.destroy() failed', error);
    try {
      await close();
    } catch (fallbackError) {
      console.error('[App] window.close() fallback also failed', fallbackError);
    }
  }
}

async function askThenClose(): Promise<void> {
  try {
    if (await confirmSaveIfDirty('close')) await closeWindowNow();
  } catch (error) {
    console.error('[App] close request failed', error);
  }
}

/** What the frame does with one close request; exported for the tests. */
export async function handleCloseRequest(event: { preventDefault(): void }): Promise<void> {
  if (closeAgreed) return waitForRunningAutoSave();
  // A wheel burst still waiting would otherwise be left out of the dirty flag.
  commitPendingEdits();
  if (!useEditorStore.getState().isDirty) return waitForRunningAutoSave();
  event.preventDefault();
  // The host only needs to know the close was stopped; the question runs after the answer.
  void askThenClose();
}

/** Subscribes to the main window's close request; answers the function that ends it. */
export function installCloseRequestHandler(): () => void {
  if (!isDesktopShell()) return () => undefined;
  let stop: (() => void) | null = null;
  let ended = false;
  onCloseRequested(handleCloseRequest)
    .then((unsubscribe) => {
      if (ended) unsubscribe();
      else {
        stop = unsubscribe;
        installed += 1;
      }
    })
    .catch((error: unknown) => console.warn('[App] close request subscription failed', error));
  return () => {
    ended = true;
    if (stop) installed -= 1;
    stop?.();
    stop = null;
  };
}
