import { describe, expect, it } from 'vitest';
import { BUILTIN_DMESH_TEXTS, dmeshAssets } from './dmeshAssets';

const EXPECTED: Record<string, string[]> = {
  Brick: [
    'Brick (Common)',
    'Brick (Half)',
    'Brick (Other)',
    'Brick (Thin)',
    'Paving Brick (Common)',
    'Paving Brick (Half)',
  ],
  'Car Model': ['Compact Car', 'Light Vehicle', 'Minivan', 'Sedan'],
  Concrete: [
    'Base-Stone 2 x 4 Block 75',
    'Base-Stone 2 x 4 Block 90',
    'Base-Stone With Paddle 150',
    'Base-Stone With Paddle 240',
    'Fence Block 180 x 250',
    'Fence Block 180 x 450',
    'Lightweight Block 10cm  (Common)',
    'Lightweight Block 10cm  (Half)',
    'Lightweight Block 10cm  (Other)',
    'Lightweight Block 10cm  (Thin)',
    'Lightweight Block 12cm  (Common)',
    'Lightweight Block 12cm  (Half)',
    'Lightweight Block 12cm  (Thin)',
    'Lightweight Block 15cm  (Common)',
    'Lightweight Block 15cm  (Half)',
    'Lightweight Block 15cm  (Thin)',
  ],
  'Doll Model': [
    'Adult 170cm',
    'Baby 100cm',
    'Child 130cm',
    'Sitting Adult 170cm',
    'Sitting Baby 100cm',
    'Sitting Child 130cm',
  ],
  Hinge: [
    'Hinge 25mm',
    'Hinge 32mm',
    'Hinge 38mm',
    'Hinge 51mm',
    'Hinge 64mm',
    'SubParts/Hinge 25mm-Sub',
    'SubParts/Hinge 32mm-Sub',
    'SubParts/Hinge 38mm-Sub',
    'SubParts/Hinge 51mm-Sub',
    'SubParts/Hinge 64mm-Sub',
  ],
  LABRICO: [
    '1x4 Adjuster support',
    '1x4 Adjuster',
    '1x4 Shelf holder',
    '1x6 Shelf holder',
    '1x8 Shelf holder',
    '2x4 Adjuster',
    '2x4 Joint Set',
    '2x4 Shelf holder-double',
    '2x4 Shelf holder-single',
    '2x4 Strong prop cap',
    'Shelf holder',
    'TV hanger',
    'SubParts/1x4 Adjuster-Bottom',
    'SubParts/2x4 Adjuster-Bottom',
    'SubParts/2x4 Strong prop cap bottom',
  ],
  'LABRICO-IRON': [
    '1x4 Adjuster Iron',
    '2x4 Adjuster Iron',
    'Joint',
    'Rod L',
    'Rod M',
    'Rod S',
    'Shelf Support',
    'SubParts/1x4 Adjuster-Bottom',
    'SubParts/2x4 Adjuster-Bottom',
    'SubParts/Rod L-Left',
    'SubParts/Rod M-Left',
    'SubParts/Rod S-Left',
  ],
  'Metallic Material': [
    'Castor-30mm (Capacity 5kg)',
    'Castor-40mm (Capacity 10kg)',
    'Castor-50mm (Capacity 15kg)',
    'Ceramics Konb',
    'Handle (Large)',
    'Handle (Small)',
  ],
  Tile: ['Interior Tile 100 Square', 'Interior Tile 50 Square'],
};

const EXPECTED_NAMES = Object.entries(EXPECTED)
  .flatMap(([folder, names]) => names.map((n) => `${folder}/${n}.dmesh`))
  .sort();

const SECONDARY: Record<string, string> = {
  'Hinge/Hinge 25mm.dmesh': 'Hinge 25mm-Sub',
  'LABRICO/1x4 Adjuster.dmesh': '1x4 Adjuster-Bottom',
  'LABRICO/2x4 Strong prop cap.dmesh': '2x4 Strong prop cap bottom',
  'LABRICO-IRON/2x4 Adjuster Iron.dmesh': '2x4 Adjuster-Bottom',
  'LABRICO-IRON/Rod L.dmesh': 'Rod L-Left',
};

function folderOf(name: string): string {
  return name.slice(0, name.indexOf('/'));
}

describe('built-in part models', () => {
  const assets = dmeshAssets();

  it('are the 77 models of the catalogue, spelled exactly, and all parse', () => {
    expect(EXPECTED_NAMES).toHaveLength(77);
    expect(Object.keys(BUILTIN_DMESH_TEXTS).sort()).toEqual(EXPECTED_NAMES);
    expect([...assets.keys()].sort()).toEqual(EXPECTED_NAMES);
    expect(dmeshAssets()).toBe(assets);
  });

  it('end every line in CR LF, and 37 of them begin with a byte order mark', () => {
    const texts = Object.values(BUILTIN_DMESH_TEXTS);
    expect(texts.filter((t) => t.startsWith('\uFEFF'))).toHaveLength(37);
    for (const t of texts) {
      expect(t.endsWith('\r\n')).toBe(true);
      expect(t.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
    }
  });

  it.each(EXPECTED_NAMES)('%s: the vertex box agrees with Size and AABB, metadata is sane', (name) => {
    const d = assets.get(name)!;
    const lo = { x: Infinity, y: Infinity, z: Infinity };
    const hi = { x: -Infinity, y: -Infinity, z: -Infinity };
    for (const v of d.vertices) {
      for (const k of ['x', 'y', 'z'] as const) {
        lo[k] = Math.min(lo[k], v[k]);
        hi[k] = Math.max(hi[k], v[k]);
      }
    }
    for (const k of ['x', 'y', 'z'] as const) {
      expect(Math.abs((hi[k] - lo[k]) * 0.01 - d.size![k])).toBeLessThan(1e-5);
      // Each model sits centred on its own box, so placing it by its centre needs no correction.
      expect(Math.abs(hi[k] + lo[k])).toBeLessThan(1e-3);
    }
    expect(d.aabbVertices).toHaveLength(8);
    for (const c of d.aabbVertices!) {
      for (const k of ['x', 'y', 'z'] as const)
        expect([lo[k], hi[k]].some((e) => Math.abs(e - c[k]) < 1e-3)).toBe(true);
    }
    for (const f of d.faces) {
      expect(f.indices.length).toBeGreaterThanOrEqual(3);
      for (const i of f.indices) expect(i >= 0 && i < d.vertices.length).toBe(true);
    }
    expect(d.weight).toBeGreaterThan(0);
    expect(d.price).toBeGreaterThanOrEqual(0);
    if (!name.includes('/SubParts/') && !name.startsWith('Doll Model/')) expect(d.price).toBeGreaterThan(0);
    expect(d.color).toBeDefined();
    expect(d.snapVertices!.length).toBeGreaterThan(0);
  });

  it('name secondary models that exist, and both carry an Offset', () => {
    const mains = [...assets].filter(([, d]) => d.subPartsNames);
    expect(mains.map(([n]) => n).sort()).toEqual(
      [
        ...[25, 32, 38, 51, 64].map((mm) => `Hinge/Hinge ${mm}mm.dmesh`),
        'LABRICO/1x4 Adjuster.dmesh',
        'LABRICO/2x4 Adjuster.dmesh',
        'LABRICO/2x4 Strong prop cap.dmesh',
        'LABRICO-IRON/1x4 Adjuster Iron.dmesh',
        'LABRICO-IRON/2x4 Adjuster Iron.dmesh',
        'LABRICO-IRON/Rod L.dmesh',
        'LABRICO-IRON/Rod M.dmesh',
        'LABRICO-IRON/Rod S.dmesh',
      ].sort(),
    );
    const used = new Set<string>();
    for (const [name, d] of mains) {
      expect(d.offset).toBeDefined();
      for (const sub of d.subPartsNames!) {
        const path = `${folderOf(name)}/SubParts/${sub}.dmesh`;
        expect(assets.has(path), path).toBe(true);
        expect(assets.get(path)!.offset, path).toBeDefined();
        used.add(path);
      }
    }
    expect([...used].sort()).toEqual(EXPECTED_NAMES.filter((n) => n.includes('/SubParts/')));
    for (const [main, sub] of Object.entries(SECONDARY))
      expect(assets.get(main)!.subPartsNames).toEqual([sub]);
  });

  it('place a hinge leaf beside its partner and an adjuster bottom under its top', () => {
    const leaf = assets.get('Hinge/Hinge 51mm.dmesh')!;
    const other = assets.get('Hinge/SubParts/Hinge 51mm-Sub.dmesh')!;
    const dx = other.offset!.x - leaf.offset!.x;
    // The open leaves lie side by side: together about one hinge width (51 mm long, ~43 mm open).
    expect(dx).toBeGreaterThan(0.015);
    expect(dx).toBeLessThan(0.03);
    expect(Math.abs(other.offset!.y - leaf.offset!.y)).toBeLessThan(1e-6);
    const top = assets.get('LABRICO/2x4 Adjuster.dmesh')!;
    const bottom = assets.get('LABRICO/SubParts/2x4 Adjuster-Bottom.dmesh')!;
    expect(top.offset!.y - bottom.offset!.y).toBeGreaterThan(2);
  });

  it('give the outside-maker folders Maker and Remarks blocks, and no other folder', () => {
    for (const [name, d] of assets) {
      const outside = name.startsWith('LABRICO');
      expect(d.makerName !== undefined, name).toBe(outside);
      if (outside) {
        expect(d.brandName).toBe(folderOf(name));
        expect(d.makerUrl).toMatch(/^https:\/\/example\.com\//);
        if (!name.includes('/SubParts/')) expect(d.remarks, name).toMatch(/\d/);
      }
    }
  });

  it.each([
    ['Brick/Brick (Common).dmesh', [0.21, 0.06, 0.1]],
    ['Concrete/Lightweight Block 12cm  (Common).dmesh', [0.39, 0.19, 0.12]],
    ['Tile/Interior Tile 100 Square.dmesh', [0.098, 0.007, 0.098]],
  ] as const)('%s has its standard size', (name, size) => {
    const s = assets.get(name)!.size!;
    expect([s.x, s.y, s.z]).toEqual(size);
  });

  it.each([
    ['Doll Model/Adult 170cm.dmesh', 1.7],
    ['Doll Model/Child 130cm.dmesh', 1.3],
    ['Doll Model/Baby 100cm.dmesh', 1.0],
  ] as const)('%s stands at its height, its sitting form lower', (name, height) => {
    expect(assets.get(name)!.size!.y).toBeCloseTo(height, 2);
    const sitting = assets.get(name.replace('Doll Model/', 'Doll Model/Sitting '))!.size!.y;
    expect(sitting).toBeGreaterThan(height * 0.6);
    expect(sitting).toBeLessThan(height * 0.85);
  });

  it.each([
    ['Car Model/Light Vehicle.dmesh', 3.395, 1.475],
    ['Car Model/Sedan.dmesh', 4.69, 1.8],
  ] as const)('%s is a real car length and width', (name, length, width) => {
    const s = assets.get(name)!.size!;
    expect(s.x).toBeCloseTo(length, 2);
    expect(s.z).toBeCloseTo(width, 2);
  });
});
