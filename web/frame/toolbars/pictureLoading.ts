import { loadPictureFromFile, loadPictureImage } from '../../files/picture';
import { isDesktopShell } from '../../host/bridge';
import { i18n } from '../../i18n';
import { useEditorStore } from '../../state/editorStore';
import { notify } from '../dialogs/snackbar';

function reportFailure(error: unknown): void {
  console.warn('Picture load failed:', error);
  const reason = error instanceof Error ? error.message : String(error);
  notify(i18n.t('toolbar.pictureLoadError', { reason }), { severity: 'error', duration: 6000 });
}

async function place(read: () => Promise<Awaited<ReturnType<typeof loadPictureImage>>>): Promise<void> {
  try {
    const data = await read();
    if (data) useEditorStore.getState().beginPicturePlacement(data);
  } catch (error) {
    reportFailure(error);
  }
}

/**
 * Picks a picture and starts placing it: the host's open dialog inside the host, else a hidden
 * file input (cleared first, so choosing the same file again still reports a change).
 */
export function pickPicture(input: HTMLInputElement | null): void {
  if (isDesktopShell()) {
    void place(() => loadPictureImage());
    return;
  }
  if (!input) return;
  input.value = '';
  input.click();
}

/** The hidden input's change: the chosen file, read and placed. */
export function pictureChosen(file: File | undefined): Promise<void> {
  if (!file) return Promise.resolve();
  return place(() => loadPictureFromFile(file));
}
