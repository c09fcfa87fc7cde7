// @vitest-environment happy-dom
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { createLumber, createTube } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from '../viewport/EditorViewport';
import {
  buildStlExport,
  effectiveStlScale,
  exportBaseName,
  formatScaleFactor,
  type StlExportRequest,
} from './stlExport';

const folder = mkdtempSync(join(tmpdir(), 'stl-'));
afterAll(() => rmSync(folder, { recursive: true, force: true }));
afterEach(() => resetEditorState());

interface AdmeshReport {
  facets: number;
  disconnected: number;
  /** Open edges left after admesh joined edges closer than its tolerance. */
  disconnectedNearby: number;
  reversed: number;
  parts: number;
  volume: number;
  min: [number, number, number];
  max: [number, number, number];
}

let fileCount = 0;
/** Debian's admesh reads the file and reports its size, facets, openings and volume. */
function admesh(data: string | Uint8Array): AdmeshReport {
  fileCount += 1;
  const path = join(folder, `part${fileCount}.stl`);
  writeFileSync(path, data);
  const out = execFileSync('admesh', [path], { encoding: 'utf8' });
  const number = (pattern: RegExp) => Number(pattern.exec(out)?.[1]);
  const axis = (a: string) => [
    number(new RegExp(`Min ${a} =\\s*(-?[\\d.]+)`)),
    number(new RegExp(`Max ${a} =\\s*(-?[\\d.]+)`)),
  ];
  const [x, y, z] = ['X', 'Y', 'Z'].map(axis);
  return {
    facets: number(/Number of facets\s*:\s*(\d+)/),
    disconnected: number(/Total disconnected facets\s*:\s*(\d+)/),
    disconnectedNearby: number(/Total disconnected facets\s*:\s*\d+\s+(\d+)/),
    reversed: number(/Facets reversed\s*:\s*(\d+)/),
    parts: number(/Number of parts\s*:\s*(\d+)/),
    volume: number(/Volume\s*:\s*(-?[\d.]+)/),
    min: [x[0], y[0], z[0]],
    max: [x[1], y[1], z[1]],
  };
}

const request = (over: Partial<StlExportRequest> = {}): StlExportRequest => ({
  scope: 'all',
  format: 'binary',
  scale: 1000,
  upAxis: 'y',
  centerOnOrigin: false,
  ...over,
});

function place(...records: ModelPlain[]): void {
  useObjectStore.getState().restoreSnapshot(records, []);
}

const lumberAt = (id: string, x: number, y: number, z: number, over: Partial<ModelPlain> = {}) =>
  ({
    ...createLumber({ id, size: { x: 0.03, y: 0.04, z: 0.5 } }),
    position: { x, y, z },
    ...over,
  }) as ModelPlain;

/** Triangles of a binary STL, as rounded vertex texts. */
function binaryTriangles(bytes: Uint8Array): string[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const count = view.getUint32(80, true);
  const out: string[] = [];
  for (let i = 0; i < count; i++) {
    const at = 84 + i * 50 + 12;
    const v = Array.from({ length: 9 }, (_, k) => view.getFloat32(at + k * 4, true).toFixed(3));
    out.push(v.join(' '));
  }
  return out;
}

function asciiTriangles(text: string): string[] {
  const vertices = [...text.matchAll(/vertex\s+(\S+)\s+(\S+)\s+(\S+)/g)].map((m) =>
    [m[1], m[2], m[3]].map((v) => Number(v).toFixed(3)).join(' '),
  );
  const out: string[] = [];
  for (let i = 0; i < vertices.length; i += 3) out.push(vertices.slice(i, i + 3).join(' '));
  return out;
}

describe('STL files read back with admesh', () => {
  it('writes a lumber as a closed box of 12 facets with its size in millimetres', () => {
    place(lumberAt('a', 0.1, 0.2, 0.3));
    const result = buildStlExport(request());
    expect(result).toMatchObject({ meshCount: 1, triangleCount: 12 });
    const report = admesh(result.data);
    expect(report).toMatchObject({ facets: 12, disconnected: 0, reversed: 0, parts: 1 });
    expect(report.min).toEqual([85, 180, 50]);
    expect(report.max).toEqual([115, 220, 550]);
    expect(report.volume).toBeCloseTo(30 * 40 * 500, -1);
  });

  it('writes a hollow tube as its wall, not its bounding box: volume π(R²−r²)L within the faceting error', () => {
    const tube = { ...createTube({ id: 't' }), position: { x: 0, y: 0, z: 0 } } as ModelPlain;
    place(tube);
    const report = admesh(buildStlExport(request()).data);
    const R = 48.6 / 2;
    const r = R - 1.8;
    const expected = Math.PI * (R * R - r * r) * 1000;
    // Cap rims and wall rims are built apart and meet within float rounding, not bit for bit.
    expect(report).toMatchObject({ disconnectedNearby: 0, reversed: 0, parts: 1 });
    expect(report.facets).toBeGreaterThan(12);
    expect(Math.abs(report.volume - expected) / expected).toBeLessThan(0.02);
    expect(report.max[2] - report.min[2]).toBeCloseTo(1000, 1);
  });

  it('turns the scene up axis to +Z: +Y becomes +Z and +Z becomes -Y', () => {
    place(lumberAt('a', 0, 1, 2));
    const report = admesh(buildStlExport(request({ scale: 1, upAxis: 'z' })).data);
    const centre = report.min.map((lo, i) => (lo + report.max[i]) / 2);
    expect(centre[0]).toBeCloseTo(0, 5);
    expect(centre[1]).toBeCloseTo(-2, 5);
    expect(centre[2]).toBeCloseTo(1, 5);
    expect(report.max[1] - report.min[1]).toBeCloseTo(0.5, 5);
    expect(report.reversed).toBe(0);
  });

  it('scales millimetres at 1/50 to 20 units per metre', () => {
    place(lumberAt('a', 0, 0, 0));
    const report = admesh(buildStlExport(request({ scale: effectiveStlScale('mm', 50) })).data);
    expect(report.max[2] - report.min[2]).toBeCloseTo(10, 4);
    expect(report.max[0] - report.min[0]).toBeCloseTo(0.6, 4);
  });

  it('centres the turned, scaled geometry on the origin', () => {
    place(lumberAt('a', 3, 1, 2), lumberAt('b', 4, 1, 2));
    const report = admesh(buildStlExport(request({ upAxis: 'z', centerOnOrigin: true })).data);
    for (let i = 0; i < 3; i++) expect(report.min[i] + report.max[i]).toBeCloseTo(0, 2);
    expect(report.parts).toBe(2);
  });

  it('leaves hidden parts out, selected or not, and parts of a hidden folder', () => {
    const folder = useLayerStore.getState().addLayer('hidden');
    useLayerStore.getState().toggleLayerVisible(folder.id);
    place(
      lumberAt('shown', 0, 0, 0),
      lumberAt('off', 1, 0, 0, { visible: false }),
      lumberAt('inHidden', 2, 0, 0, { layerId: folder.id }),
    );
    const all = buildStlExport(request());
    expect(all).toMatchObject({ meshCount: 1, triangleCount: 12 });
    expect(admesh(all.data).max[0]).toBeCloseTo(15, 3);
    useEditorStore.getState().selectObjects(['off', 'inHidden']);
    expect(buildStlExport(request({ scope: 'selected' }))).toMatchObject({ meshCount: 0, triangleCount: 0 });
    useEditorStore.getState().selectObjects(['shown']);
    expect(buildStlExport(request({ scope: 'selected' })).meshCount).toBe(1);
  });

  it('writes the same triangles in binary and ASCII', () => {
    place(lumberAt('a', 0.1, 0.2, 0.3), {
      ...createTube({ id: 't' }),
      position: { x: 1, y: 0, z: 0 },
    } as ModelPlain);
    const binary = buildStlExport(request({ format: 'binary' }));
    const ascii = buildStlExport(request({ format: 'ascii' }));
    expect(typeof ascii.data).toBe('string');
    expect(asciiTriangles(ascii.data as string)).toEqual(binaryTriangles(binary.data as Uint8Array));
    expect(binary.triangleCount).toBe(ascii.triangleCount);
    expect(admesh(ascii.data).facets).toBe(admesh(binary.data).facets);
    const bytes = binary.data as Uint8Array;
    expect(bytes.byteLength).toBe(84 + 50 * binary.triangleCount);
  });

  it('exports the design pose, not the pose a mesh is drawn at while a group plays', () => {
    place(lumberAt('a', 0.1, 0.2, 0.3));
    const mesh = EditorViewport.getInstance().getMesh('a')!;
    mesh.position.set(5, 5, 5);
    mesh.rotation.set(1, 0, 0);
    mesh.updateMatrixWorld(true);
    const report = admesh(buildStlExport(request()).data);
    expect(report.min).toEqual([85, 180, 50]);
  });
});

describe('names and scales', () => {
  it.each([
    ['   ', 'untitled'],
    ['a/b:c', 'a_b_c'],
    [' 棚 "1" ', '棚 _1_'],
  ])('exportBaseName(%j) is %j', (title, expected) => {
    expect(exportBaseName(title)).toBe(expected);
  });

  it.each([
    [effectiveStlScale('mm', 50), '20'],
    [effectiveStlScale('inch', 1), '39.37'],
    [effectiveStlScale('m', 100), '0.0100'],
    [effectiveStlScale('mm', 10), '100'],
  ])('shows the factor %f as ×%s', (factor, text) => {
    expect(formatScaleFactor(factor)).toBe(text);
  });
});
