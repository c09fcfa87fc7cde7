// What lights up under the pointer while no button is held.
import type * as THREE from 'three';
import { useEditorStore, type ToolMode } from '../state/editorStore';
import { usePaintToolStore } from '../state/paintToolStore';
import { findScreenSnap, type HoverTarget } from '../tools/screenSnap';
import { isPaintMode, type PaintHoverHighlight } from './paintMode';
import { castContainers, type RayTarget } from './rayHits';

export interface HoverHost {
  readonly paintHover: PaintHoverHighlight;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  /** The hover marks of the snapping (vertex, edge, face) under the pointer, by tool. */
  showSnapHover(ndc: THREE.Vector2, width: number, height: number): void;
  hideSnapHover(): void;
  /** The `edge` tool's own hover: edges, a box face's edges, slant ends. */
  updateEdgeToolHover(ndc: THREE.Vector2, width: number, height: number): void;
  clearSlantHoverOverlay(): void;
}

function targets(host: HoverHost): RayTarget[] {
  const list: RayTarget[] = [];
  for (const [id, mesh] of host.registryEntries()) list.push({ id, mesh });
  return list;
}

/** The paint glow follows the pointer in paint mode; otherwise the snapping's hover marks show. */
export function updateHoverHighlight(
  host: HoverHost,
  raycaster: THREE.Raycaster,
  ndc: THREE.Vector2,
  width: number,
  height: number,
  overHandle: boolean,
): void {
  if (isPaintMode()) {
    host.hideSnapHover();
    host.clearSlantHoverOverlay();
    if (usePaintToolStore.getState().paintScope === 'pick') {
      host.paintHover.clear();
      return;
    }
    host.paintHover.update(castContainers(raycaster, targets(host), false)[0]);
    return;
  }
  host.paintHover.clear();
  if (useEditorStore.getState().toolMode === 'edge') {
    host.updateEdgeToolHover(ndc, width, height);
    return;
  }
  host.clearSlantHoverOverlay();
  if (overHandle) {
    host.hideSnapHover();
    return;
  }
  host.showSnapHover(ndc, width, height);
}

/** Vertices hover only in the tools that place on points. */
const VERTEX_TOOLS: ReadonlySet<ToolMode> = new Set<ToolMode>([
  'addDimension',
  'addProtractor',
  'addComment',
  'measureDistance',
]);

/** Tools whose own preview replaces the hover marks. */
const NO_MARK_TOOLS: ReadonlySet<ToolMode> = new Set<ToolMode>([
  'addScrew',
  'addPicture',
  'addComment',
  'addTextBoard',
  'measureDistance',
]);

/** Whether the current tool's hover looks for vertices too (else only faces). */
export function hoverSeesVertices(): boolean {
  return VERTEX_TOOLS.has(useEditorStore.getState().toolMode);
}

/** The hover target under the pointer for the current tool, and whether its marks show. */
export function hoverTargetFor(
  ndc: THREE.Vector2,
  camera: THREE.PerspectiveCamera | THREE.OrthographicCamera,
  width: number,
  height: number,
  meshes: Iterable<THREE.Object3D>,
): { target: HoverTarget | null; shown: boolean } {
  const tool = useEditorStore.getState().toolMode;
  const target = findScreenSnap(ndc, camera, width, height, meshes, {
    includeVertices: VERTEX_TOOLS.has(tool),
  });
  if (NO_MARK_TOOLS.has(tool)) return { target, shown: false };
  if (tool === 'addDimension') return { target, shown: target?.kind === 'vertex' };
  return { target, shown: target !== null };
}
