// Seeded parts for the drop benchmark: lumbers, boards (some bevelled) and round bars spread over a
// 3 m square at heights up to 1.2 m, some turned about the vertical, and the board that falls from
// 2 m over the middle; the same design on every run.
import { createBoard, createCylinder, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';

export const DROP_HEIGHT_M = 2;

export function makeDropWorkload(
  count: number,
  seed = 20261216,
): { falling: ModelPlain; parts: ModelPlain[] } {
  const random = mulberry32(seed + count);
  const parts: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const pick = random();
    const turn = random() < 0.3 ? random() * Math.PI : 0;
    const quaternion = { x: 0, y: Math.sin(turn / 2), z: 0, w: Math.cos(turn / 2) };
    const common = { id: `p${i}`, displayId: i + 1, quaternion };
    const at = (height: number) => ({
      x: random() * 3 - 1.5,
      y: height / 2 + random() * 1.2,
      z: random() * 3 - 1.5,
    });
    if (pick < 0.5) {
      const size = { x: 0.089, y: 0.038, z: 0.3 + random() * 0.9 };
      parts.push(createLumber({ ...common, size, position: at(size.y) }) as ModelPlain);
    } else if (pick < 0.85) {
      const size = { x: 0.2 + random() * 0.4, y: 0.018, z: 0.2 + random() * 0.4 };
      const edgeCuts =
        i % 3 === 0 ? [{ edgeIndex: 0, mode: 'chamfer45' as const, faceADist: 0.005, faceBDist: 0.005 }] : [];
      parts.push(createBoard({ ...common, size, position: at(size.y), edgeCuts }) as ModelPlain);
    } else {
      const size = { x: 0.04, y: 0.04, z: 0.3 + random() * 0.6 };
      parts.push(createCylinder({ ...common, size, position: at(size.y) }) as ModelPlain);
    }
  }
  const size = { x: 0.6, y: 0.018, z: 0.45 };
  const falling = createBoard({
    id: 'falling',
    size,
    position: { x: 0.05, y: DROP_HEIGHT_M + size.y / 2, z: -0.05 },
  }) as ModelPlain;
  return { falling, parts };
}
