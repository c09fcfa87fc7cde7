// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
import { beforeEach, describe, expect, it } from 'vitest';
import type { Line, LineSegments, Mesh } from 'three';
import { type BufferGeometry, type LineBasicMaterial, type MeshStandardMaterial, type Object3D } from 'three';
import { createDimension, createScrew } from '../../document/records';
import type { DimensionPlain, ScrewLayout, ScrewPlain } from '../../document/recordTypes';
import { useSettingsStore } from '../../state/settingsStore';
import { quietTextLibrary } from '../annotations/testing';
import { disposeObjectMesh } from '../meshes/disposeMesh';
import {
  createScrewMesh,
  screwBodyOutline,
  screwDimensionOffset,
  screwSpacingDimensions,
  screwThreadPoints,
} from './screwMesh';
import {
  SCREW_LAYOUTS,
  SCREW_LENGTHS_MM,
  SCREW_STANDARDS,
  nearestScrewDiameterIndex,
  nearestScrewLengthMm,
  recommendedScrewLengthMm,
  screwLayoutPositions,
  screwStandardOf,
} from './screwStandards';

beforeEach(() => {
  quietTextLibrary();
  useSettingsStore.setState({ lengthUnit: 'metric' });
});

const r4 = (v: number) => Math.round(v * 1e4) / 1e4 + 0;
const pts = (list: Array<{ x: number; z: number }>) => list.map((p) => [r4(p.x), r4(p.z)]);

describe('screw tables', () => {
  it('holds ten diameters and sixteen lengths in rising order', () => {
    expect(SCREW_STANDARDS.map((s) => s.label)).toEqual([
      '1.5mm',
      '1.7mm',
      '1.9mm',
      '2.1mm',
      '2.4mm',
      '2.7mm',
      '3.3mm',
      '3.8mm',
      '4.2mm',
      '4.5mm',
    ]);
    expect(SCREW_STANDARDS.map((s) => s.index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(SCREW_STANDARDS[8]).toMatchObject({ headDiameterMm: 8.2, headHeightMm: 0.3, headTaperMm: 2.3 });
    expect(SCREW_LENGTHS_MM).toHaveLength(16);
    expect([...SCREW_LENGTHS_MM].sort((a, b) => a - b)).toEqual(SCREW_LENGTHS_MM);
  });

  it.each([
    [0.0032, 6, 'between 2.7 and 3.3, nearer 3.3'],
    [0.003, 5, 'equally far from 2.7 and 3.3: the first'],
    [0.0033, 6, 'exact'],
    [0.0015, 0, 'exact, the smallest'],
    [0.001, 0, 'below every standard'],
    [0.01, 9, 'above every standard'],
    [0.0018, 1, 'equally far from 1.7 and 1.9'],
  ])('nearestScrewDiameterIndex(%s) is %s (%s)', (d, index) => {
    expect(nearestScrewDiameterIndex(d)).toBe(index);
  });

  it.each([
    [12, 25],
    [30, 55],
    [80, 90],
    [5, 16],
    [0, 13],
    [18, 40],
  ])('recommendedScrewLengthMm(%s) is %s', (t, l) => {
    expect(recommendedScrewLengthMm(t)).toBe(l);
  });

  it.each([
    [0.024, 25],
    [0.021, 20],
    [0.0215, 22],
    [0.1, 90],
    [0.0825, 75],
    [0.013, 13],
  ])('nearestScrewLengthMm(%s) is %s', (l, mm) => {
    expect(nearestScrewLengthMm(l)).toBe(mm);
  });

  it('draws index 6 for an index without a standard', () => {
    expect(screwStandardOf(42).shaftDiameterMm).toBe(3.3);
    expect(screwStandardOf(undefined).index).toBe(6);
  });
});

describe('layouts', () => {
  const W = 0.2;
  const D = 0.1;
  it.each<[ScrewLayout, number[][]]>([
    ['layout1', [[0, 0]]],
    [
      'layout2',
      [
        [-0.05, 0],
        [0.05, 0],
      ],
    ],
    [
      'layout2B',
      [
        [0.0667, 0.0333],
        [-0.0667, -0.0333],
      ],
    ],
    [
      'layout3A',
      [
        [-0.0667, 0],
        [0, 0],
        [0.0667, 0],
      ],
    ],
    [
      'layout3B',
      [
        [-0.0667, 0.0167],
        [0, -0.0167],
        [0.0667, 0.0167],
      ],
    ],
    [
      'layout4',
      [
        [-0.0667, -0.0333],
        [0.0667, -0.0333],
        [-0.0667, 0.0333],
        [0.0667, 0.0333],
      ],
    ],
    [
      'layout5',
      [
        [-0.0667, -0.0333],
        [0.0667, -0.0333],
        [0, 0],
        [-0.0667, 0.0333],
        [0.0667, 0.0333],
      ],
    ],
  ])('%s horizontal on 0.2 by 0.1 m', (layout, expected) => {
    expect(pts(screwLayoutPositions(layout, W, D))).toEqual(expected);
  });

  it.each<[ScrewLayout, number[][]]>([
    ['layout1', [[0, 0]]],
    [
      'layout2',
      [
        [0, -0.025],
        [0, 0.025],
      ],
    ],
    [
      'layout2B',
      [
        [0.0667, 0.0333],
        [-0.0667, -0.0333],
      ],
    ],
    [
      'layout3A',
      [
        [0, -0.0333],
        [0, 0],
        [0, 0.0333],
      ],
    ],
    [
      'layout3B',
      [
        [0.0333, -0.0333],
        [-0.0333, 0],
        [0.0333, 0.0333],
      ],
    ],
    [
      'layout4',
      [
        [-0.0667, -0.0333],
        [-0.0667, 0.0333],
        [0.0667, -0.0333],
        [0.0667, 0.0333],
      ],
    ],
    [
      'layout5',
      [
        [-0.0667, -0.0333],
        [-0.0667, 0.0333],
        [0, 0],
        [0.0667, -0.0333],
        [0.0667, 0.0333],
      ],
    ],
  ])('%s vertical on 0.2 by 0.1 m', (layout, expected) => {
    expect(pts(screwLayoutPositions(layout, W, D, 'vertical'))).toEqual(expected);
  });

  it('keeps corner screws at least 0.01 m in from the edges of a small face', () => {
    expect(pts(screwLayoutPositions('layout2B', 0.03, 0.03))).toEqual([
      [0.005, 0.005],
      [-0.005, -0.005],
    ]);
  });

  it('lays layout5 turned on a 0.2 by 0.1 face with its corners at the turned insets', () => {
    const corners = screwLayoutPositions('layout5', 0.2, 0.1, 'vertical').filter((p) => p.x !== 0);
    for (const p of corners) {
      expect(Math.abs(p.x)).toBeCloseTo(0.1 - 0.1 / 3, 9);
      expect(Math.abs(p.z)).toBeCloseTo(0.05 - 0.1 / 6, 9);
    }
  });
});

describe('spacing dimensions', () => {
  const dims = (layout: ScrewLayout, orientation = 'horizontal') =>
    screwSpacingDimensions(
      layout,
      screwLayoutPositions(layout, 0.2, 0.1, orientation),
      0.2,
      0.1,
      orientation,
    ).map((d) => [r4(d.from.x), r4(d.from.z), r4(d.to.x), r4(d.to.z), d.k]);

  it.each<[ScrewLayout, string, number[][]]>([
    [
      'layout1',
      'horizontal',
      [
        [0, -0.05, 0.1, -0.05, 0],
        [0.1, -0.05, 0.1, 0, 0],
      ],
    ],
    [
      'layout2',
      'horizontal',
      [
        [0.05, -0.05, 0.1, -0.05, 0],
        [-0.05, -0.05, 0.1, -0.05, 1],
        [0.1, -0.05, 0.1, 0, 0],
      ],
    ],
    [
      'layout2',
      'vertical',
      [
        [0.1, 0.025, 0.1, 0.05, 0],
        [0.1, -0.025, 0.1, 0.05, 1],
        [0, -0.05, 0.1, -0.05, 0],
      ],
    ],
    [
      'layout2B',
      'horizontal',
      [
        [0.0667, -0.05, 0.1, -0.05, 0],
        [-0.0667, -0.05, 0.1, -0.05, 1],
        [0.1, 0.0333, 0.1, 0.05, 0],
        [0.1, -0.0333, 0.1, 0.05, 1],
      ],
    ],
    [
      'layout3A',
      'horizontal',
      [
        [0.0667, -0.05, 0.1, -0.05, 0],
        [0, -0.05, 0.1, -0.05, 1],
        [-0.0667, -0.05, 0.1, -0.05, 2],
        [0.1, -0.05, 0.1, 0, 0],
      ],
    ],
    [
      'layout3B',
      'horizontal',
      [
        [0.0667, -0.05, 0.1, -0.05, 0],
        [0, -0.05, 0.1, -0.05, 1],
        [-0.0667, -0.05, 0.1, -0.05, 2],
        [0.1, 0.0167, 0.1, 0.05, 0],
        [0.1, -0.0167, 0.1, 0.05, 1],
      ],
    ],
    [
      'layout5',
      'horizontal',
      [
        [0.0667, -0.05, 0.1, -0.05, 0],
        [0, -0.05, 0.1, -0.05, 1],
        [-0.0667, -0.05, 0.1, -0.05, 2],
        [0.1, 0.0333, 0.1, 0.05, 0],
        [0.1, 0, 0.1, 0.05, 1],
        [0.1, -0.0333, 0.1, 0.05, 2],
      ],
    ],
  ])('%s %s', (layout, orientation, expected) => {
    expect(dims(layout, orientation)).toEqual(expected);
  });

  it('gives the turned zigzag one dimension per distinct x, never two equal ones', () => {
    expect(dims('layout3B', 'vertical')).toEqual([
      [0.0333, -0.05, 0.1, -0.05, 0],
      [-0.0333, -0.05, 0.1, -0.05, 1],
      [0.1, 0.0333, 0.1, 0.05, 0],
      [0.1, 0, 0.1, 0.05, 1],
      [0.1, -0.0333, 0.1, 0.05, 2],
    ]);
  });

  it('counts one dimension per distinct x and z for four corners', () => {
    expect(dims('layout4')).toHaveLength(4);
    expect(dims('layout4', 'vertical')).toHaveLength(4);
  });
});

const screw = (overrides: Partial<ScrewPlain> = {}): ScrewPlain =>
  createScrew({ size: { x: 0.2, y: 0.0005, z: 0.1 }, ...overrides });

function parts(mesh: Mesh) {
  const group = mesh.children[0];
  const fasteners = group.children.filter((c) => c.type === 'Group');
  const rings = group.children.filter((c) => (c as Mesh).geometry?.type === 'RingGeometry');
  const dims = group.children.filter((c) => c.userData.isDimension);
  const guides = group.children.filter((c) => (c as LineSegments).isLineSegments && !c.userData.isDimension);
  return { group, fasteners, rings, dims, guides };
}

describe('screw meshes', () => {
  it.each(SCREW_LAYOUTS.flatMap((l) => (['horizontal', 'vertical'] as const).map((o) => [l, o] as const)))(
    '%s %s has one fastener and seat per position, guides and the spacing dimensions',
    (layout, orientation) => {
      const plain = screw({ layout, orientation });
      const mesh = createScrewMesh(plain);
      const positions = screwLayoutPositions(layout, 0.2, 0.1, orientation);
      const { fasteners, rings, dims, guides } = parts(mesh);
      expect(pts(fasteners.map((f) => f.position))).toEqual(pts(positions));
      expect(pts(rings.map((r) => r.position))).toEqual(pts(positions));
      expect(guides).toHaveLength(1);
      const expected = screwSpacingDimensions(layout, positions, 0.2, 0.1, orientation);
      expect(dims).toHaveLength(expected.length);
      expect(dims.map((d) => r4((d as Mesh).userData.objectSize.x))).toEqual(
        expected.map((d) => r4(2 * screwDimensionOffset(d.k))),
      );
      disposeObjectMesh(mesh);
    },
  );

  it('shares one body, thread and slot geometry among all fasteners', () => {
    const { fasteners } = parts(createScrewMesh(screw({ layout: 'layout5' })));
    const geometries = (i: number) => fasteners.map((f) => (f.children[i] as Mesh).geometry);
    for (const i of [0, 1, 2]) expect(new Set(geometries(i)).size).toBe(1);
    expect(fasteners[0].children.map((c) => c.type)).toEqual(['Mesh', 'Line', 'LineSegments']);
  });

  it('draws a short screw without a thread line and a nail without thread or slot', () => {
    const standard = screwStandardOf(6);
    expect(screwThreadPoints(standard, 0.006)).toEqual([]);
    const short = parts(createScrewMesh(screw({ screwLength: 0.006 }))).fasteners[0];
    expect(short.children.map((c) => c.type)).toEqual(['Mesh', 'LineSegments']);
    const nail = parts(createScrewMesh(screw({ screwType: 'nail' }))).fasteners[0];
    expect(nail.children.map((c) => c.type)).toEqual(['Mesh']);
  });

  it('winds the thread at the pitch from a third of the length down', () => {
    const standard = screwStandardOf(6);
    const L = 0.025;
    const p = screwThreadPoints(standard, L);
    const turns = Math.floor((L * (2 / 3) - 0.0033) / 0.002);
    expect(p.length / 3).toBe(16 * turns);
    expect(p[1]).toBeCloseTo(-L / 3 + 0.0001, 12);
    expect(p[16 * 3 + 1] - p[1]).toBeCloseTo(-0.002, 12);
    expect(Math.hypot(p[0], p[2])).toBeCloseTo(0.00165 + 0.00005, 12);
  });

  it('outlines the body from the tip to the head, lifted onto the seat', () => {
    const outline = screwBodyOutline(screwStandardOf(6), 0.025).map((v) => [
      r4(v.x * 10) / 10,
      r4(v.y * 10) / 10,
    ]);
    expect(outline).toEqual(
      [
        [0, -0.0249],
        [0.00165, -0.0216],
        [0.00165, -0.0019],
        [0.003, -0.0002],
        [0.003, 0.0001],
        [0, 0.0001],
      ].map(([x, y]) => [r4(x * 10) / 10, r4(y * 10) / 10]),
    );
  });

  it('paints the body in its colour and the lines at half of it unless a line colour is set', () => {
    const mesh = createScrewMesh(screw({ screwColor: '#804020' }));
    const fastener = parts(mesh).fasteners[0];
    const body = (fastener.children[0] as Mesh).material as MeshStandardMaterial;
    expect(body.color.getHexString()).toBe('804020');
    expect([body.metalness, body.roughness]).toEqual([0.5, 0.4]);
    expect(((fastener.children[1] as Line).material as LineBasicMaterial).color.getHexString()).toBe(
      '402010',
    );
    const dim = parts(mesh).dims[0] as Mesh;
    expect(dim.children[2]).toBeDefined();
    const own = createScrewMesh(screw({ lineColor: '#00ff00' }));
    const line = (parts(own).fasteners[0].children[1] as Line).material as LineBasicMaterial;
    expect(line.color.getHexString()).toBe('00ff00');
    expect(
      (
        (parts(createScrewMesh(screw())).fasteners[0].children[0] as Mesh).material as MeshStandardMaterial
      ).color.getHexString(),
    ).toBe('c0c0c0');
  });

  it('drives the fasteners out and turns them 45 degrees per millimetre', () => {
    const f = parts(createScrewMesh(screw({ screwPosition: 0.002 }))).fasteners[0];
    expect(f.position.y).toBe(0.002);
    expect(f.rotation.y).toBeCloseTo(Math.PI / 2, 12);
  });

  it('keeps guides without dimension objects while dragging, and neither without dimensions shown', () => {
    const dragging = parts(createScrewMesh(screw({ layout: 'layout4' }), { skipDimensions: true }));
    expect([dragging.dims.length, dragging.guides.length]).toEqual([0, 1]);
    // Two distinct z, two distinct x, four vertical lines.
    expect((dragging.guides[0] as LineSegments).geometry.getAttribute('position').count).toBe(16);
    const hidden = parts(createScrewMesh(screw({ showDimension: false })));
    expect([hidden.dims.length, hidden.guides.length]).toEqual([0, 0]);
  });

  it('roots the pattern in an invisible box with a hidden frame drawn over everything', () => {
    const mesh = createScrewMesh(screw({ size: { x: 0, y: 0, z: 0.05 } }));
    const box = mesh.geometry as BufferGeometry & {
      parameters: { width: number; height: number; depth: number };
    };
    expect(box.parameters).toMatchObject({ width: 0.001, height: 0.0005, depth: 0.05 });
    const frame = mesh.children.find((c) => c.userData.isScrewBoxFrame) as LineSegments;
    expect([frame.visible, frame.renderOrder, frame.frustumCulled]).toEqual([false, 999, false]);
    expect((frame.material as LineBasicMaterial).depthTest).toBe(false);
    expect(mesh.userData.objectId).toBeDefined();
    mesh.traverse((o: Object3D) => expect(o.userData.isEdgeLine).toBeUndefined());
  });

  it('refuses a record of another kind', () => {
    const dim: DimensionPlain = createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 });
    expect(() => createScrewMesh(dim)).toThrow('createScrewMesh: obj.type must be "screw"');
  });
});
