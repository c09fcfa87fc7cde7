// Paints given to whole objects and to single faces of lumber and boards, one step each.
import type { FaceKey, FaceOverrides, ModelPatch } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from './editorStore';
import { useObjectStore } from './objectStore';
import { commitPendingSnapshot, saveSnapshot } from './snapshot';
import { engine } from './links';

/** A paint id, or none to take the paint off. */
export type PaintChoice = string | null | undefined;

const hasFacePaints = (type: string): boolean => type === 'lumber' || type === 'board';

function wholePatch(object: SceneModel, paintId: PaintChoice): ModelPatch | null {
  const next = paintId ?? undefined;
  const dropFaces = hasFacePaints(object.type) && object.faceOverrides !== undefined;
  if (object.defaultPaintId === next && !dropFaces) return null;
  const patch: ModelPatch = { defaultPaintId: next };
  if (dropFaces) patch.faceOverrides = undefined;
  return patch;
}

function facePatch(object: SceneModel, faceKey: FaceKey, paintId: PaintChoice): ModelPatch | null {
  if (!hasFacePaints(object.type)) return wholePatch(object, paintId);
  const faces: FaceOverrides = { ...object.faceOverrides };
  if (paintId) {
    if (faces[faceKey] === paintId) return null;
    faces[faceKey] = paintId;
  } else {
    if (!(faceKey in faces)) return null;
    delete faces[faceKey];
  }
  return { faceOverrides: Object.keys(faces).length > 0 ? faces : undefined };
}

/** Writes the patches of the objects that change, rebuilding their meshes, as one step. */
function paintInStep(changes: readonly (readonly [string, ModelPatch | null])[]): void {
  const real = changes.filter((c): c is readonly [string, ModelPatch] => c[1] !== null);
  if (real.length === 0) return;
  saveSnapshot();
  const store = useObjectStore.getState();
  for (const [id, patch] of real) {
    store.updateObject(id, patch);
    engine().rebuildMesh(id);
  }
  commitPendingSnapshot();
}

function objectById(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

export function applyPaintToSelected(paintId: PaintChoice): void {
  const wanted = new Set(useEditorStore.getState().selectedObjectIds);
  if (wanted.size === 0) return;
  const chosen = useObjectStore.getState().objects.filter((o) => wanted.has(o.id));
  paintInStep(chosen.map((o) => [o.id, wholePatch(o, paintId)] as const));
}

export function applyPaintToObject(id: string, paintId: PaintChoice): void {
  const object = objectById(id);
  if (!object) return;
  paintInStep([[id, wholePatch(object, paintId)]]);
}

export function applyPaintToFace(id: string, faceKey: FaceKey, paintId: PaintChoice): void {
  const object = objectById(id);
  if (!object) return;
  paintInStep([[id, facePatch(object, faceKey, paintId)]]);
}
