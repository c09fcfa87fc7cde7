// Operations the toolbars name. The drop onto what lies below is looked up when called, so its
// button works the moment the object store carries it.
import { useObjectStore } from '../../state/objectStore';
import { EditorViewport } from '../../viewport/EditorViewport';

interface StoreExtras {
  dropOnFloor?: () => unknown;
}

export function updateTransformMode(): void {
  EditorViewport.getInstance().updateTransformMode();
}

export function hasDropOnFloor(): boolean {
  return typeof (useObjectStore.getState() as StoreExtras).dropOnFloor === 'function';
}

export function dropOnFloor(): void {
  void (useObjectStore.getState() as StoreExtras).dropOnFloor?.();
}
