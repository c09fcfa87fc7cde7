// Seeded parts for the snapping benchmark: lumber (some with rounded edges), boards, tubes,
// screws and built-in part models, spread over a 10 m square; the same design on every run.
import type { ModelPlain } from '../../web/document/recordTypes';
import {
  createBoard,
  createLumber,
  createPolygonObject,
  createScrew,
  createTube,
} from '../../web/document/records';
import { mulberry32 } from '../../web/geometry/textures';
import { dmeshAssets } from '../../web/library/dmeshAssets';

export function makeSnapWorkload(count: number, seed = 20261216): ModelPlain[] {
  const random = mulberry32(seed);
  const models = [...dmeshAssets().entries()].slice(0, 12);
  const out: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const pick = random();
    const position = { x: random() * 10 - 5, y: random() * 1.5, z: random() * 10 - 5 };
    const common = { id: `p${i}`, position, displayId: i + 1 };
    if (pick < 0.35)
      out.push(createLumber({ ...common, size: { x: 0.089, y: 0.038, z: 0.5 + random() * 2 } }));
    else if (pick < 0.5)
      out.push(
        createLumber({
          ...common,
          size: { x: 0.089, y: 0.089, z: 0.5 + random() * 2 },
          edgeCuts: [{ edgeIndex: 8, mode: 'round', faceADist: 0.01, faceBDist: 0.01 }],
        }),
      );
    else if (pick < 0.7)
      out.push(createBoard({ ...common, size: { x: 0.3 + random() * 0.6, y: 0.012, z: 0.3 + random() } }));
    else if (pick < 0.8) out.push(createTube({ ...common, size: { x: 0.03, y: 0.03, z: 0.5 + random() } }));
    else if (pick < 0.9) out.push(createScrew(common));
    else {
      const [name, data] = models[Math.floor(random() * models.length)];
      out.push(
        createPolygonObject(name, data.vertices, data.faces, {
          ...common,
          size: data.size ?? { x: 0.1, y: 0.1, z: 0.1 },
        }),
      );
    }
  }
  return out;
}
