// Cuts reported by the edge, round-edge and slant tools, written to the objects: one undo step
// each, unless a drag or a wheel burst already holds the open step.
import type * as THREE from 'three';
import type { EdgeCut, SlantCut } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { maxRoundEdgeFaceADist, maxRoundEdgeFaceBDist } from '../geometry/latheSolid';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, hasPendingSnapshot, saveSnapshot } from '../state/snapshot';
import type { EdgeCutChange } from '../tools/EdgeCutTool';
import type { RoundEdgeCutChange } from '../tools/RoundEdgeTool';
import type { SlantCutChange } from '../tools/SlantCutTool';
import type { TransformManipulator } from '../tools/TransformManipulator';

export interface CutWriteHost {
  readonly manipulator: TransformManipulator | null;
  readonly selectedMesh: THREE.Object3D | null;
  getMesh(id: string): THREE.Object3D | undefined;
  refreshOutlineFor(id: string): void;
}

const BOX_KINDS: ReadonlySet<string> = new Set(['lumber', 'board']);
const EPSILON_DEG = 1e-9;

type Cut = SceneModel & { edgeCuts?: EdgeCut[]; roundEdgeCuts?: EdgeCut[]; slantCuts?: SlantCut[] };

function objectOf(id: string | undefined): Cut | undefined {
  if (!id) return undefined;
  return useObjectStore.getState().objects.find((o) => o.id === id) as Cut | undefined;
}

/** Opens a step of its own only when no drag or wheel burst holds one; answers whether it did. */
export function beginStandaloneEdgeCutHistory(): boolean {
  if (hasPendingSnapshot()) return false;
  saveSnapshot();
  return true;
}

function writeAndRebuild(host: CutWriteHost, id: string, patch: Record<string, unknown>): void {
  useObjectStore.getState().updateObject(id, patch);
  const object = objectOf(id);
  const mesh = host.getMesh(id);
  if (!object || !mesh) return;
  object.rebuildMeshInPlace(mesh as THREE.Mesh, object.size, object.position);
  host.refreshOutlineFor(id);
}

/** The old cuts without the edited edges, then each edited edge that still cuts. */
function mergedEdgeCuts(old: readonly EdgeCut[], edited: readonly EdgeCut[]): EdgeCut[] {
  const touched = new Set(edited.map((c) => c.edgeIndex));
  return [
    ...old.filter((c) => !touched.has(c.edgeIndex)).map((c) => ({ ...c })),
    ...edited.filter((c) => c.faceADist > 0 || c.faceBDist > 0).map((c) => ({ ...c })),
  ];
}

export function handleManipulatorEdgeCutChange(host: CutWriteHost, change: EdgeCutChange): void {
  const id = host.selectedMesh?.userData.objectId as string | undefined;
  const object = objectOf(id);
  if (!id || !object || !BOX_KINDS.has(object.type)) return;
  const own = beginStandaloneEdgeCutHistory();
  try {
    writeAndRebuild(host, id, { edgeCuts: mergedEdgeCuts(object.edgeCuts ?? [], change.edges) });
    for (const remote of change.remoteEdges) {
      const other = objectOf(remote.objectId);
      if (!other || !BOX_KINDS.has(other.type)) continue;
      writeAndRebuild(host, remote.objectId, {
        edgeCuts: mergedEdgeCuts(other.edgeCuts ?? [], remote.edges),
      });
    }
  } finally {
    if (own) commitPendingSnapshot();
  }
}

/** A round part's end cut, kept within what the radius and the other end's cut leave. */
export function clampRoundEdgeCut(
  cut: RoundEdgeCutChange,
  radius: number,
  length: number,
  others: readonly EdgeCut[],
): EdgeCut {
  const other = others.find((c) => c.edgeIndex !== cut.edgeIndex);
  const a = Math.min(Math.max(0, cut.faceADist), maxRoundEdgeFaceADist(cut.mode, radius));
  const b = Math.min(Math.max(0, cut.faceBDist), maxRoundEdgeFaceBDist(length, other?.faceBDist ?? 0));
  return { edgeIndex: cut.edgeIndex, mode: cut.mode, faceADist: a, faceBDist: b };
}

export function handleManipulatorRoundEdgeCutChange(host: CutWriteHost, change: RoundEdgeCutChange): void {
  const id = host.selectedMesh?.userData.objectId as string | undefined;
  const object = objectOf(id);
  if (!id || !object || (object.type !== 'cylinder' && object.type !== 'roundBoard')) return;
  const old = object.roundEdgeCuts ?? [];
  const cut = clampRoundEdgeCut(change, object.size.x / 2, object.size.z, old);
  const next = old.filter((c) => c.edgeIndex !== cut.edgeIndex).map((c) => ({ ...c }));
  if (cut.faceADist > 0 || cut.faceBDist > 0) next.push(cut);
  const own = beginStandaloneEdgeCutHistory();
  try {
    writeAndRebuild(host, id, { roundEdgeCuts: next });
    host.manipulator?.setRoundEdgeCutsRef(next);
  } finally {
    if (own) commitPendingSnapshot();
  }
}

const SLANT_KINDS: ReadonlySet<string> = new Set(['tube', 'steelProfile', 'waveBoard', 'wireMesh']);

export function handleManipulatorSlantCutChange(host: CutWriteHost, change: SlantCutChange): void {
  const id = host.selectedMesh?.userData.objectId as string | undefined;
  const object = objectOf(id);
  if (!id || !object || !SLANT_KINDS.has(object.type)) return;
  const next = (object.slantCuts ?? []).filter((c) => c.end !== change.end).map((c) => ({ ...c }));
  if (Math.abs(change.angleDeg) > EPSILON_DEG)
    next.push({ end: change.end, axis: change.axis, angleDeg: change.angleDeg });
  const own = beginStandaloneEdgeCutHistory();
  try {
    host.manipulator?.setSlantCutsRef(next);
    writeAndRebuild(host, id, { slantCuts: next });
    host.manipulator?.setSlantCutsRef(objectOf(id)?.slantCuts ?? next);
  } finally {
    if (own) commitPendingSnapshot();
  }
}
