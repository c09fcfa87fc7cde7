// Meshes and picture images as previous-generation design files hold them: vertex and face
// texts, the picture and boolean-mesh tables, and pictures re-coded the way this version stores them.
import { deflate } from 'pako';
import type { MeshFace, Vec3 } from '../../document/recordTypes';
import { bytesToBase64 } from '../base64';
import { MAX_PICTURE_BYTES, base64ToBytesOrNull, inflateRawCapped } from './legacyInflate';
import { Fields, child, children, int, num } from './legacyValues';

export interface LegacyMesh {
  vertices: Vec3[];
  faces: MeshFace[];
}

/** Points separated by "/"; incomplete points are skipped. */
export function meshVertices(text: string | undefined): Vec3[] {
  if (!text) return [];
  const out: Vec3[] = [];
  for (const part of text.split('/')) {
    const v = part.split(',').map(num);
    if (v.length === 3 && v.every(Number.isFinite)) out.push({ x: v[0], y: v[1], z: v[2] });
  }
  return out;
}

function faceOf(text: string, vertexCount: number): MeshFace | null {
  const fields = text.split('#');
  const indexText = fields[3];
  if (indexText === undefined) return null;
  const indices = indexText.split(',').map((p) => int(p));
  if (indices.length < 3 || indices.some((i) => i === null)) return null;
  const list = indices as number[];
  // An index outside the vertex list cannot be drawn.
  if (list.some((i) => i < 0 || i >= vertexCount)) return null;
  const face: MeshFace = { indices: list };
  const normalText = fields[5]?.trim();
  if (normalText && normalText !== 'null') {
    const parts = normalText.split('/');
    const normals = parts.map((p) => {
      const v = p.split(',').map(num);
      return v.length === 3 && v.every(Number.isFinite) ? { x: v[0], y: v[1], z: v[2] } : null;
    });
    if (normals.length === list.length && normals.every((n) => n !== null))
      face.vertexNormals = normals as Vec3[];
  }
  return face;
}

/** The vertices and the `FInfo` faces directly under `MeshFaceInfo` or `FaceInfoList`. */
export function readMesh(f: Fields): LegacyMesh {
  const vertices = meshVertices(f.text('MeshVertex'));
  const faces: MeshFace[] = [];
  for (const name of ['MeshFaceInfo', 'FaceInfoList']) {
    const list = f.element(name);
    if (!list) continue;
    for (const info of children(list, 'FInfo')) {
      const face = faceOf(info.textContent ?? '', vertices.length);
      if (face) faces.push(face);
    }
  }
  return { vertices, faces };
}

export const hasMesh = (mesh: LegacyMesh | undefined): mesh is LegacyMesh =>
  !!mesh && mesh.vertices.length > 0 && mesh.faces.length > 0;

export function readPictureTable(root: Element): Map<number, string> {
  const table = new Map<number, string>();
  for (const list of children(root, '_2xPictureImageInfos'))
    for (const el of children(list, '_2xPictureImageInfo')) {
      const f = new Fields(el);
      const id = f.int('ImageBase64ID');
      if (id !== null && !table.has(id)) table.set(id, f.trimmed('ImageBase64'));
    }
  return table;
}

export function readBooleanMeshTable(root: Element): Map<number, LegacyMesh> {
  const table = new Map<number, LegacyMesh>();
  const list = child(root, '_2xBooleanMeshInfo');
  if (!list) return table;
  for (const el of children(list, '_2xBooleanMeshInfo')) {
    const f = new Fields(el);
    const id = f.int('BooleanMeshInfoID');
    const mesh = readMesh(f);
    if (id !== null && hasMesh(mesh) && !table.has(id)) table.set(id, mesh);
  }
  return table;
}

/**
 * A picture's base64 of raw-deflated image bytes, as base64 of zlib-deflated bytes. Broken data
 * is left as it was; data that inflates past the cap keeps no image.
 */
export function recodePictureImage(text: string, cap = MAX_PICTURE_BYTES): string {
  if (!text) return '';
  const bytes = base64ToBytesOrNull(text);
  if (!bytes) return text;
  const inflated = inflateRawCapped(bytes, cap);
  if (inflated === 'overCap') return '';
  if (inflated === 'broken') return text;
  return bytesToBase64(deflate(inflated));
}
