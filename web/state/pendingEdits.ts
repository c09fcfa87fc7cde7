// Edits that are still open when the user saves, closes, undoes or starts another document: a
// wheel burst waits for its last notch before it commits, a bracket waits for its end.
import { commitPendingSnapshot } from './snapshot';

type Committer = () => void;

const committers = new Set<Committer>();

/** Registers what commits an edit that is still waiting; answers the unregister function. */
export function registerPendingEditCommitter(commit: Committer): () => void {
  committers.add(commit);
  return () => {
    committers.delete(commit);
  };
}

/** Commits every waiting edit, then the open history step, so the dirty flag tells the truth. */
export function commitPendingEdits(): void {
  for (const commit of [...committers]) {
    try {
      commit();
    } catch (error) {
      console.error('[pendingEdits] a waiting edit could not be committed', error);
    }
  }
  commitPendingSnapshot();
}

type DragProbe = () => boolean;
const dragProbes = new Set<DragProbe>();

/** Registers what tells whether a drag is under way; answers the unregister function. */
export function registerDragProbe(probe: DragProbe): () => void {
  dragProbes.add(probe);
  return () => {
    dragProbes.delete(probe);
  };
}

/** While a drag runs, undo, redo and other document keys wait: the drag owns the open step. */
export function isDragInProgress(): boolean {
  for (const probe of dragProbes) if (probe()) return true;
  return false;
}
