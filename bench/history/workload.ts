// Seeded design of part records for the history benchmark: the same document on every run.
import type { EdgeCut, ModelPlain } from '../../web/document/recordTypes';
import { createBoard, createCylinder, createLumber } from '../../web/document/records';
import { mulberry32 } from '../../web/geometry/textures';

function uuid(random: () => number): string {
  const hex = (n: number) => Array.from({ length: n }, () => Math.floor(random() * 16).toString(16)).join('');
  return `${hex(8)}-${hex(4)}-4${hex(3)}-a${hex(3)}-${hex(12)}`;
}

/** `count` lumbers, boards and cylinders spread over a 20 m square, some with cuts, numbered 1.. */
export function makeWorkload(count: number, seed = 20261215): ModelPlain[] {
  const random = mulberry32(seed);
  const records: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const pick = random();
    const position = { x: random() * 20 - 10, y: random() * 2, z: random() * 20 - 10 };
    const common = { id: uuid(random), position, displayId: i + 1 };
    if (pick < 0.6) {
      const size = { x: 0.089, y: 0.038, z: 0.5 + random() * 3 };
      const cut: EdgeCut = { edgeIndex: 8, mode: 'chamfer45', faceADist: 0.005, faceBDist: 0.005 };
      records.push(createLumber(random() < 0.3 ? { ...common, size, edgeCuts: [cut] } : { ...common, size }));
    } else if (pick < 0.9) {
      records.push(
        createBoard({
          ...common,
          size: { x: 0.1 + random() * 0.8, y: 0.012, z: 0.3 + random() * 1.5 },
          partName: `Panel ${i}`,
        }),
      );
    } else {
      records.push(createCylinder({ ...common, size: { x: 0.03, y: 0.03, z: 0.2 + random() } }));
    }
  }
  return records;
}
