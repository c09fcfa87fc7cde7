import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';

/** `count` lumbers on a grid, sizes from a seeded generator, so every run writes the same design. */
export function seededLumbers(count: number, seed = 7): ModelPlain[] {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  const side = Math.ceil(Math.sqrt(count));
  return Array.from({ length: count }, (_, i) => {
    const size = { x: 0.03 + next() * 0.06, y: 0.03 + next() * 0.06, z: 0.3 + next() * 1.5 };
    const position = { x: (i % side) * 0.2, y: size.y / 2, z: Math.floor(i / side) * 2 };
    return createLumber({ size, position } as never) as ModelPlain;
  });
}
