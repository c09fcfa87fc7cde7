// The committed exporter files (scripts/data/mesh-fixtures.mjs) read back; STL extents agree with
// Debian's admesh.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { parseMeshFile, parseMqo, partModelSize } from '../meshImporter';

const FIXTURES = resolve(import.meta.dirname, '../../../e2e/library/fixtures');
const file = (name: string) => new Uint8Array(readFileSync(resolve(FIXTURES, name)));

function admeshSize(name: string): { facets: number; size: { x: number; y: number; z: number } } {
  const out = execFileSync('admesh', [resolve(FIXTURES, name)], { encoding: 'utf8' });
  const axis = (a: string) => {
    const m = new RegExp(`Min ${a} =\\s*(-?[\\d.]+), Max ${a} =\\s*(-?[\\d.]+)`).exec(out)!;
    return Number(m[2]) - Number(m[1]);
  };
  const facets = Number(/Number of facets\s*:\s*(\d+)/.exec(out)![1]);
  return { facets, size: { x: axis('X'), y: axis('Y'), z: axis('Z') } };
}

describe('exporter files read back', () => {
  it.each(['two-objects-binary.stl', 'two-objects-ascii.stl'])('%s: admesh and the importer agree', async (name) => {
    const expected = admeshSize(name);
    const parsed = await parseMeshFile(file(name), 'stl');
    expect(parsed.faces).toHaveLength(expected.facets);
    expect(parsed.vertices).toHaveLength(expected.facets * 3);
    const size = partModelSize(parsed);
    for (const k of ['x', 'y', 'z'] as const) expect(size[k]).toBeCloseTo(expected.size[k], 3);
  });

  it('the two-object OBJ keeps both objects in their places', async () => {
    const parsed = await parseMeshFile(file('two-objects.obj'), 'obj');
    expect(parsed.faces).toHaveLength(16);
    expect(partModelSize(parsed).x).toBeCloseTo(135.7735, 3);
  });

  it('the MQO: a dropped vertex costs only its face; the next object keeps its indices', () => {
    const data = parseMqo(new TextDecoder().decode(file('plate.mqo')));
    expect(data.vertices).toHaveLength(7);
    expect(data.faces.map((f) => f.indices)).toEqual([
      [3, 2, 1],
      [3, 1, 0],
      [6, 5, 4],
    ]);
    expect(data.color).toEqual({ r: 0.8, g: 0.6, b: 0.4 });
    expect(data.specular).toBe(0.25);
    expect(data.snapVertices).toHaveLength(2);
    expect(partModelSize(data)).toEqual({ x: 40, y: 30, z: 20 });
  });
});
