// Gathers loaded three.js geometries into one part model record. Vertices that are not finite are
// left out and the triangles that use them (or an index past the vertices) are dropped, so one bad
// number cannot make the whole part's centre unusable.
import type { BufferAttribute, BufferGeometry, InterleavedBufferAttribute, Matrix4 } from 'three';
import type { MeshFace, Vec3 } from '../../document/recordTypes';
import { EMPTY_MESH_ERROR, isUsableCoordinate, MAX_MESH_TRIANGLES } from './limits';

type Attribute = BufferAttribute | InterleavedBufferAttribute;

export class MeshCollector {
  readonly vertices: Vec3[] = [];
  readonly faces: MeshFace[] = [];
  geometries = 0;
  droppedTriangles = 0;

  /** Appends a geometry's vertices (through the matrix when given) and its triangles. */
  add(geometry: BufferGeometry, matrix: Matrix4 | null, materialIndex?: number): void {
    const position = geometry.getAttribute('position') as Attribute | undefined;
    if (!position) return;
    this.geometries += 1;
    const count = position.count;
    const firstVertex = this.vertices.length;
    const local = new Int32Array(count);
    const e = matrix?.elements;
    for (let i = 0; i < count; i++) {
      let x = position.getX(i),
        y = position.getY(i),
        z = position.getZ(i);
      if (e) {
        const w = e[3] * x + e[7] * y + e[11] * z + e[15];
        const tx = (e[0] * x + e[4] * y + e[8] * z + e[12]) / w;
        const ty = (e[1] * x + e[5] * y + e[9] * z + e[13]) / w;
        z = (e[2] * x + e[6] * y + e[10] * z + e[14]) / w;
        x = tx;
        y = ty;
      }
      if (isUsableCoordinate(x) && isUsableCoordinate(y) && isUsableCoordinate(z)) {
        local[i] = this.vertices.length;
        this.vertices.push({ x, y, z });
      } else local[i] = -1;
    }
    const uv = geometry.getAttribute('uv') as Attribute | undefined;
    const index = geometry.getIndex();
    const triangles = Math.floor((index ? index.count : count) / 3);
    if (this.faces.length + triangles > MAX_MESH_TRIANGLES)
      throw new Error(`meshImporter: the model has more than ${MAX_MESH_TRIANGLES.toLocaleString('en-US')} triangles`);
    const firstFace = this.faces.length;
    const corner = (k: number): number => {
      const i = index ? index.getX(k) : k;
      return Number.isInteger(i) && i >= 0 && i < count ? i : -1;
    };
    for (let t = 0; t < triangles; t++) {
      const a = corner(t * 3),
        b = corner(t * 3 + 1),
        c = corner(t * 3 + 2);
      if (a < 0 || b < 0 || c < 0 || local[a] < 0 || local[b] < 0 || local[c] < 0) {
        this.droppedTriangles += 1;
        continue;
      }
      const face: MeshFace = { indices: [local[a], local[b], local[c]] };
      if (uv) {
        const uvs = [a, b, c].map((i) => ({ u: uv.getX(i), v: uv.getY(i) }));
        if (uvs.every((p) => Number.isFinite(p.u) && Number.isFinite(p.v))) face.uvs = uvs;
      }
      if (materialIndex !== undefined) face.materialIndex = materialIndex;
      this.faces.push(face);
    }
    if (this.faces.length - firstFace < triangles) this.dropUnused(firstVertex, firstFace);
  }

  /**
   * After triangles were dropped, the vertices of this geometry that no kept triangle uses go too,
   * so that the corners of a dropped triangle do not widen the part's box.
   */
  private dropUnused(firstVertex: number, firstFace: number): void {
    const used = new Uint8Array(this.vertices.length - firstVertex);
    for (let f = firstFace; f < this.faces.length; f++) for (const i of this.faces[f].indices) used[i - firstVertex] = 1;
    const moved = new Int32Array(used.length);
    let kept = firstVertex;
    for (let i = 0; i < used.length; i++) {
      if (!used[i]) continue;
      moved[i] = kept;
      this.vertices[kept++] = this.vertices[firstVertex + i];
    }
    this.vertices.length = kept;
    for (let f = firstFace; f < this.faces.length; f++) {
      const indices = this.faces[f].indices;
      for (let k = 0; k < indices.length; k++) indices[k] = moved[indices[k] - firstVertex];
    }
  }

  /** The vertices moved so that their box centre is the origin (when it is not already). */
  centred(): { vertices: Vec3[]; faces: MeshFace[] } {
    if (this.vertices.length === 0 || this.faces.length === 0) throw new Error(EMPTY_MESH_ERROR);
    let minX = Infinity, minY = Infinity, minZ = Infinity;
    let maxX = -Infinity, maxY = -Infinity, maxZ = -Infinity;
    for (const v of this.vertices) {
      if (v.x < minX) minX = v.x;
      if (v.y < minY) minY = v.y;
      if (v.z < minZ) minZ = v.z;
      if (v.x > maxX) maxX = v.x;
      if (v.y > maxY) maxY = v.y;
      if (v.z > maxZ) maxZ = v.z;
    }
    const cx = (minX + maxX) / 2,
      cy = (minY + maxY) / 2,
      cz = (minZ + maxZ) / 2;
    if (Math.abs(cx) > 1e-9 || Math.abs(cy) > 1e-9 || Math.abs(cz) > 1e-9) {
      for (const v of this.vertices) {
        v.x -= cx;
        v.y -= cy;
        v.z -= cz;
      }
    }
    return { vertices: this.vertices, faces: this.faces };
  }
}
