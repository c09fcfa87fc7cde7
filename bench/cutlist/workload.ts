// Seeded part lists for the cut-list benchmark: the same designs on every run.
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import type { SceneModel } from '../../web/document/SceneModel';
import { mulberry32 } from '../../web/geometry/textures';

export type Corpus = 'furniture' | 'uniform' | 'manySmall' | 'fewLarge' | 'mitred';
export const CORPORA: readonly Corpus[] = ['furniture', 'uniform', 'manySmall', 'fewLarge', 'mitred'];

const BAR = { x: 0.038, y: 0.089, z: 1.82 };
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };

function lumber(i: number, length: number, cutAngles?: number[]): ModelPlain {
  return createLumber({
    id: `l${i}`,
    name: '2x4',
    displayId: i + 1,
    partName: `Rail ${i}`,
    size: { x: BAR.x, y: BAR.y, z: length },
    legacyStandardSize: BAR,
    ...(cutAngles ? { cutAngles } : {}),
  });
}

function board(i: number, width: number, length: number): ModelPlain {
  return createBoard({
    id: `b${i}`,
    name: 'ply',
    displayId: i + 1,
    partName: `Panel ${i}`,
    size: { x: width, y: SHEET.y, z: length },
    legacyStandardSize: SHEET,
  });
}

const mm = (random: () => number, lo: number, hi: number) =>
  Math.round((lo + random() * (hi - lo)) * 1000) / 1000;

/** `count` parts of one corpus, half bars and half sheet parts (all bars for mitred lumber). */
export function makeParts(corpus: Corpus, count: number, seed = 20261216): SceneModel[] {
  const random = mulberry32(seed + count + corpus.length * 7919);
  const plains: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const bar = corpus === 'mitred' || i % 2 === 0;
    switch (corpus) {
      case 'furniture': {
        // Legs, rails, shelves and sides come in repeated sizes.
        const pick = Math.floor(random() * 4);
        if (bar) plains.push(lumber(i, [0.72, 0.45, 0.9, 0.3][pick]));
        else plains.push(board(i, [0.3, 0.45, 0.6, 0.25][pick], [0.9, 0.6, 0.72, 0.4][pick]));
        break;
      }
      case 'uniform':
        plains.push(
          bar ? lumber(i, mm(random, 0.1, 1.8)) : board(i, mm(random, 0.05, 0.9), mm(random, 0.05, 1.8)),
        );
        break;
      case 'manySmall':
        plains.push(
          bar ? lumber(i, mm(random, 0.05, 0.3)) : board(i, mm(random, 0.05, 0.25), mm(random, 0.05, 0.3)),
        );
        break;
      case 'fewLarge':
        plains.push(
          bar ? lumber(i, mm(random, 1.2, 1.82)) : board(i, mm(random, 0.5, 0.91), mm(random, 1.0, 1.82)),
        );
        break;
      case 'mitred': {
        const a = 45;
        plains.push(lumber(i, mm(random, 0.2, 0.9), [a, 0, 0, 0, random() < 0.5 ? a : -a, 0, 0, 0]));
        break;
      }
    }
  }
  return plains.map((p) => modelFromPlain(p)!);
}
