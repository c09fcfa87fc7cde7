import { Mesh, type Object3D } from 'three';
import type { ModelPlain } from '../../document/recordTypes';
import { resolvePaint } from '../../materials/paintStore';
import { FontManager } from '../drawing/FontManager';
import { createPaintMaterial } from '../finishes';
import { buildExtrudeGeometry } from '../profiles';
import { buildExtrudeTextGeometry } from '../textShapes';
import { finishObjectMesh, opacityOf } from './common';

export function createExtrudeMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'extrude')
    throw new Error(`createExtrudeMesh: expected type='extrude', got '${plain.type}'`);
  const paint = resolvePaint(plain.defaultPaintId);
  const material = createPaintMaterial(paint, null, plain.color, false, opacityOf(plain));
  if (!paint) material.roughness = 0.55;
  if (plain.extrudeShape === 'text') {
    const result = buildExtrudeTextGeometry(
      plain.text || 'Text',
      plain.size,
      FontManager.getInstance().FontJP,
    );
    const mesh = new Mesh(result.geometry, material);
    if (result.isFallback) mesh.userData.isExtrudeTextFallback = true;
    else mesh.userData.textAspectRatio = result.aspectRatio;
    return finishObjectMesh(mesh, plain);
  }
  return finishObjectMesh(
    new Mesh(
      buildExtrudeGeometry(plain.extrudeShape, plain.size, plain.holeDiameter, plain.topDiameter),
      material,
    ),
    plain,
  );
}

/** Ids of the extruded texts drawn as boxes because no font had loaded: rebuild them once it has. */
export function findExtrudeTextFallbacks(meshes: Iterable<Object3D>): string[] {
  const ids: string[] = [];
  for (const m of meshes)
    if (m.userData.isExtrudeTextFallback && typeof m.userData.objectId === 'string')
      ids.push(m.userData.objectId);
  return ids;
}

/**
 * Rebuilds the extruded texts drawn as boxes once the Japanese font arrives. The viewport passes
 * its meshes and its rebuild; records are not touched, so no undo step is needed.
 */
export function rebuildExtrudeTextFallbacksOnFont(
  meshes: () => Iterable<Object3D>,
  rebuild: (id: string) => void,
): () => void {
  return FontManager.getInstance().onFontLoaded((which) => {
    if (which === 'JP') findExtrudeTextFallbacks(meshes()).forEach(rebuild);
  });
}
