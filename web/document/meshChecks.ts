// Mesh lists and materials read from files (design files, the user's part files) made into what
// the mesh builder can take: it throws on a broken material, vertex, face or corner coordinates.
import type { MeshFace, MeshMaterialRecord, Rgb, Vec3 } from './recordTypes';

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

export const isVec3 = (v: unknown): v is Vec3 =>
  isRecord(v) && Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z);

export const isRgb = (v: unknown): v is Rgb =>
  isRecord(v) && Number.isFinite(v.r) && Number.isFinite(v.g) && Number.isFinite(v.b);

const isUvList = (v: unknown, corners: number): boolean => {
  if (!Array.isArray(v) || v.length !== corners) return false;
  for (let k = 0; k < corners; k++) {
    const uv: unknown = v[k];
    if (!isRecord(uv) || !Number.isFinite(uv.u) || !Number.isFinite(uv.v)) return false;
  }
  return true;
};

const PLAIN_MATERIAL_COLOR: Rgb = { r: 0.5, g: 0.5, b: 0.5 };
const TEXTURE_KEYS = ['baseColorTextureDataUrl', 'normalMapDataUrl', 'metallicRoughnessMapDataUrl'] as const;
const MATERIAL_NUMBERS = ['metallic', 'roughness', 'opacity', 'alphaCutoff'] as const;

const isImageDataUrl = (v: unknown): boolean => typeof v === 'string' && v.startsWith('data:image/');

/** Every field the builder reads is absent or of its type. */
function isSoundMaterial(raw: Record<string, unknown>): boolean {
  if (!isRgb(raw.baseColor)) return false;
  if (raw.name !== undefined && typeof raw.name !== 'string') return false;
  if (raw.doubleSided !== undefined && typeof raw.doubleSided !== 'boolean') return false;
  if (raw.alphaMode !== undefined && raw.alphaMode !== 'BLEND' && raw.alphaMode !== 'MASK') return false;
  for (const key of MATERIAL_NUMBERS) if (raw[key] !== undefined && !Number.isFinite(raw[key])) return false;
  for (const key of TEXTURE_KEYS) if (raw[key] !== undefined && !isImageDataUrl(raw[key])) return false;
  return true;
}

/**
 * A material as the mesh builder can take it. A sound entry is handed back as it is (a design
 * file then saves as it was read); a broken entry becomes a plain one, so that face material
 * indices keep their meaning; a texture is taken only as an image data URL, so that a file
 * cannot make the program fetch an address of its choosing.
 */
export function usableMaterial(raw: unknown): MeshMaterialRecord {
  if (!isRecord(raw) || !isRgb(raw.baseColor)) return { baseColor: { ...PLAIN_MATERIAL_COLOR }, doubleSided: false };
  if (isSoundMaterial(raw)) return raw as unknown as MeshMaterialRecord;
  const { r, g, b } = raw.baseColor;
  const material: MeshMaterialRecord = { baseColor: { r, g, b }, doubleSided: raw.doubleSided === true };
  if (typeof raw.name === 'string') material.name = raw.name;
  for (const key of MATERIAL_NUMBERS) if (Number.isFinite(raw[key])) material[key] = raw[key] as number;
  if (raw.alphaMode === 'BLEND' || raw.alphaMode === 'MASK') material.alphaMode = raw.alphaMode;
  for (const key of TEXTURE_KEYS) {
    const url = raw[key];
    if (isImageDataUrl(url)) material[key] = url as string;
  }
  return material;
}

/**
 * The vertices and faces as the mesh builder can take them. Faces that are not lists of indices
 * go, a bad vertex is replaced by a good one (so indices keep their meaning and the box stays the
 * same) and the faces using it go; indices past the end stay, as the builder skips those
 * triangles itself. Texture coordinates that are not one pair per corner go with the face kept.
 * Without one good vertex nothing is left. Lists that need nothing are handed back as they are.
 */
export function usableMeshLists(
  vertices: readonly unknown[],
  faces: readonly unknown[],
): { vertices: Vec3[]; faces: MeshFace[] } {
  const count = vertices.length;
  // One pass over each list in plain loops: start-up reads every part file with these checks.
  let firstGood: Vec3 | undefined;
  let bad: Uint8Array | null = null;
  for (let i = 0; i < count; i++) {
    const v = vertices[i];
    if (isVec3(v)) firstGood ??= v;
    else (bad ??= new Uint8Array(count))[i] = 1;
  }
  if (!firstGood) return { vertices: [], faces: [] };
  // The face as it stands, the face without its texture coordinates, or none.
  const FACE_BAD = 0;
  const FACE_OK = 1;
  const FACE_WITHOUT_UVS = 2;
  const faceVerdict = (f: unknown): number => {
    if (!isRecord(f) || !Array.isArray(f.indices)) return FACE_BAD;
    const indices = f.indices as unknown[];
    if (indices.length < 3) return FACE_BAD;
    for (let k = 0; k < indices.length; k++) {
      const i = indices[k];
      if (!Number.isInteger(i) || (i as number) < 0 || (bad !== null && bad[i as number] === 1)) return FACE_BAD;
    }
    return f.uvs === undefined || isUvList(f.uvs, indices.length) ? FACE_OK : FACE_WITHOUT_UVS;
  };
  let keptFaces: MeshFace[] | null = null;
  for (let n = 0; n < faces.length; n++) {
    const verdict = faceVerdict(faces[n]);
    if (verdict !== FACE_OK && !keptFaces) keptFaces = faces.slice(0, n) as MeshFace[];
    if (verdict === FACE_WITHOUT_UVS) {
      const { uvs: _dropped, ...face } = faces[n] as MeshFace;
      keptFaces!.push(face);
    } else if (verdict === FACE_OK && keptFaces) keptFaces.push(faces[n] as MeshFace);
  }
  const shownFaces = keptFaces ?? (faces as MeshFace[]);
  const good = firstGood;
  const keptVertices = (bad ? vertices.map((v, i) => (bad[i] === 1 ? { ...good } : v)) : vertices) as Vec3[];
  return { vertices: keptVertices, faces: shownFaces };
}
