import { BufferAttribute, BufferGeometry } from 'three';

/** Quarter turns of a content rotation in degrees, always 0..3. */
export const quarterTurns = (rotationDeg: number): number => ((Math.round(rotationDeg / 90) % 4) + 4) % 4;

/** A horizontal quad facing +y whose UVs are turned by quarter turns of rotationDeg. */
export function createContentQuadGeometry(width: number, height: number, rotationDeg = 0): BufferGeometry {
  const w = width / 2;
  const h = height / 2;
  const positions = [-w, 0, h, w, 0, h, w, 0, -h, -w, 0, -h];
  const uvs: Array<[number, number]> = [
    [0, 0],
    [1, 0],
    [1, 1],
    [0, 1],
  ];
  for (let k = quarterTurns(rotationDeg); k > 0; k -= 1)
    for (const uv of uvs) {
      const [u, v] = uv;
      uv[0] = 1 - v;
      uv[1] = u;
    }
  const g = new BufferGeometry();
  g.setAttribute('position', new BufferAttribute(new Float32Array(positions), 3));
  g.setAttribute('normal', new BufferAttribute(new Float32Array([0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0]), 3));
  g.setAttribute('uv', new BufferAttribute(new Float32Array(uvs.flat()), 2));
  g.setIndex([0, 1, 2, 0, 2, 3]);
  return g;
}

/** Pictures and text boards store their content rotation as quarter turns. */
export const contentRotationDeg = (quarterTurnCount: number): number =>
  Number.isFinite(quarterTurnCount) ? quarterTurnCount * 90 : 0;
