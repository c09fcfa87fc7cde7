import {
  BufferAttribute,
  BufferGeometry,
  BufferGeometryLoader,
  Color,
  DoubleSide,
  Mesh,
  MeshStandardMaterial,
  NoColorSpace,
  SRGBColorSpace,
  TextureLoader,
  type Material,
  type Texture,
} from 'three';
import type {
  BooleanPlain,
  MeshFace,
  MeshMaterialRecord,
  MergedPlain,
  ModelPlain,
  Vec3,
} from '../../document/recordTypes';
import { resolvePaint } from '../../materials/paintStore';
import { creasedNormals } from '../crease';
import { createPaintMaterial } from '../finishes';
import { getBitmapTexture, getWoodPbrTextures, type WoodPbrTextures } from '../textures';
import { finishObjectMesh, opacityOf, withOpacity } from './common';

const CM = 0.01;

/** The two coordinates across the triangle's dominant normal axis, written at `at` of `out`. */
function triangleAxisUVs(p: Float32Array, at: number, out: Float32Array, uvAt: number): void {
  const e1x = p[at + 3] - p[at],
    e1y = p[at + 4] - p[at + 1],
    e1z = p[at + 5] - p[at + 2];
  const e2x = p[at + 6] - p[at],
    e2y = p[at + 7] - p[at + 1],
    e2z = p[at + 8] - p[at + 2];
  const nx = Math.abs(e1y * e2z - e1z * e2y),
    ny = Math.abs(e1z * e2x - e1x * e2z),
    nz = Math.abs(e1x * e2y - e1y * e2x);
  for (let k = 0; k < 3; k++) {
    const x = p[at + k * 3],
      y = p[at + k * 3 + 1],
      z = p[at + k * 3 + 2];
    const o = uvAt + k * 2;
    const useX = !(nx >= ny && nx >= nz);
    out[o] = useX ? x : z;
    out[o + 1] = useX && ny >= nz ? z : y;
  }
}

/**
 * Fans every face into triangles, bin by material, with UVs by the rules of part models. Counts
 * first and writes into arrays of the final size, so a million-triangle part costs no more than
 * its buffers.
 */
export function fanFaces(
  vertices: readonly Vec3[],
  faces: readonly MeshFace[],
  scale: number,
  binCount: number,
): { geometry: BufferGeometry; bins: number[] } {
  const binTotal = Math.max(1, binCount);
  const binOf = (face: MeshFace) =>
    typeof face.materialIndex === 'number' && face.materialIndex >= 0 && face.materialIndex < binCount
      ? face.materialIndex
      : 0;
  const drawable = (face: MeshFace, k: number) =>
    vertices[face.indices[0]] !== undefined &&
    vertices[face.indices[k]] !== undefined &&
    vertices[face.indices[k + 1]] !== undefined;
  const counts = new Array<number>(binTotal).fill(0);
  let hasFaceUVs = false;
  for (const face of faces) {
    if (!face.indices || face.indices.length < 3) continue;
    if (face.uvs && face.uvs.length === face.indices.length) hasFaceUVs = true;
    const bin = binOf(face);
    for (let k = 1; k + 1 < face.indices.length; k++) if (drawable(face, k)) counts[bin] += 1;
  }
  const next = new Array<number>(binTotal);
  let total = 0;
  for (let b = 0; b < binTotal; b++) {
    next[b] = total;
    total += counts[b];
  }
  const positions = new Float32Array(total * 9);
  const uvs = new Float32Array(total * 6);
  for (const face of faces) {
    if (!face.indices || face.indices.length < 3) continue;
    const bin = binOf(face);
    const faceUVs = face.uvs && face.uvs.length === face.indices.length ? face.uvs : null;
    for (let k = 1; k + 1 < face.indices.length; k++) {
      if (!drawable(face, k)) continue;
      const triangle = next[bin]++;
      const at = triangle * 9,
        uvAt = triangle * 6;
      const corners = [0, k, k + 1];
      for (let c = 0; c < 3; c++) {
        const v = vertices[face.indices[corners[c]]];
        positions[at + c * 3] = v.x * scale;
        positions[at + c * 3 + 1] = v.y * scale;
        positions[at + c * 3 + 2] = v.z * scale;
        if (faceUVs) {
          uvs[uvAt + c * 2] = faceUVs[corners[c]].u;
          uvs[uvAt + c * 2 + 1] = faceUVs[corners[c]].v;
        }
      }
      if (!faceUVs && !hasFaceUVs) triangleAxisUVs(positions, at, uvs, uvAt);
    }
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(positions, 3));
  geometry.setAttribute('uv', new BufferAttribute(uvs, 2));
  return { geometry, bins: counts.map((c) => c * 3) };
}

function setNormals(geometry: BufferGeometry, creaseDeg: number): void {
  const pos = geometry.getAttribute('position');
  if (pos.count > 0)
    geometry.setAttribute('normal', new BufferAttribute(creasedNormals(pos.array, creaseDeg), 3));
  else geometry.computeVertexNormals();
}

function dataUrlTexture(url: string, colorSpace: typeof SRGBColorSpace | typeof NoColorSpace): Texture {
  const t = new TextureLoader().load(url, undefined, undefined, (err) =>
    console.warn('[meshFactory] テクスチャ画像のロードに失敗:', err),
  );
  t.flipY = false;
  t.colorSpace = colorSpace;
  return t;
}

export function importedMaterial(record: MeshMaterialRecord): MeshStandardMaterial {
  const m = new MeshStandardMaterial({
    name: record.name ?? '',
    color: new Color().setRGB(record.baseColor.r, record.baseColor.g, record.baseColor.b, SRGBColorSpace),
    metalness: record.metallic ?? 0,
    roughness: record.roughness ?? 1,
    side: record.doubleSided ? DoubleSide : undefined,
  });
  if (record.alphaMode === 'MASK') m.alphaTest = record.alphaCutoff ?? 0.5;
  if (record.alphaMode === 'BLEND') {
    m.transparent = true;
    m.depthWrite = false;
    if (record.opacity !== undefined) m.opacity = record.opacity;
  }
  if (typeof document !== 'undefined') {
    if (record.baseColorTextureDataUrl)
      m.map = dataUrlTexture(record.baseColorTextureDataUrl, SRGBColorSpace);
    if (record.normalMapDataUrl) m.normalMap = dataUrlTexture(record.normalMapDataUrl, NoColorSpace);
    if (record.metallicRoughnessMapDataUrl) {
      m.metalnessMap = dataUrlTexture(record.metallicRoughnessMapDataUrl, NoColorSpace);
      m.roughnessMap = m.metalnessMap;
    }
  }
  return m;
}

export function createPolygonMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'polygon')
    throw new Error(`createPolygonMesh: expected type='polygon', got '${plain.type}'`);
  const records = plain.materials ?? [];
  const useMaterials = records.length > 0;
  const { geometry, bins } = fanFaces(
    plain.vertices ?? [],
    plain.faces ?? [],
    CM,
    useMaterials ? records.length : 1,
  );
  setNormals(geometry, 35);
  const paint = resolvePaint(plain.defaultPaintId);
  let material: Material | Material[];
  if (paint) material = createPaintMaterial(paint, null, plain.color, false, opacityOf(plain));
  else if (useMaterials) material = records.map((r) => withOpacity(importedMaterial(r), opacityOf(plain)));
  else
    material = withOpacity(
      new MeshStandardMaterial({
        color: new Color().setRGB(plain.color.r, plain.color.g, plain.color.b, SRGBColorSpace),
        roughness: 0.7,
        metalness: 0,
      }),
      opacityOf(plain),
    );
  if (useMaterials) {
    let start = 0;
    bins.forEach((count, i) => {
      if (count > 0) geometry.addGroup(start, count, Array.isArray(material) ? i : 0);
      start += count;
    });
  }
  const mesh = new Mesh(geometry, material);
  if (plain.noOutline) mesh.userData.skipOutline = true;
  return finishObjectMesh(mesh, plain);
}

/** Per-triangle projection onto the bounding box side its normal faces, in 0..1. */
export function boxProjectedUVs(geometry: BufferGeometry): void {
  geometry.computeBoundingBox();
  const box = geometry.boundingBox!;
  const pos = geometry.getAttribute('position');
  const d = [box.max.x - box.min.x || 1, box.max.y - box.min.y || 1, box.max.z - box.min.z || 1];
  const uv = new Float32Array(pos.count * 2);
  for (let t = 0; t + 2 < pos.count; t += 3) {
    const p = [0, 1, 2].map((k) => [pos.getX(t + k), pos.getY(t + k), pos.getZ(t + k)]);
    const e1 = [p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]],
      e2 = [p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]];
    const n = [
      Math.abs(e1[1] * e2[2] - e1[2] * e2[1]),
      Math.abs(e1[2] * e2[0] - e1[0] * e2[2]),
      Math.abs(e1[0] * e2[1] - e1[1] * e2[0]),
    ];
    for (let k = 0; k < 3; k++) {
      const [x, y, z] = p[k];
      let u: number, v: number;
      if (n[1] >= n[0] && n[1] >= n[2]) [u, v] = [(x - box.min.x) / d[0], (z - box.min.z) / d[2]];
      else if (n[0] >= n[2]) [u, v] = [(y - box.min.y) / d[1], (z - box.min.z) / d[2]];
      else [u, v] = [(x - box.min.x) / d[0], (y - box.min.y) / d[1]];
      uv[(t + k) * 2] = u;
      uv[(t + k) * 2 + 1] = v;
    }
  }
  geometry.setAttribute('uv', new BufferAttribute(uv, 2));
}

function solidMaterial(
  plain: BooleanPlain | MergedPlain,
  geometry: BufferGeometry,
  alwaysTextured: boolean,
): MeshStandardMaterial {
  const paint = resolvePaint(plain.defaultPaintId);
  let texture: Texture | null = null;
  let pbr: WoodPbrTextures | null = null;
  if (plain.textureId > 0 && geometry.getAttribute('position').count > 0) {
    boxProjectedUVs(geometry);
    pbr = getWoodPbrTextures(plain.textureId, 1, 1);
    if (pbr) {
      const sx = Math.max(0.01, plain.size.x),
        sz = Math.max(0.01, plain.size.z);
      for (const t of [pbr.map, pbr.normalMap, pbr.roughnessMap])
        t.repeat.set(sz / pbr.physicalSize.long, sx / pbr.physicalSize.short);
      texture = pbr.map;
    } else texture = getBitmapTexture(plain.textureId, 1, 1);
  }
  const m = createPaintMaterial(
    paint,
    texture,
    plain.color,
    alwaysTextured || !!texture,
    opacityOf(plain),
    pbr,
  );
  if (!paint && pbr) m.roughness = 1;
  return m;
}

export function createBooleanMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'boolean')
    throw new Error(`createBooleanMesh: expected type='boolean', got '${plain.type}'`);
  const { geometry } = fanFaces(plain.vertices ?? [], plain.faces ?? [], 1, 1);
  setNormals(geometry, 30);
  return finishObjectMesh(new Mesh(geometry, solidMaterial(plain, geometry, false)), plain);
}

export function createMergedMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'merged')
    throw new Error(`createMergedMesh: expected type='merged', got '${plain.type}'`);
  let geometry = new BufferGeometry();
  const json = plain.mergedGeometry?.meshGeometry;
  if (json) {
    try {
      geometry = new BufferGeometryLoader().parse(json as never);
    } catch (err) {
      console.warn('[meshFactory] merged geometry unreadable:', err);
    }
  }
  if (geometry.index) {
    const plainGeometry = geometry.toNonIndexed();
    geometry.dispose();
    geometry = plainGeometry;
  }
  if (!geometry.getAttribute('normal') && geometry.getAttribute('position')) geometry.computeVertexNormals();
  if (!geometry.getAttribute('position'))
    geometry.setAttribute('position', new BufferAttribute(new Float32Array(0), 3));
  if (geometry.getAttribute('position').count > 0 && plain.textureId <= 0) boxProjectedUVs(geometry);
  return finishObjectMesh(new Mesh(geometry, solidMaterial(plain, geometry, true)), plain);
}
