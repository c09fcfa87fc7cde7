import { describe, expect, it } from 'vitest';
import { partsFigureLayout, type FigureEntry } from './partsFigure';

const entry = (
  key: string,
  x0: number,
  size: [number, number, number],
  isGroup = false,
  y0 = 0.5,
  z0 = 0.2,
): FigureEntry => ({
  key,
  min: { x: x0, y: y0, z: z0 },
  max: { x: x0 + size[0], y: y0 + size[1], z: z0 + size[2] },
  isGroup,
});

const order = (offsets: Map<string, unknown>) => [...offsets.keys()];

describe('partsFigureLayout', () => {
  it.each<[string, FigureEntry[], string[]]>([
    [
      'a 0.3 x 0.012 board (0.312) before a 0.089 x 0.089 lumber (0.178)',
      [entry('lumber', 0, [0.089, 0.089, 1.8]), entry('board', 1, [0.3, 0.012, 0.9])],
      ['board', 'lumber'],
    ],
    [
      'ties by depth, deeper first',
      [entry('short', 0, [0.1, 0.02, 0.5]), entry('long', 1, [0.1, 0.02, 1.5])],
      ['long', 'short'],
    ],
    [
      'groups after the single parts, in their given order, whatever their size',
      [
        entry('group:2', 0, [2, 1, 1], true),
        entry('small', 1, [0.01, 0.01, 0.01]),
        entry('group:1', 3, [3, 1, 1], true),
      ],
      ['small', 'group:2', 'group:1'],
    ],
  ])('orders %s', (_, entries, expected) => {
    expect(order(partsFigureLayout(entries, 0.005, { centerX: 0, edgeZ: 0 }))).toEqual(expected);
  });

  it('lays the row centred on the anchor, gap apart, on the floor, front edges on the anchor line', () => {
    const offsets = partsFigureLayout(
      [entry('a', 2, [0.2, 0.1, 1], false, 0.4, -0.3), entry('b', -1, [0.1, 0.05, 1], false, -0.2, 0.6)],
      0.005,
      { centerX: 1, edgeZ: -0.5 },
    );
    // total 0.305: a spans 0.8475..1.0475, b 1.0525..1.1525.
    expect(offsets.get('a')!.x).toBeCloseTo(0.8475 + 0.1 - 2.1, 9);
    expect(offsets.get('b')!.x).toBeCloseTo(1.0525 + 0.05 - -0.95, 9);
    expect(offsets.get('a')!.y).toBeCloseTo(-0.4, 9);
    expect(offsets.get('b')!.y).toBeCloseTo(0.2, 9);
    expect(offsets.get('a')!.z).toBeCloseTo(-0.2, 9);
    expect(offsets.get('b')!.z).toBeCloseTo(-1.1, 9);
  });
});
