// The rectangle dragged over the view, and the objects it takes.
import * as THREE from 'three';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { meshIntersectsScreenRect, type PixelPoint } from '../tools/screenRect';
import { expandWithGroupMembers, isObjectSelectable, unionSelectionIds } from './selection';

export interface AreaHost {
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  getActiveCamera(): THREE.Camera;
}

const centreRay = new THREE.Raycaster();
const centreNdc = new THREE.Vector2();

/** The page element of the rectangle: fixed on the body, it never takes the pointer. */
export function createSelectionBox(): HTMLDivElement {
  const box = document.createElement('div');
  Object.assign(box.style, {
    position: 'fixed',
    border: '1px solid #0078d4',
    background: 'rgba(0, 120, 212, 0.15)',
    pointerEvents: 'none',
    zIndex: '9999',
    left: '0px',
    top: '0px',
    width: '0px',
    height: '0px',
  });
  box.dataset.testid = 'viewport.selectionBox';
  document.body.appendChild(box);
  return box;
}

/** Spans the rectangle between two client points; style is written only when it changes. */
export function placeSelectionBox(box: HTMLElement, a: PixelPoint, b: PixelPoint): void {
  const set = (key: 'left' | 'top' | 'width' | 'height', value: number): void => {
    const text = `${value}px`;
    if (box.style[key] !== text) box.style[key] = text;
  };
  set('left', Math.min(a.x, b.x));
  set('top', Math.min(a.y, b.y));
  set('width', Math.abs(a.x - b.x));
  set('height', Math.abs(a.y - b.y));
}

export function removeSelectionBox(box: HTMLElement | null): void {
  box?.remove();
}

/** Whether an object's mesh may be taken by an area: shown, existing, not hidden or locked. */
export function isMeshSelectableByArea(id: string, mesh: THREE.Object3D): boolean {
  if (!mesh.visible) return false;
  const object = useObjectStore.getState().objects.find((o) => o.id === id);
  return object !== undefined && isObjectSelectable(object);
}

/**
 * The ids an area between two canvas points takes, group members added; with Shift the
 * selection held at the press comes first.
 */
export function areaSelectionIds(
  host: AreaHost,
  a: PixelPoint,
  b: PixelPoint,
  width: number,
  height: number,
  shift: boolean,
  baseIds: readonly string[],
): string[] {
  const camera = host.getActiveCamera();
  // A rectangle drawn inside one face touches no edge or corner of it: the ray through its centre
  // tells that case.
  centreRay.setFromCamera(centreNdc.set((a.x + b.x) / width - 1, 1 - (a.y + b.y) / height), camera);
  const taken: string[] = [];
  for (const [id, mesh] of host.registryEntries()) {
    if (!isMeshSelectableByArea(id, mesh)) continue;
    if (
      meshIntersectsScreenRect(mesh as THREE.Mesh, a, b, camera, width, height) ||
      centreRay.intersectObject(mesh, false).length > 0
    )
      taken.push(id);
  }
  const expanded = expandWithGroupMembers(taken);
  return shift ? unionSelectionIds(baseIds, expanded) : expanded;
}

const sameIds = (x: readonly string[], y: readonly string[]): boolean =>
  x.length === y.length && x.every((id, i) => id === y[i]);

/** Selects the area's ids unless the store already holds exactly them. */
export function applyAreaSelection(ids: string[]): boolean {
  const editor = useEditorStore.getState();
  if (sameIds(editor.selectedObjectIds, ids)) return false;
  editor.selectObjects(ids);
  return true;
}
