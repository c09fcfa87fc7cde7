import type { Mesh } from 'three';
import type { ModelPlain } from '../../document/recordTypes';
import { modelFromPlain } from '../../document/modelFromPlain';

/** The object's own mesh, built through its class; null for a record no class takes. */
export function createMeshFromPlain(plain: ModelPlain): Mesh | null {
  return modelFromPlain(plain)?.createMesh() ?? null;
}
