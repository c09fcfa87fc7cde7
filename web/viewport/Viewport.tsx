import { useEffect, useRef, type DragEvent } from 'react';
import { applyLoadedProject, readProjectFile } from '../files/projectFlows';
import { notify } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { CommentTextOverlay } from './CommentTextOverlay';
import { EditorViewport } from './EditorViewport';

function guardUnsavedLeave(event: BeforeUnloadEvent): void {
  if (!useEditorStore.getState().isDirty) return;
  event.preventDefault();
  // Older engines still want the return value set to ask.
  event.returnValue = '';
}

function stopDefault(event: DragEvent<HTMLDivElement>): void {
  event.preventDefault();
  event.stopPropagation();
}

/**
 * Opens a design file dropped on the view in place of the current document, without asking about
 * unsaved changes; the dropped document is bound to no path, so the next save asks for one.
 */
export async function openDroppedFile(file: File): Promise<boolean> {
  try {
    const loaded = await readProjectFile(file);
    applyLoadedProject(loaded);
    useDialogStore.getState().setLastSavedPath(null);
    const message = loaded.rootName
      ? i18n.t('dialog.fileLoadedTpl', { name: loaded.rootName })
      : i18n.t('dialog.fileLoadedAnonymous');
    notify(message, { severity: 'success', duration: 3000 });
    return true;
  } catch (error) {
    console.error('[Viewport] File open failed:', error);
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.fileOpenFailedReason', { reason }), { severity: 'error', duration: 0 });
    return false;
  }
}

function onDropFile(event: DragEvent<HTMLDivElement>): void {
  stopDefault(event);
  const file = event.dataTransfer?.files?.[0];
  if (file) void openDroppedFile(file);
}

/** Hosts the one engine: mounts it into its element and takes it out again on unmount. */
export function Viewport() {
  const hostRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return undefined;
    const viewport = EditorViewport.getInstance();
    viewport.mount(host);
    window.addEventListener('beforeunload', guardUnsavedLeave);
    return () => {
      window.removeEventListener('beforeunload', guardUnsavedLeave);
      viewport.unmount();
    };
  }, []);

  return (
    <div
      ref={hostRef}
      className="viewport-host relative w-full h-full overflow-hidden"
      data-testid="viewport"
      // A file dropped here must never make the browser leave the page and the open design.
      onDragOver={stopDefault}
      onDragEnter={stopDefault}
      onDrop={onDropFile}
    >
      <CommentTextOverlay />
    </div>
  );
}
