// The part model text format (.dmesh): blocks of "Name {" ... "}" holding numbers per line.
// One reader for the built-in models, the importers and the user-part store.
import type { MeshFace, MeshMaterialRecord, Rgb, Vec3 } from '../document/recordTypes';

export interface DmeshData {
  /** Centimetres, model frame, y up. */
  vertices: Vec3[];
  faces: MeshFace[];
  /** Grams. */
  weight?: number;
  price?: number;
  /** Nominal size in metres. */
  size?: Vec3;
  color?: Rgb;
  specular?: number;
  /** Centimetres. */
  snapVertices?: Vec3[];
  /** The eight corners of the model's box, centimetres. */
  aabbVertices?: Vec3[];
  makerName?: string;
  brandName?: string;
  makerUrl?: string;
  remarks?: string;
  subPartsNames?: string[];
  /** Metres: where the model sits relative to the other models of its set. */
  offset?: Vec3;
  materials?: MeshMaterialRecord[];
  noOutline?: boolean;
}

export const DMESH_EMPTY_ERROR = 'parseDmesh: vertices または faces セクションが空です';

const KNOWN_BLOCKS = new Set([
  'Version',
  'Info',
  'Size',
  'Color',
  'Specular',
  'Vertex',
  'Face',
  'Snap',
  'AABB',
  'Maker',
  'Remarks',
  'SubParts',
  'Offset',
  'NumPerSet',
]);

function items(line: string): string[] {
  return line.split(/\s+/).filter((s) => s !== '');
}

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** A decimal number, or NaN: no hexadecimal, no "Infinity", no empty text. */
function decimal(text: string | undefined): number {
  return text !== undefined && DECIMAL.test(text) ? Number(text) : NaN;
}

function finiteNumbers(parts: string[]): number[] | null {
  const values = parts.map(decimal);
  return values.every(Number.isFinite) ? values : null;
}

function readVec3(line: string): Vec3 | null {
  const parts = items(line);
  if (parts.length < 3) return null;
  const v = finiteNumbers(parts.slice(0, 3));
  return v ? { x: v[0], y: v[1], z: v[2] } : null;
}

function readVec3List(lines: string[]): Vec3[] {
  const out: Vec3[] = [];
  for (const line of lines) {
    const v = readVec3(line);
    if (v) out.push(v);
  }
  return out;
}

function readFace(line: string): MeshFace | null {
  const parts = items(line);
  if (parts.length < 3) return null;
  const indices = parts.map((p) => parseInt(p, 10));
  return indices.some(Number.isNaN) ? null : { indices };
}

function readColor(lines: string[]): Rgb | undefined {
  for (const line of lines) {
    const parts = items(line);
    if (parts.length !== 4 && parts.length !== 5) continue;
    const v = finiteNumbers(parts.slice(parts.length - 4, parts.length - 1));
    if (v) return { r: v[0], g: v[1], b: v[2] };
  }
  return undefined;
}

function applyBlock(data: DmeshData, name: string, lines: string[]): void {
  const first = lines[0];
  switch (name) {
    case 'Info': {
      if (first === undefined) return;
      const [weight, price] = items(first).map(decimal);
      if (Number.isFinite(weight)) data.weight = weight;
      if (Number.isFinite(price)) data.price = price;
      return;
    }
    case 'Size': {
      const v = first === undefined ? null : readVec3(first);
      if (v) data.size = v;
      return;
    }
    case 'Color': {
      const c = readColor(lines);
      if (c) data.color = c;
      return;
    }
    case 'Specular': {
      const s = first === undefined ? NaN : decimal(items(first)[0]);
      if (Number.isFinite(s)) data.specular = s;
      return;
    }
    case 'Vertex':
      data.vertices.push(...readVec3List(lines));
      return;
    case 'Face':
      for (const line of lines) {
        const f = readFace(line);
        if (f) data.faces.push(f);
      }
      return;
    case 'Snap':
      data.snapVertices = readVec3List(lines);
      return;
    case 'AABB':
      data.aabbVertices = readVec3List(lines);
      return;
    case 'Maker': {
      if (first === undefined) return;
      const [makerName, brandName, makerUrl] = items(first);
      if (makerName !== undefined) data.makerName = makerName;
      if (brandName !== undefined) data.brandName = brandName;
      if (makerUrl !== undefined) data.makerUrl = makerUrl;
      return;
    }
    case 'Remarks':
      data.remarks = lines.join('\n');
      return;
    case 'SubParts':
      if (lines.length > 0) data.subPartsNames = [...lines];
      return;
    case 'Offset': {
      const v = first === undefined ? null : readVec3(first);
      if (v) data.offset = v;
      return;
    }
    default:
      // Version, NumPerSet: nothing to keep.
      return;
  }
}

/** Reads a part model text; throws when it yields no vertices or no faces. */
export function parseDmesh(text: string): DmeshData {
  const lines = text.replace(/^\uFEFF/, '').split(/\r?\n/);
  const data: DmeshData = { vertices: [], faces: [] };
  let i = 0;
  while (i < lines.length) {
    const line = lines[i].trim();
    i += 1;
    if (line === '' || !line.endsWith('{')) continue;
    const content: string[] = [];
    while (i < lines.length) {
      const inner = lines[i].trim();
      i += 1;
      if (inner === '}') break;
      if (inner !== '') content.push(inner);
    }
    const name = line.endsWith(' {') ? line.slice(0, -2) : '';
    if (KNOWN_BLOCKS.has(name)) applyBlock(data, name, content);
  }
  if (data.vertices.length === 0 || data.faces.length === 0) throw new Error(DMESH_EMPTY_ERROR);
  return data;
}
