// What the comment text editor does when it closes: a new comment is added, an edited one is
// rewritten as one undo step, a cancel adds nothing.
import type { PendingCommentPlacement } from '../state/editorStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { EditorViewport } from './EditorViewport';

export const COMMENT_MAX_CHARS = 300;

export function confirmCommentText(pending: PendingCommentPlacement, typed: string): void {
  const text = typed.slice(0, COMMENT_MAX_CHARS).trim();
  const editor = useEditorStore.getState();
  const viewport = EditorViewport.getInstance();
  if (pending.editingId) {
    const id = pending.editingId;
    if (
      text &&
      text !== (pending.initialText ?? '').trim() &&
      useObjectStore.getState().objects.some((o) => o.id === id)
    ) {
      saveSnapshot();
      try {
        useObjectStore.getState().updateObject(id, { text, name: text });
        viewport.rebuildMesh(id);
      } finally {
        commitPendingSnapshot();
      }
    }
    editor.endCommentPlacement();
    return;
  }
  const id = text
    ? useObjectStore.getState().addComment(text, {
        position: { ...pending.position },
        arrowPoint: { ...pending.arrowPoint },
        quaternion: { ...pending.quaternion },
      })
    : null;
  editor.endCommentPlacement();
  editor.setToolMode('move');
  if (id) editor.selectObjects([id]);
  viewport.updateTransformMode();
}

export function cancelCommentText(pending: PendingCommentPlacement): void {
  const editor = useEditorStore.getState();
  editor.endCommentPlacement();
  if (pending.editingId) return;
  editor.setToolMode('move');
  EditorViewport.getInstance().updateTransformMode();
}
