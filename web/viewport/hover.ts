// What lights up under the pointer while no button is held.
import type * as THREE from 'three';
import { usePaintToolStore } from '../state/paintToolStore';
import { isPaintMode, type PaintHoverHighlight } from './paintMode';
import { castContainers, type RayTarget } from './rayHits';

export interface HoverHost {
  readonly paintHover: PaintHoverHighlight;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  /** The hover marks of the snapping (vertex, edge, face) for the tool; hidden when null. */
  showSnapHover(raycaster: THREE.Raycaster, overHandle: boolean): void;
  hideSnapHover(): void;
}

function targets(host: HoverHost): RayTarget[] {
  const list: RayTarget[] = [];
  for (const [id, mesh] of host.registryEntries()) list.push({ id, mesh });
  return list;
}

/** The paint glow follows the pointer in paint mode; otherwise the snapping's hover marks show. */
export function updateHoverHighlight(host: HoverHost, raycaster: THREE.Raycaster, overHandle: boolean): void {
  if (isPaintMode()) {
    host.hideSnapHover();
    if (usePaintToolStore.getState().paintScope === 'pick') {
      host.paintHover.clear();
      return;
    }
    host.paintHover.update(castContainers(raycaster, targets(host), false)[0]);
    return;
  }
  host.paintHover.clear();
  if (overHandle) {
    host.hideSnapHover();
    return;
  }
  host.showSnapHover(raycaster, overHandle);
}
