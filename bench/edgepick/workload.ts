// Seeded boards for the edge pick benchmark: boards of assorted sizes on a 4 m square, a third of
// them turned about the vertical, every fourth with a bevelled edge, every fifth raised on the
// others; the same design on every run.
import { createBoard } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';

export function makeBoards(count: number, seed = 20261216): ModelPlain[] {
  const random = mulberry32(seed + count);
  const side = Math.ceil(Math.sqrt(count));
  const out: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const size = { x: 0.08 + random() * 0.06, y: 0.012 + random() * 0.02, z: 0.1 + random() * 0.05 };
    const x = ((i % side) / side - 0.5) * 4;
    const z = (Math.floor(i / side) / side - 0.5) * 4;
    const y = size.y / 2 + (i % 5 === 4 ? 0.05 : 0);
    const turn = i % 3 === 0 ? (random() - 0.5) * Math.PI : 0;
    out.push(
      createBoard({
        id: `b${i}`,
        displayId: i + 1,
        size,
        position: { x, y, z },
        quaternion: { x: 0, y: Math.sin(turn / 2), z: 0, w: Math.cos(turn / 2) },
        edgeCuts:
          i % 4 === 0 ? [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.004, faceBDist: 0.004 }] : [],
      }) as ModelPlain,
    );
  }
  return out;
}
