// Test help: reading fat-line points back, and a quiet text library outside the browser.
import { vi } from 'vitest';
import { Vector3, type InterleavedBufferAttribute, type Object3D } from 'three';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';

/** The segments of a fat line as point pairs. */
export function fatLineSegments(line: Object3D): Array<[Vector3, Vector3]> {
  const g = (line as LineSegments2).geometry;
  const start = g.getAttribute('instanceStart') as InterleavedBufferAttribute;
  const end = g.getAttribute('instanceEnd') as InterleavedBufferAttribute;
  const out: Array<[Vector3, Vector3]> = [];
  for (let i = 0; i < start.count; i += 1)
    out.push([
      new Vector3(start.getX(i), start.getY(i), start.getZ(i)),
      new Vector3(end.getX(i), end.getY(i), end.getZ(i)),
    ]);
  return out;
}

export const rounded = (v: Vector3, digits = 6): [number, number, number] => {
  const f = 10 ** digits;
  const r = (n: number) => Math.round(n * f) / f + 0;
  return [r(v.x), r(v.y), r(v.z)];
};

// Without a page server the text library cannot fetch its fonts; the browser tests cover layout.
const TEXT_LIBRARY_NOISE =
  /loading font|SDF generation|ECONNREFUSED|fetch\(\)|\.ttf 404|picture image (failed|data is broken)/i;

/** Drops the text library's complaints about missing fonts and lets every other message through. */
export function quietTextLibrary(): void {
  for (const level of ['error', 'warn', 'log'] as const) {
    const original = console[level].bind(console);
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
      if (
        args.some((a) => TEXT_LIBRARY_NOISE.test(String((a as { message?: unknown } | null)?.message ?? a)))
      )
        return;
      original(...args);
    });
  }
}
