import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import {
  computeDeflection,
  deflectionShape,
  type DeflectionResult,
  type LoadKind,
  type Support,
} from './deflection';
import { DeflectionDiagram } from './DeflectionDiagram';

/** The drawing as markup, its bent beam's points and its dashed rest line, read back from the SVG. */
function draw(support: Support, load: LoadKind, lengthMm: number, result: DeflectionResult) {
  const svg = renderToStaticMarkup(
    <DeflectionDiagram support={support} load={load} lengthMm={lengthMm} result={result} />,
  );
  const d = /<path d="([^"]+)"[^>]*data-testid="deflection-beam"/.exec(svg)![1];
  const points = d.match(/[ML][^ML]+/g)!.map((step) => step.slice(1).trim().split(' '));
  const rest = /<line x1="([^"]+)" y1="([^"]+)" x2="([^"]+)" y2="([^"]+)"[^>]*stroke-dasharray="4 4"/.exec(
    svg,
  )!;
  return { svg, points, rest: rest.slice(1).map(Number) };
}

const result = (deflectionMm: number, exceeds = false): DeflectionResult => ({
  deflectionMm,
  momentOfInertia: 1,
  allowableMm: 1,
  exceeds,
});

const SHAPES: [Support, LoadKind][] = [
  ['simple', 'point'],
  ['simple', 'distributed'],
  ['cantilever', 'point'],
  ['cantilever', 'distributed'],
];

describe('DeflectionDiagram', () => {
  // Span 1000 mm: the drawn sag is deflection / span x 320 units, at most 90.
  const cases = SHAPES.flatMap(([support, load]) =>
    (
      [
        [10, 3.2],
        [100, 32],
        [281.25, 90],
        [400, 90],
        [0, 0],
        [-5, 0],
        [NaN, 0],
        [Infinity, 0],
      ] as const
    ).map(([deflectionMm, amplitude]) => ({ support, load, deflectionMm, amplitude })),
  );

  it.each(cases)(
    '$support / $load, $deflectionMm mm over 1000 mm sags $amplitude units',
    ({ support, load, deflectionMm, amplitude }) => {
      const { points, rest } = draw(support, load, 1000, result(deflectionMm));
      expect(rest, 'the rest line runs from the left to the right support at y 70').toEqual([
        50, 70, 370, 70,
      ]);
      expect(points).toHaveLength(41);
      points.forEach(([x, y], i) => {
        expect(x, `x of point ${i}`).toMatch(/^\d+\.\d\d$/);
        expect(y, `y of point ${i}`).toMatch(/^\d+\.\d\d$/);
        expect(Number(x)).toBeCloseTo(50 + i * 8, 9);
        expect(Number(y)).toBeCloseTo(70 + deflectionShape(support, load, i / 40) * amplitude, 2);
      });
      const ys = points.map(([, y]) => Number(y));
      // The beam leaves its support on the rest line; a simple beam lands on it again at the right.
      expect(ys[0]).toBe(70);
      if (support === 'simple') expect(ys[40]).toBe(70);
      expect(Math.max(...ys) - 70).toBeCloseTo(amplitude, 2);
      const peak = support === 'simple' ? 20 : 40;
      expect(ys[peak]).toBeCloseTo(70 + amplitude, 2);
    },
  );

  it.each(SHAPES)('%s / %s draws its supports and load arrows where the beam is', (support, load) => {
    const input = { lengthMm: 910, loadKg: 10, widthMm: 89, thicknessMm: 19, youngGpa: 7.4, support, load };
    const r = computeDeflection(input);
    const { svg, points } = draw(support, load, 910, r);
    const arrows = [
      ...svg.matchAll(
        /<line x1="([^"]+)" y1="([^"]+)" x2="[^"]+" y2="([^"]+)"[^>]*marker-end="url\(#defl-arrow\)"/g,
      ),
    ].map((m) => m.slice(1).map(Number));
    const at = load === 'point' ? [support === 'simple' ? 0.5 : 1] : [0.1, 0.275, 0.45, 0.625, 0.8];
    expect(arrows.map(([x]) => x)).toEqual(at.map((f) => 50 + f * 320));
    const amplitude = Math.min((r.deflectionMm / 910) * 320, 90);
    for (const [[x, top, tip], f] of arrows.map((a, i) => [a, at[i]] as const)) {
      expect(top, `arrow at ${x} starts above the rest line`).toBe(70 - (load === 'point' ? 45 : 30));
      expect(tip, `arrow at ${x} stops 4 above the bent beam`).toBeCloseTo(
        70 + deflectionShape(support, load, f) * amplitude - 4,
        9,
      );
    }
    if (support === 'simple') {
      expect(svg.match(/<path d="M\d+ 70 L\d+ 86 L\d+ 86 z"/g), 'a pin under each end').toHaveLength(2);
      expect(svg).toContain('<path d="M50 70 L40 86 L60 86 z"');
      expect(svg).toContain('<path d="M370 70 L360 86 L380 86 z"');
    } else {
      expect(svg, 'a wall 44 high at the left end').toContain('<line x1="50" y1="48" x2="50" y2="92"');
      expect(svg).not.toMatch(/L\d+ 86 z/);
    }
    expect(points[0]).toEqual(['50.00', '70.00']);
  });

  it('points the arrow heads down the arrows, their tips at the arrows\' ends', () => {
    const { svg } = draw('simple', 'point', 1000, result(3));
    const marker = /<marker id="defl-arrow"([^>]*)>([\s\S]*?)<\/marker>/.exec(svg)!;
    const attr = (name: string) => Number(new RegExp(`${name}="([^"]+)"`).exec(marker[1])![1]);
    expect(marker[1]).toContain('orient="auto"');
    // orient="auto" lays the marker's x axis along the line, here straight down: the head must
    // point along +x and be even about its tip's line.
    const corners = [...marker[2].matchAll(/[ML](\S+) (\S+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
    expect(corners).toHaveLength(3);
    const tip = corners.reduce((a, b) => (b[0] > a[0] ? b : a));
    const base = corners.filter((c) => c !== tip);
    expect(base.every(([x]) => x < tip[0])).toBe(true);
    expect((base[0][1] + base[1][1]) / 2).toBeCloseTo(tip[1], 9);
    expect(attr('refY')).toBeCloseTo(tip[1], 9);
    expect(tip[0] - attr('refX')).toBeGreaterThanOrEqual(0);
    expect(tip[0] - attr('refX')).toBeLessThanOrEqual(1);
  });

  it.each([
    [false, 'var(--color-accent)'],
    [true, 'var(--color-severity-warning-bg)'],
  ])('colours the beam for exceeds = %s', (exceeds, colour) => {
    const { svg } = draw('simple', 'point', 1000, result(3, exceeds));
    expect(/<path d="[^"]+"[^>]*stroke="([^"]+)"[^>]*data-testid="deflection-beam"/.exec(svg)![1]).toBe(
      colour,
    );
  });
});
