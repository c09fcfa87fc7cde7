// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
// The corpus written by scripts/data/legacy-corpus.mjs: every design read in both languages
// against the records expected beside it, every record through the design-file gate and into a
// mesh with finite positions.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { BufferGeometry, Mesh, Object3D } from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../../document/modelFromPlain';
import { quietTextLibrary } from '../../geometry/annotations/testing';
import { i18n } from '../../i18n/index';
import { dmeshAssets } from '../../library/dmeshAssets';
import type { StandardSet } from '../../materials/standardTypes';
import { normalizeProjectDocument } from '../projectFile';
import { base64ToBytesOrNull, inflateRawCapped } from './legacyInflate';
import { LegacyProjectImporter, type LegacyImportResult } from './LegacyProjectImporter';
import { bmpSize } from './legacyThumbnail';

const DIR = join(__dirname, 'corpus');
const DESIGNS = ['stock', 'annotations', 'paints-folders', 'meshes', 'cutlist'];
const LANGUAGES = ['ja', 'en'] as const;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

const standardSet = JSON.parse(readFileSync(join(DIR, 'standards.json'), 'utf8')) as StandardSet;
const resolver = (name: string) => dmeshAssets().get(name) ?? null;

type Expected = Record<string, unknown>;

function importDesign(name: string, language: (typeof LANGUAGES)[number]): LegacyImportResult {
  const t = i18n.getFixedT(language);
  return LegacyProjectImporter(readFileSync(join(DIR, `${name}.brenv`), 'utf8'), {
    dmeshResolver: resolver,
    standardSet,
    t: (key, options) => t(key, options ?? {}) as string,
  });
}

/** Checks `actual` against an expectation: a subset, with markers for ids, absences and languages. */
function check(actual: unknown, expected: unknown, where: string, env: { language: string; paintIds: Map<string, string> }): void {
  if (typeof expected === 'string' && expected === '<uuid>') {
    expect(actual, where).toMatch(UUID);
    return;
  }
  if (typeof expected === 'string' && expected.startsWith('<paint:')) {
    const key = expected.slice(7, -1);
    const prefix = `legacy-${key}-`;
    expect(typeof actual === 'string' && actual.startsWith(prefix), `${where}: ${String(actual)} starts with ${prefix}`).toBe(true);
    const seen = env.paintIds.get(key);
    if (seen) expect(actual, `${where}: the same paint`).toBe(seen);
    else env.paintIds.set(key, actual as string);
    return;
  }
  if (typeof expected === 'number') {
    expect(typeof actual, where).toBe('number');
    expect(actual as number, where).toBeCloseTo(expected, 9);
    return;
  }
  if (Array.isArray(expected)) {
    expect(Array.isArray(actual), `${where} is a list`).toBe(true);
    const list = actual as unknown[];
    expect(list.length, `${where} length`).toBe(expected.length);
    expected.forEach((e, i) => check(list[i], e, `${where}[${i}]`, env));
    return;
  }
  if (expected && typeof expected === 'object') {
    const e = expected as Expected;
    if ('ja' in e && 'en' in e && Object.keys(e).length === 2) {
      check(actual, e[env.language], where, env);
      return;
    }
    expect(actual && typeof actual === 'object', `${where} is a record`).toBeTruthy();
    const a = actual as Record<string, unknown>;
    for (const [key, value] of Object.entries(e)) {
      if (key === '$absent') {
        for (const k of value as string[]) expect(a[k], `${where}.${k} absent`).toBeUndefined();
        continue;
      }
      if (key === '$nonEmpty') {
        for (const k of value as string[]) expect((a[k] as unknown[]).length, `${where}.${k} filled`).toBeGreaterThan(0);
        continue;
      }
      check(a[key], value, `${where}.${key}`, env);
    }
    return;
  }
  expect(actual, where).toEqual(expected);
}

function positionsOf(root: Object3D): Float32Array[] {
  const out: Float32Array[] = [];
  root.traverse((node) => {
    const geometry = (node as Mesh).geometry as BufferGeometry | undefined;
    const position = geometry?.getAttribute?.('position');
    if (position) out.push(position.array as Float32Array);
  });
  return out;
}

beforeEach(quietTextLibrary);

describe.each(DESIGNS)('the corpus design %s', (name) => {
  const expected = JSON.parse(readFileSync(join(DIR, `${name}.expected.json`), 'utf8')) as Expected;

  it.each(LANGUAGES)('reads the expected records, folders, slides, cut list and warnings (%s)', (language) => {
    const result = importDesign(name, language);
    const env = { language, paintIds: new Map<string, string>() };
    check(result.project.objects, expected.objects, 'objects', env);
    check(result.layers, expected.layers, 'layers', env);
    check(result.snaps, expected.snaps, 'snaps', env);
    expect(result.project.snaps).toBe(result.snaps);
    if (expected.camera) check(result.project.camera, expected.camera, 'camera', env);
    if (expected.paints) check(result.project.paint?.snapshot.paints, expected.paints, 'paints', env);
    else expect(result.project.paint).toBeUndefined();
    check(result.legacyBaseOverrides, expected.legacyBaseOverrides ?? [], 'overrides', env);
    check(result.legacyPartsPlacements, expected.legacyPartsPlacements ?? [], 'placements', env);
    expect(result.warnings).toEqual((expected.warnings as Record<string, string[]>)[language]);
  });

  it('passes the design-file gate, and every record builds a mesh with finite positions', () => {
    const result = importDesign(name, 'en');
    const ids = result.project.objects.map((o) => o.id);
    expect(new Set(ids).size, 'ids are unique').toBe(ids.length);
    const document = normalizeProjectDocument({ ...result.project, layers: result.layers });
    expect(document.objects).toHaveLength(result.project.objects.length);
    for (const plain of document.objects) {
      const model = modelFromPlain(plain);
      expect(model, `${plain.type} ${plain.id} makes an object`).not.toBeNull();
      const mesh = model!.createMesh();
      for (const array of positionsOf(mesh))
        expect(array.every(Number.isFinite), `${plain.type} ${plain.id} positions are finite`).toBe(true);
    }
  });
});

describe('the corpus thumbnail', () => {
  it('is a raw-deflated bitmap of its stated size', () => {
    const result = importDesign('cutlist', 'en');
    const bytes = inflateRawCapped(base64ToBytesOrNull(result.legacyThumbnailBase64 ?? '')!, 1 << 20);
    expect(typeof bytes).not.toBe('string');
    expect(bmpSize(bytes as Uint8Array)).toEqual({ width: 4, height: 2 });
  });
});
