// Creased vertex normals for triangle soups whose shared corners carry bit-identical positions.
// Corners are grouped by exact position, never by a grid, so millimetre rounds stay smooth.

/** Normals for a non-indexed triangle list: a corner averages the face normals at its exact
 * position that lie within `angleDeg` of its own face normal. */
export function creasedNormals(positions: ArrayLike<number>, angleDeg: number): Float32Array {
  const cornerCount = Math.floor(positions.length / 3);
  const faceCount = Math.floor(cornerCount / 3);
  const faceNormals = new Float64Array(faceCount * 3);
  for (let f = 0; f < faceCount; f++) {
    const o = f * 9;
    const ax = positions[o],
      ay = positions[o + 1],
      az = positions[o + 2];
    const e1x = positions[o + 3] - ax,
      e1y = positions[o + 4] - ay,
      e1z = positions[o + 5] - az;
    const e2x = positions[o + 6] - ax,
      e2y = positions[o + 7] - ay,
      e2z = positions[o + 8] - az;
    const nx = e1y * e2z - e1z * e2y;
    const ny = e1z * e2x - e1x * e2z;
    const nz = e1x * e2y - e1y * e2x;
    const inv = 1 / (Math.sqrt(nx * nx + ny * ny + nz * nz) || 1);
    faceNormals[f * 3] = nx * inv;
    faceNormals[f * 3 + 1] = ny * inv;
    faceNormals[f * 3 + 2] = nz * inv;
  }

  const ids = positionIds(positions, faceCount * 3);
  const groups = ids.count;
  // Corners grouped by position id (counting sort).
  const start = new Int32Array(groups + 1);
  for (let c = 0; c < faceCount * 3; c++) start[ids.ids[c] + 1]++;
  for (let g = 0; g < groups; g++) start[g + 1] += start[g];
  const fill = start.slice(0, groups);
  const members = new Int32Array(faceCount * 3);
  for (let c = 0; c < faceCount * 3; c++) members[fill[ids.ids[c]]++] = c;

  const cosLimit = Math.cos((angleDeg * Math.PI) / 180) - 1e-9;
  const out = new Float32Array(cornerCount * 3);
  for (let c = 0; c < faceCount * 3; c++) {
    const f = (c / 3) | 0;
    const fx = faceNormals[f * 3],
      fy = faceNormals[f * 3 + 1],
      fz = faceNormals[f * 3 + 2];
    let sx = 0,
      sy = 0,
      sz = 0;
    const g = ids.ids[c];
    for (let m = start[g]; m < start[g + 1]; m++) {
      const of = ((members[m] / 3) | 0) * 3;
      const ox = faceNormals[of],
        oy = faceNormals[of + 1],
        oz = faceNormals[of + 2];
      if (ox * fx + oy * fy + oz * fz >= cosLimit) {
        sx += ox;
        sy += oy;
        sz += oz;
      }
    }
    const inv = 1 / (Math.sqrt(sx * sx + sy * sy + sz * sz) || 1);
    out[c * 3] = sx * inv;
    out[c * 3 + 1] = sy * inv;
    out[c * 3 + 2] = sz * inv;
  }
  return out;
}

/** One id per distinct exact position (open addressing over the float bit patterns). */
export function positionIds(positions: ArrayLike<number>, count: number): { ids: Int32Array; count: number } {
  const f32 = new Float32Array(count * 3);
  for (let i = 0; i < count * 3; i++) f32[i] = positions[i] === 0 ? 0 : positions[i]; // -0 and +0 are one place
  const bits = new Uint32Array(f32.buffer);
  let size = 1;
  while (size < count * 2) size <<= 1;
  const mask = size - 1;
  const table = new Int32Array(size).fill(-1);
  const firstCorner: number[] = [];
  const ids = new Int32Array(count);
  for (let c = 0; c < count; c++) {
    const bx = bits[c * 3],
      by = bits[c * 3 + 1],
      bz = bits[c * 3 + 2];
    let slot = (Math.imul(bx, 73856093) ^ Math.imul(by, 19349663) ^ Math.imul(bz, 83492791)) & mask;
    for (;;) {
      const id = table[slot];
      if (id < 0) {
        table[slot] = firstCorner.length;
        ids[c] = firstCorner.length;
        firstCorner.push(c);
        break;
      }
      const o = firstCorner[id] * 3;
      if (bits[o] === bx && bits[o + 1] === by && bits[o + 2] === bz) {
        ids[c] = id;
        break;
      }
      slot = (slot + 1) & mask;
    }
  }
  return { ids, count: firstCorner.length };
}
