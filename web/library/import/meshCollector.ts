// Gathers loaded three.js geometries into one part model record. Vertices that are not finite are
// left out and the triangles that use them (or an index past the vertices) are dropped, so one bad
// number cannot make the whole part's centre unusable. Everything is held in typed arrays until the
// record is asked for, which then makes each vertex and face object once, already centred and scaled.
import type { BufferAttribute, BufferGeometry, InterleavedBufferAttribute, Matrix4 } from 'three';
import type { MeshFace, Vec3 } from '../../document/recordTypes';
import { EMPTY_MESH_ERROR, isUsableCoordinate, MAX_MESH_TRIANGLES } from './limits';

type Attribute = BufferAttribute | InterleavedBufferAttribute;

/** How the record's vertices are written: times `scale`, and for z-up files turned to y up. */
export interface RecordScale {
  scale: number;
  zUp: boolean;
}

const AS_READ: RecordScale = { scale: 1, zUp: false };

/** The attribute's own array when its values can be read as they stand (not interleaved, not normalised). */
function plainArray(attribute: Attribute): ArrayLike<number> | null {
  const plain = attribute as BufferAttribute;
  return plain.isBufferAttribute && !plain.normalized ? plain.array : null;
}

/** A reader of one component that skips three.js's per-call checks for plain arrays. */
function componentReader(attribute: Attribute, component: number): (i: number) => number {
  const array = plainArray(attribute);
  if (array) {
    const size = (attribute as BufferAttribute).itemSize;
    return (i) => array[i * size + component];
  }
  if (component === 0) return (i) => attribute.getX(i);
  if (component === 1) return (i) => attribute.getY(i);
  return (i) => attribute.getZ(i);
}

function grown<T extends Float64Array | Int32Array | Uint8Array>(array: T, needed: number, make: (n: number) => T): T {
  if (needed <= array.length) return array;
  const next = make(Math.max(needed, array.length * 2));
  next.set(array);
  return next;
}

export class MeshCollector {
  geometries = 0;
  droppedTriangles = 0;
  private vertexCount = 0;
  private faceCount = 0;
  /** x, y, z of each kept vertex, after the geometry's matrix. */
  private positions = new Float64Array(0);
  /** Three record vertex numbers a face. */
  private corners = new Int32Array(0);
  /** u, v of each corner, for faces whose `hasUvs` is 1. */
  private uvs = new Float64Array(0);
  private hasUvs = new Uint8Array(0);
  /** The material index of faces from `firstFace` on, in the order the geometries came. */
  private materialRuns: { firstFace: number; materialIndex: number | undefined }[] = [];

  /** Appends a geometry's vertices (through the matrix when given) and its triangles. */
  add(geometry: BufferGeometry, matrix: Matrix4 | null, materialIndex?: number): void {
    const position = geometry.getAttribute('position') as Attribute | undefined;
    if (!position) return;
    this.geometries += 1;
    const count = position.count;
    const firstVertex = this.vertexCount;
    const local = new Int32Array(count);
    const e = matrix?.elements;
    const plain = plainArray(position);
    const stride = plain ? (position as BufferAttribute).itemSize : 0;
    const px = componentReader(position, 0);
    const py = componentReader(position, 1);
    const pz = componentReader(position, 2);
    this.positions = grown(this.positions, (firstVertex + count) * 3, (n) => new Float64Array(n));
    const positions = this.positions;
    let kept = firstVertex;
    for (let i = 0; i < count; i++) {
      let x = plain ? plain[i * stride] : px(i),
        y = plain ? plain[i * stride + 1] : py(i),
        z = plain ? plain[i * stride + 2] : pz(i);
      if (e) {
        const w = e[3] * x + e[7] * y + e[11] * z + e[15];
        const tx = (e[0] * x + e[4] * y + e[8] * z + e[12]) / w;
        const ty = (e[1] * x + e[5] * y + e[9] * z + e[13]) / w;
        z = (e[2] * x + e[6] * y + e[10] * z + e[14]) / w;
        x = tx;
        y = ty;
      }
      if (isUsableCoordinate(x) && isUsableCoordinate(y) && isUsableCoordinate(z)) {
        local[i] = kept;
        positions[kept * 3] = x;
        positions[kept * 3 + 1] = y;
        positions[kept * 3 + 2] = z;
        kept++;
      } else local[i] = -1;
    }
    this.vertexCount = kept;

    const uv = geometry.getAttribute('uv') as Attribute | undefined;
    const index = geometry.getIndex();
    const triangles = Math.floor((index ? index.count : count) / 3);
    if (this.faceCount + triangles > MAX_MESH_TRIANGLES)
      throw new Error(`meshImporter: the model has more than ${MAX_MESH_TRIANGLES.toLocaleString('en-US')} triangles`);
    const firstFace = this.faceCount;
    const end = firstFace + triangles;
    this.corners = grown(this.corners, end * 3, (n) => new Int32Array(n));
    if (uv) {
      this.uvs = grown(this.uvs, end * 6, (n) => new Float64Array(n));
      this.hasUvs = grown(this.hasUvs, end, (n) => new Uint8Array(n));
    }
    const corners = this.corners;
    const readIndex = index ? componentReader(index, 0) : null;
    // Unsigned integer arrays hold only whole numbers from 0 up: only the upper bound needs a look.
    const whole = index && (index.array instanceof Uint32Array || index.array instanceof Uint16Array || index.array instanceof Uint8Array) && !index.normalized;
    const indexArray = whole ? index.array : null;
    const corner = (k: number): number => {
      if (indexArray) {
        const i = indexArray[k];
        return i < count ? i : -1;
      }
      const i = readIndex ? readIndex(k) : k;
      return Number.isInteger(i) && i >= 0 && i < count ? i : -1;
    };
    const u = uv ? componentReader(uv, 0) : null;
    const v = uv ? componentReader(uv, 1) : null;
    let f = firstFace;
    for (let t = 0; t < triangles; t++) {
      const a = corner(t * 3),
        b = corner(t * 3 + 1),
        c = corner(t * 3 + 2);
      if (a < 0 || b < 0 || c < 0 || local[a] < 0 || local[b] < 0 || local[c] < 0) {
        this.droppedTriangles += 1;
        continue;
      }
      corners[f * 3] = local[a];
      corners[f * 3 + 1] = local[b];
      corners[f * 3 + 2] = local[c];
      if (u && v) {
        const uvs = this.uvs;
        const ua = u(a), va = v(a), ub = u(b), vb = v(b), uc = u(c), vc = v(c);
        const finite =
          Number.isFinite(ua) && Number.isFinite(va) && Number.isFinite(ub) && Number.isFinite(vb) && Number.isFinite(uc) && Number.isFinite(vc);
        this.hasUvs[f] = finite ? 1 : 0;
        if (finite) {
          const at = f * 6;
          uvs[at] = ua;
          uvs[at + 1] = va;
          uvs[at + 2] = ub;
          uvs[at + 3] = vb;
          uvs[at + 4] = uc;
          uvs[at + 5] = vc;
        }
      }
      f++;
    }
    this.faceCount = f;
    if (f > firstFace) {
      const last = this.materialRuns[this.materialRuns.length - 1];
      if (!last || last.materialIndex !== materialIndex) this.materialRuns.push({ firstFace, materialIndex });
    }
    if (f - firstFace < triangles) this.dropUnused(firstVertex, firstFace);
  }

  /**
   * After triangles were dropped, the vertices of this geometry that no kept triangle uses go too,
   * so that the corners of a dropped triangle do not widen the part's box.
   */
  private dropUnused(firstVertex: number, firstFace: number): void {
    const used = new Uint8Array(this.vertexCount - firstVertex);
    const corners = this.corners;
    for (let k = firstFace * 3; k < this.faceCount * 3; k++) used[corners[k] - firstVertex] = 1;
    const moved = new Int32Array(used.length);
    const positions = this.positions;
    let kept = firstVertex;
    for (let i = 0; i < used.length; i++) {
      if (!used[i]) continue;
      moved[i] = kept;
      const from = (firstVertex + i) * 3;
      positions[kept * 3] = positions[from];
      positions[kept * 3 + 1] = positions[from + 1];
      positions[kept * 3 + 2] = positions[from + 2];
      kept++;
    }
    this.vertexCount = kept;
    for (let k = firstFace * 3; k < this.faceCount * 3; k++) corners[k] = moved[corners[k] - firstVertex];
  }

  /**
   * The record: vertices moved so that their box centre is the origin (when it is not already),
   * then scaled (and turned) as asked, each vertex and face made once.
   */
  record({ scale: s, zUp }: RecordScale = AS_READ): { vertices: Vec3[]; faces: MeshFace[] } {
    const n = this.vertexCount;
    if (n === 0 || this.faceCount === 0) throw new Error(EMPTY_MESH_ERROR);
    const p = this.positions;
    let minX = Infinity, minY = Infinity, minZ = Infinity;
    let maxX = -Infinity, maxY = -Infinity, maxZ = -Infinity;
    for (let i = 0; i < n * 3; i += 3) {
      const x = p[i], y = p[i + 1], z = p[i + 2];
      if (x < minX) minX = x;
      if (y < minY) minY = y;
      if (z < minZ) minZ = z;
      if (x > maxX) maxX = x;
      if (y > maxY) maxY = y;
      if (z > maxZ) maxZ = z;
    }
    const cx = (minX + maxX) / 2,
      cy = (minY + maxY) / 2,
      cz = (minZ + maxZ) / 2;
    if (Math.abs(cx) > 1e-9 || Math.abs(cy) > 1e-9 || Math.abs(cz) > 1e-9) {
      for (let i = 0; i < n * 3; i += 3) {
        p[i] -= cx;
        p[i + 1] -= cy;
        p[i + 2] -= cz;
      }
    }
    // Centred first, then scaled: the same arithmetic as centring and converting one after the other.
    const vertices: Vec3[] = new Array<Vec3>(n);
    for (let i = 0; i < n; i++) {
      const x = p[i * 3], y = p[i * 3 + 1], z = p[i * 3 + 2];
      vertices[i] = zUp ? { x: x * s, y: z * s, z: 0 - y * s } : { x: x * s, y: y * s, z: z * s };
    }
    const faces: MeshFace[] = new Array<MeshFace>(this.faceCount);
    const c = this.corners;
    const uv = this.uvs;
    const hasUvs = this.hasUvs;
    const runs = this.materialRuns;
    for (let r = 0; r < runs.length; r++) {
      const { firstFace, materialIndex } = runs[r];
      const end = r + 1 < runs.length ? runs[r + 1].firstFace : this.faceCount;
      for (let f = firstFace; f < end; f++) {
        const face: MeshFace = { indices: [c[f * 3], c[f * 3 + 1], c[f * 3 + 2]] };
        if (hasUvs[f]) {
          const at = f * 6;
          face.uvs = [
            { u: uv[at], v: uv[at + 1] },
            { u: uv[at + 2], v: uv[at + 3] },
            { u: uv[at + 4], v: uv[at + 5] },
          ];
        }
        if (materialIndex !== undefined) face.materialIndex = materialIndex;
        faces[f] = face;
      }
    }
    return { vertices, faces };
  }
}
