// Viewport and store operations the toolbars name that other parts of the editor add; each is
// looked up when called, so a button works the moment its operation is there.
import { useObjectStore } from '../../state/objectStore';
import { EditorViewport } from '../../viewport/EditorViewport';

interface ViewportExtras {
  updateTransformMode?: () => void;
  startMovablePlay?: (groupIds: string[]) => void;
  stopMovablePlay?: () => void;
  pauseMovablePlay?: () => void;
  resumeMovablePlay?: () => void;
}

interface StoreExtras {
  dropOnFloor?: () => unknown;
}

export function viewportExtras(): ViewportExtras {
  return EditorViewport.getInstance() as unknown as ViewportExtras;
}

export function updateTransformMode(): void {
  viewportExtras().updateTransformMode?.();
}

export function hasDropOnFloor(): boolean {
  return typeof (useObjectStore.getState() as StoreExtras).dropOnFloor === 'function';
}

export function dropOnFloor(): void {
  void (useObjectStore.getState() as StoreExtras).dropOnFloor?.();
}
