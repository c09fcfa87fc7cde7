// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
import { beforeEach, describe, expect, it } from 'vitest';
import type { BufferGeometry, Line } from 'three';
import {
  Matrix4,
  Mesh,
  Vector3,
  type MeshBasicMaterial,
  type MeshStandardMaterial,
  type Object3D,
  type Texture,
} from 'three';
import type { LineMaterial } from 'three/addons/lines/LineMaterial.js';
import {
  createComment,
  createDimension,
  createPicture,
  createProtractor,
  createTextBoard,
} from '../../document/records';
import type { DimensionPlain, ModelPlain } from '../../document/recordTypes';
import { disposeObjectMesh } from '../meshes/disposeMesh';
import type { Text3D } from '../textShapes';
import { createCommentMesh, COMMENT_HANDLE_COLORS } from './commentMesh';
import { createContentQuadGeometry } from './contentQuad';
import { createDimensionMesh, dimensionTextGap } from './dimensionMesh';
import { createFatLineSegments, FAT_LINE_DASH, FAT_LINE_GAP } from './fatLines';
import {
  createPictureMesh,
  letterboxCanvasSize,
  pictureMimeType,
  pictureSourceUrl,
  updatePictureSelectionFrame,
} from './pictureMesh';
import { createProtractorMesh, protractorArcAngles } from './protractorMesh';
import { createTextBoardMesh, ITALIC_SHEAR } from './textBoardMesh';
import { fatLineSegments, quietTextLibrary, rounded } from './testing';
import { bytesToBase64 } from '../../files/base64';
import { deflate } from 'pako';
import { useSettingsStore } from '../../state/settingsStore';

beforeEach(() => {
  quietTextLibrary();
  useSettingsStore.setState({ lengthUnit: 'metric' });
});

const tagsOf = (o: Object3D): string[] =>
  Object.keys(o.userData)
    .filter((k) => o.userData[k] !== undefined)
    .sort();

const dimension = (length: number, overrides: Partial<DimensionPlain> = {}): DimensionPlain => {
  const d = createDimension({ x: 0, y: 0, z: -length / 2 }, { x: 0, y: 0, z: length / 2 }, overrides);
  return { ...d, size: { x: 0.1, y: 0, z: length }, ...overrides };
};

describe('tag tables on the built trees', () => {
  it.each<[string, () => ModelPlain, (p: ModelPlain) => Mesh, string[], string[][]]>([
    [
      'dimension',
      () => dimension(0.5),
      createDimensionMesh,
      [
        'dimensionArrowGroups',
        'dimensionSelectionPlane',
        'dimensionTextGroup',
        'isDimension',
        'objectId',
        'objectSize',
      ],
      [
        ['isDimensionClickPick', 'isDimensionPart'],
        ['isDimensionPart', 'isDimensionSelectionPlane'],
        ['isDimensionPart'],
        ['isDimensionPart'],
        ['isDimensionPart'],
        ['isDimensionPart'],
        ['isDimensionPart'],
      ],
    ],
    [
      'protractor',
      () => createProtractor(),
      createProtractorMesh,
      [
        'isProtractor',
        'objectId',
        'objectSize',
        'protractorArrowGroups',
        'protractorSelectionDecor',
        'protractorTextGroup',
      ],
      [
        ['isProtractorClickPick', 'isProtractorPart'],
        ['isProtractorPart', 'isProtractorSelectionDecor'],
        ['isProtractorPart'],
        ['isProtractorPart'],
        ['isProtractorPart'],
        ['isProtractorPart'],
        ['isProtractorPart'],
      ],
    ],
    [
      'comment',
      () => createComment('Sand before gluing', { x: 0.1, y: 0.2, z: 0.3 }),
      createCommentMesh,
      [
        'commentBillboard',
        'commentFontSizePx',
        'commentHandles',
        'commentLeader',
        'commentMarkers',
        'commentSelectionRect',
        'commentTextGroup',
        'isComment',
        'objectId',
        'overlayChildren',
      ],
      [['isCommentTextGroup'], ['isCommentHandle']],
    ],
    [
      'picture',
      () => createPicture('', 'image/png', 1),
      createPictureMesh,
      [
        'baseEmissive',
        'baseEmissiveIntensity',
        'isPicture',
        'objectId',
        'objectSize',
        'pictureSelectionFrame',
      ],
      [['isPictureSelectionFrame']],
    ],
    [
      'text board',
      () => createTextBoard('Shelf A'),
      createTextBoardMesh,
      ['isTextBoard', 'objectId', 'objectSize', 'textBoardFrame', 'textBoardText'],
      [['billboard', 'italic'], ['isTextBoardFrame']],
    ],
  ])('%s', (_kind, make, build, rootTags, childTags) => {
    const plain = make();
    const mesh = build(plain);
    expect(tagsOf(mesh)).toEqual(rootTags.sort());
    expect(mesh.children.map(tagsOf)).toEqual(childTags.map((t) => t.sort()));
    expect(mesh.userData.objectId).toBe(plain.id);
    // No kind of these gets crease edge lines.
    mesh.traverse((o) => expect(o.userData.isEdgeLine).toBeUndefined());
    disposeObjectMesh(mesh);
  });

  it('tags the texts and arrow heads inside their groups', () => {
    const dim = createDimensionMesh(dimension(0.5));
    const text = dim.userData.dimensionTextGroup.children[0] as Text3D;
    expect(text.userData.isDimensionText).toBe(true);
    const heads = (dim.userData.dimensionArrowGroups as Object3D[]).flatMap((g) => g.children);
    expect(heads.map((h) => h.userData.arrowVariant)).toEqual(['inside', 'outside', 'inside', 'outside']);
    const pro = createProtractorMesh(createProtractor());
    expect(pro.userData.protractorTextGroup.children[0].userData.isProtractorText).toBe(true);
    const decor = pro.userData.protractorSelectionDecor as Object3D;
    expect(decor.children.filter((c) => c.userData.baseProtractorLineColor !== undefined)).toHaveLength(2);
  });

  it('keeps pictures and text boards out of the shadows and lets the other kinds cast them', () => {
    expect(createPictureMesh(createPicture('', 'image/png', 1)).castShadow).toBe(false);
    expect(createTextBoardMesh(createTextBoard('x')).receiveShadow).toBe(false);
    expect(createDimensionMesh(dimension(0.3)).castShadow).toBe(true);
  });
});

describe('dimension geometry', () => {
  const parts = (mesh: Mesh) => {
    const [pick, selection, extension, line] = mesh.children as Mesh[];
    return { pick, selection, extension, line };
  };

  it.each([
    ['top', 0.1, 0.05 - 0.005, 0, 0.05 - 0.005 + 0.004],
    ['bottom', 0.1, 0.05 - 0.0025, 0, 0.05 - 0.0025 - 0.004],
    ['topCenter', 0.1, 0.05 - 0.0025, 0.015, 0.05 - 0.0025 + 0.004],
    ['topCenter', 1, 0.05 - 0.0025, 0.03, 0.05 - 0.0025 + 0.004],
    ['bottomCenter', 0.4, 0.05 - 0.0025, 0.03, 0.05 - 0.0025 - 0.004],
  ] as const)('%s at L = %s: line at x %s, gap %s, text at x %s', (valuePosition, L, xd, gap, xt) => {
    const mesh = createDimensionMesh(dimension(L, { valuePosition }));
    expect(dimensionTextGap(L, valuePosition)).toBeCloseTo(gap, 12);
    const { extension, line } = parts(mesh);
    const y = 0.0001;
    expect(fatLineSegments(extension).map(([a, b]) => [rounded(a), rounded(b)])).toEqual([
      [rounded(new Vector3(0, y, L / 2)), rounded(new Vector3(0.05, y, L / 2))],
      [rounded(new Vector3(0, y, -L / 2)), rounded(new Vector3(0.05, y, -L / 2))],
    ]);
    expect(fatLineSegments(line).map(([a, b]) => [rounded(a), rounded(b)])).toEqual([
      [rounded(new Vector3(xd, y, L / 2)), rounded(new Vector3(xd, y, gap / 2))],
      [rounded(new Vector3(xd, y, -gap / 2)), rounded(new Vector3(xd, y, -L / 2))],
    ]);
    const textGroup = mesh.userData.dimensionTextGroup as Object3D;
    expect(rounded(textGroup.position)).toEqual(rounded(new Vector3(xt, 0.0006, 0)));
    const text = textGroup.children[0];
    const turn = valuePosition.startsWith('bottom') ? Math.PI / 2 : -Math.PI / 2;
    expect([text.rotation.x, text.rotation.y, text.rotation.z]).toEqual([-Math.PI / 2, 0, turn]);
    for (const g of mesh.userData.dimensionArrowGroups as Object3D[]) {
      expect(g.position.x).toBeCloseTo(xd, 12);
      expect(Math.abs(g.position.z)).toBeCloseTo(L / 2, 12);
      expect(g.scale.x).toBe(0.003);
    }
  });

  it.each([
    [
      'inside',
      [
        ['inside', true],
        ['outside', false],
      ],
    ],
    ['outside', [['outside', true]]],
    ['anything else', [['outside', true]]],
    ['none', []],
  ] as const)('arrow type %s gives the heads %j at each end', (arrowType, heads) => {
    const mesh = createDimensionMesh(dimension(0.5, { arrowType: arrowType as DimensionPlain['arrowType'] }));
    const groups = mesh.userData.dimensionArrowGroups as Object3D[];
    expect(groups).toHaveLength(heads.length ? 2 : 0);
    for (const g of groups)
      expect(g.children.map((h) => [h.userData.arrowVariant, h.visible])).toEqual(heads.map((h) => [...h]));
  });

  it('points the inside head out of the measured span and gives the outside head a tail', () => {
    const mesh = createDimensionMesh(dimension(0.5));
    const [plusEnd] = mesh.userData.dimensionArrowGroups as Object3D[];
    expect(plusEnd.position.z).toBeGreaterThan(0);
    const [inside, outside] = plusEnd.children;
    expect(fatLineSegments(inside).map(([, b]) => rounded(b))).toEqual([
      [1, 0, -4],
      [-1, 0, -4],
    ]);
    expect(fatLineSegments(outside).map(([, b]) => rounded(b))).toEqual([
      [1, 0, 4],
      [-1, 0, 4],
      [0, 0, 6],
    ]);
  });

  it('writes the value with its symbol, one decimal at most, in the record colour and size', () => {
    const text = (p: DimensionPlain) =>
      createDimensionMesh(p).userData.dimensionTextGroup.children[0] as Text3D;
    expect(text(dimension(0.45, { symbol: 'W' })).text).toBe('W450');
    expect(text(dimension(0.4505)).text).toBe('450.5');
    const t = text(dimension(0.3, { fontSize: 30, color: { r: 1, g: 0.5, b: 0 } }));
    expect(t.fontSize).toBeCloseTo(0.03, 12);
    expect(t.color).toBe(0xff8000);
    expect(text(dimension(0.3, { textVisible: false })).visible).toBe(false);
    // Only imperial lengths carry their unit.
    useSettingsStore.setState({ lengthUnit: 'imperial' });
    expect(text(dimension(0.0254 * 3.5, { symbol: 'R' })).text).toBe('R3 1/2"');
  });

  it('draws dashed lines only where the pattern asks and keeps the selection plane hidden', () => {
    const mesh = createDimensionMesh(dimension(0.5, { linePattern: 1, auxLinePattern: 0, lineWidth: 3 }));
    const { extension, line, selection, pick } = parts(mesh);
    expect((line.material as LineMaterial).dashed).toBe(true);
    expect((extension.material as LineMaterial).dashed).toBe(false);
    expect((line.material as LineMaterial).linewidth).toBe(3);
    expect(selection.visible).toBe(false);
    expect((selection.material as MeshBasicMaterial).color.getHex()).toBe(0xff3333);
    expect((selection.material as MeshBasicMaterial).opacity).toBe(0.45);
    expect(rounded(selection.position)).toEqual([0.025, 0.0001, 0]);
    expect(rounded(pick.position)).toEqual([0.025, 0, 0]);
  });
});

describe('protractor geometry', () => {
  const arcOf = (mesh: Mesh) => mesh.children[3];
  const ticksOf = (mesh: Mesh) => (mesh.userData.protractorSelectionDecor as Object3D).children[2];
  const tickAngles = (mesh: Mesh) =>
    fatLineSegments(ticksOf(mesh)).map(
      ([, b]) => Math.round((Math.atan2(b.z, b.x) * 180) / Math.PI + 360) % 360,
    );

  it('runs the arc in two-degree steps to the angle and ticks every degree up to it', () => {
    expect(protractorArcAngles(45)).toEqual([...Array.from({ length: 23 }, (_, i) => i * 2), 45]);
    expect(protractorArcAngles(44).at(-2)).toBe(42);
    const mesh = createProtractorMesh(createProtractor({ angle: 45, size: { x: 0.2, y: 0, z: 0.2 } }));
    expect(fatLineSegments(arcOf(mesh))).toHaveLength(23);
    expect(tickAngles(mesh)).toEqual(Array.from({ length: 46 }, (_, i) => i));
    const long = fatLineSegments(ticksOf(mesh)).filter(([a]) => Math.hypot(a.x, a.z) < 0.095);
    expect(long).toHaveLength(10);
  });

  it('ticks a reflex angle only up to half a turn', () => {
    const mesh = createProtractorMesh(createProtractor({ angle: 270 }));
    expect(fatLineSegments(ticksOf(mesh))).toHaveLength(181);
  });

  it.each([
    [400, '359.9°'],
    [-5, '0.1°'],
    [33.333, '33.3°'],
  ])('draws an angle of %s clamped and captioned %s', (angle, caption) => {
    const plain = createProtractor({ angle });
    const mesh = createProtractorMesh(plain);
    expect((mesh.userData.protractorTextGroup.children[0] as Text3D).text).toBe(caption);
    expect(plain.angle).toBe(angle);
  });

  it('sets the legs, arrow heads and value around the arc', () => {
    const mesh = createProtractorMesh(createProtractor({ angle: 60, size: { x: 0.3, y: 0, z: 0.3 } }));
    const legs = fatLineSegments(mesh.children[2]).map(([, b]) => rounded(b, 5));
    expect(legs).toEqual([
      [0.165, 0.0001, 0],
      rounded(new Vector3(0.165 * Math.cos(Math.PI / 3), 0.0001, 0.165 * Math.sin(Math.PI / 3)), 5),
    ]);
    const [start, end] = mesh.userData.protractorArrowGroups as Object3D[];
    expect(rounded(start.position)).toEqual([0.15, 0.0001, 0]);
    expect(start.rotation.y).toBeCloseTo(-Math.PI / 2, 12);
    expect(end.rotation.y).toBeCloseTo(Math.PI / 6, 12);
    expect(fatLineSegments(start.children[0]).map(([, b]) => rounded(b))).toEqual([
      [4, 0, 1],
      [4, 0, -1],
    ]);
    const group = mesh.userData.protractorTextGroup as Object3D;
    const rt = 0.15 + 0.015;
    expect(rounded(group.position)).toEqual(
      rounded(new Vector3(rt * Math.cos(Math.PI / 6), 0.0006, rt * Math.sin(Math.PI / 6))),
    );
    expect(group.rotation.y).toBeCloseTo(-Math.PI / 6, 12);
    expect(group.children[0].renderOrder).toBe(1);
  });

  it('turns outside arrow heads the other way and draws none for none', () => {
    const outside = createProtractorMesh(createProtractor({ arrowType: 'outside' }));
    const [start] = outside.userData.protractorArrowGroups as Object3D[];
    expect(fatLineSegments(start.children[0]).map(([, b]) => rounded(b))[0]).toEqual([-4, 0, 1]);
    expect(
      createProtractorMesh(createProtractor({ arrowType: 'none' })).userData.protractorArrowGroups,
    ).toEqual([]);
  });

  it('refuses a record of another kind', () => {
    expect(() => createProtractorMesh(dimension(0.2))).toThrow(
      'createProtractorMesh called with non-protractor plain',
    );
  });
});

describe('comments', () => {
  it('keeps the leader, marker and two handles beside the container, each pointing back to it', () => {
    const plain = createComment('Glue here', { x: 0.1, y: 0.2, z: 0.3 }, { fontSize: 40, billboard: true });
    const c = createCommentMesh(plain);
    const overlay = c.userData.overlayChildren as Object3D[];
    const h = c.userData.commentHandles as Record<string, Mesh>;
    expect(overlay).toEqual([c.userData.commentLeader, c.userData.commentMarkers[0], h.arrow, h.middle]);
    for (const o of overlay) {
      expect(o.userData.commentContainer).toBe(c);
      expect(o.parent).toBeNull();
    }
    expect(h.text.parent).toBe(c);
    for (const [name, color] of Object.entries(COMMENT_HANDLE_COLORS)) {
      expect((h[name].material as MeshBasicMaterial).color.getHex()).toBe(color);
      expect(h[name].visible).toBe(false);
      expect(h[name].scale.x).toBe(1e-6);
    }
    expect(c.userData.commentBillboard).toBe(true);
    expect(c.userData.commentFontSizePx).toBe(40);
    expect(rounded(c.position)).toEqual([0.1, 0.2, 0.3]);
    expect(c.castShadow).toBe(false);
    const leader = c.userData.commentLeader as Line;
    expect(leader.geometry.getAttribute('position').count).toBe(2);
    expect((leader.material as MeshBasicMaterial).color.getHex()).toBe(0);
  });

  it('starts with a 0.01 m pick plane and a hidden selection rectangle behind the text', () => {
    const c = createCommentMesh(createComment('x', { x: 0, y: 0, z: 0 }));
    const group = c.userData.commentTextGroup as Object3D;
    const [selection, text, pick] = group.children as Mesh[];
    expect(selection).toBe(c.userData.commentSelectionRect);
    expect(selection.position.z).toBe(-0.0001);
    expect(selection.visible).toBe(false);
    expect((selection.material as MeshBasicMaterial).color.getHex()).toBe(0xcc0000);
    expect(pick.userData.isCommentTextPick).toBe(true);
    expect((pick.geometry as BufferGeometry & { parameters: { width: number } }).parameters.width).toBe(0.01);
    const t = text as unknown as Text3D;
    expect([t.anchorX, t.anchorY, t.fontSize]).toEqual(['left', 'bottom', 0.028]);
  });

  it('frees its overlay children with the container', () => {
    const c = createCommentMesh(createComment('x', { x: 0, y: 0, z: 0 }));
    const freed: string[] = [];
    for (const o of c.userData.overlayChildren as Mesh[])
      o.geometry.addEventListener('dispose', () => freed.push(o.userData.isCommentLeader ? 'leader' : 'box'));
    disposeObjectMesh(c);
    expect(freed.sort()).toEqual(['box', 'box', 'box', 'leader']);
  });
});

describe('content quad', () => {
  const uvs = (deg: number) => Array.from(createContentQuadGeometry(2, 1, deg).getAttribute('uv').array);
  it.each([
    [0, [0, 0, 1, 0, 1, 1, 0, 1]],
    [90, [1, 0, 1, 1, 0, 1, 0, 0]],
    [180, [1, 1, 0, 1, 0, 0, 1, 0]],
    [270, [0, 1, 0, 0, 1, 0, 1, 1]],
    [-90, [0, 1, 0, 0, 1, 0, 1, 1]],
    [450, [1, 0, 1, 1, 0, 1, 0, 0]],
  ])('turned %s degrees has the UVs %j', (deg, expected) => {
    expect(uvs(deg)).toEqual(expected);
  });

  it('is a horizontal quad facing up', () => {
    const g = createContentQuadGeometry(2, 1);
    expect(Array.from(g.getAttribute('position').array)).toEqual([
      -1, 0, 0.5, 1, 0, 0.5, 1, 0, -0.5, -1, 0, -0.5,
    ]);
    expect(Array.from(g.getIndex()!.array)).toEqual([0, 1, 2, 0, 2, 3]);
    expect(new Set(Array.from(g.getAttribute('normal').array))).toEqual(new Set([0, 1]));
  });
});

describe('pictures', () => {
  const image = bytesToBase64(deflate(new Uint8Array([137, 80, 78, 71])));

  it.each([
    ['image/jpeg', 'image/jpeg'],
    ['IMAGE/WEBP', 'image/webp'],
    ['text/html', 'image/png'],
    ['', 'image/png'],
    ['image/png;base64,AAAA', 'image/png'],
    ['image/', 'image/png'],
  ])('reads a stored type %j as %s', (stored, used) => {
    expect(pictureMimeType(stored)).toBe(used);
    expect(pictureSourceUrl({ imageBase64: image, imageMimeType: stored })).toMatch(
      new RegExp(`^data:${used.replace('/', '\\/')};base64,iVBORw==$`),
    );
  });

  it('has no address for an empty or broken image', () => {
    expect(pictureSourceUrl({ imageBase64: '', imageMimeType: 'image/png' })).toBeNull();
    expect(pictureSourceUrl({ imageBase64: 'not deflated', imageMimeType: 'image/png' })).toBeNull();
  });

  it.each([
    [800, 0.2, 0.3, { width: 533, height: 800 }],
    [800, 0.3, 0.2, { width: 800, height: 533 }],
    [600, 0.2, 0.2, { width: 600, height: 600 }],
  ])('letterboxes an image of larger side %s to %s by %s on %j', (m, tw, th, size) => {
    expect(letterboxCanvasSize(m, tw, th)).toEqual(size);
  });

  it('shows its own colours over coplanar faces, with a hidden red frame that follows resizes', () => {
    const mesh = createPictureMesh(createPicture('', 'image/png', 1, { size: { x: 0.2, y: 0, z: 0.3 } }));
    const m = mesh.material as MeshStandardMaterial;
    expect([
      m.color.getHex(),
      m.emissive.getHex(),
      m.alphaTest,
      m.polygonOffsetFactor,
      m.polygonOffsetUnits,
    ]).toEqual([0, 0xffffff, 0.1, -1, -1]);
    const tex = m.map as Texture;
    expect(m.emissiveMap).toBe(tex);
    expect([tex.generateMipmaps, tex.colorSpace]).toEqual([false, 'srgb']);
    const frame = mesh.userData.pictureSelectionFrame as Mesh;
    expect([frame.visible, frame.renderOrder, (frame.material as LineMaterial).linewidth]).toEqual([
      false,
      2,
      2,
    ]);
    expect((frame.material as LineMaterial).color.getHex()).toBe(0xff3333);
    const corners = () => fatLineSegments(frame).map(([a]) => rounded(a));
    expect(corners()).toContainEqual([0.1, 0.0001, 0.15]);
    updatePictureSelectionFrame(mesh, 0.4, 0.1);
    expect(corners()).toEqual([
      [-0.2, 0.0001, -0.05],
      [0.2, 0.0001, -0.05],
      [0.2, 0.0001, 0.05],
      [-0.2, 0.0001, 0.05],
    ]);
  });

  it('keeps a picture with broken image data clear instead of showing the logo', async () => {
    const mesh = createPictureMesh(createPicture('broken', 'image/png', 1));
    const tex = (mesh.material as MeshStandardMaterial).map as Texture;
    await new Promise((r) => setTimeout(r, 20));
    expect((tex.image as HTMLCanvasElement).width).toBe(1);
    expect((console.warn as unknown as { mock: { calls: unknown[][] } }).mock.calls.flat()).toContain(
      '[pictureMesh] picture image data is broken',
    );
  });

  it('turns its UVs by the stored quarter turns', () => {
    const mesh = createPictureMesh(createPicture('', 'image/png', 1, { contentRotation: 1 }));
    expect(Array.from(mesh.geometry.getAttribute('uv').array)).toEqual([1, 0, 1, 1, 0, 1, 0, 0]);
  });
});

describe('text boards', () => {
  it('slants italic text in its own plane and keeps its turn on the wrapper', () => {
    const mesh = createTextBoardMesh(createTextBoard('Tools', { italic: true, contentRotation: 1 }));
    const text = mesh.userData.textBoardText as Text3D;
    const wrap = text.parent!;
    expect(wrap.userData.textBoardItalicWrap).toBe(true);
    expect(rounded(wrap.position)).toEqual([0, 0.001, 0]);
    expect([wrap.rotation.x, wrap.rotation.z]).toEqual([-Math.PI / 2, Math.PI / 2]);
    expect(text.matrixAutoUpdate).toBe(false);
    expect(
      text.matrix.equals(new Matrix4().set(1, ITALIC_SHEAR, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)),
    ).toBe(true);
    expect(ITALIC_SHEAR).toBeCloseTo(Math.tan((12 * Math.PI) / 180), 2);
  });

  it('lays upright text flat at 0.75 of its size, double-sided and never culled', () => {
    const mesh = createTextBoardMesh(createTextBoard('Tools', { fontSize: 60, color: { r: 0, g: 0, b: 1 } }));
    const text = mesh.userData.textBoardText as Text3D & { depthOffset: number };
    expect(text.parent).toBe(mesh);
    expect(text.fontSize).toBeCloseTo(0.045, 12);
    expect(text.color).toBe(0x0000ff);
    expect([text.depthOffset, text.frustumCulled, (text.material as MeshBasicMaterial).side]).toEqual([
      -4,
      false,
      2,
    ]);
    expect([text.rotation.x, text.rotation.z]).toEqual([-Math.PI / 2, 0]);
  });

  it.each([
    [1, false],
    [0.4, true],
  ])('with background alpha %s is see-through: %s', (a, transparent) => {
    const mesh = createTextBoardMesh(createTextBoard('x', { backgroundColor: { r: 1, g: 1, b: 0, a } }));
    const m = mesh.material as MeshBasicMaterial;
    expect([m.transparent, m.opacity, m.polygonOffsetFactor]).toEqual([transparent, a, -1]);
  });

  it('frames the board in dark grey only when the frame is on', () => {
    const on = createTextBoardMesh(createTextBoard('x', { size: { x: 0.3, y: 0, z: 0.1 } }));
    const frame = on.userData.textBoardFrame as Mesh;
    expect([frame.visible, frame.renderOrder, (frame.material as MeshBasicMaterial).color.getHex()]).toEqual([
      true,
      1,
      0x333333,
    ]);
    expect(frame.geometry.getAttribute('position').count).toBe(8);
    expect(
      createTextBoardMesh(createTextBoard('x', { frameVisible: false })).userData.textBoardFrame.visible,
    ).toBe(false);
  });
});

describe('fat lines', () => {
  it('dashes any pattern but 0 with its distances computed and starts at 1024 by 768', () => {
    const pts = [new Vector3(0, 0, 0), new Vector3(1, 0, 0)];
    const solid = createFatLineSegments(pts, 0x123456, 2, 0);
    const dashed = createFatLineSegments(pts, 0x123456, 2, 2);
    expect(solid.material.dashed).toBe(false);
    expect([dashed.material.dashed, dashed.material.dashSize, dashed.material.gapSize]).toEqual([
      true,
      FAT_LINE_DASH,
      FAT_LINE_GAP,
    ]);
    expect(dashed.geometry.getAttribute('instanceDistanceEnd')).toBeDefined();
    expect(solid.geometry.getAttribute('instanceDistanceEnd')).toBeUndefined();
    expect([solid.material.resolution.x, solid.material.resolution.y, solid.material.worldUnits]).toEqual([
      1024,
      768,
      false,
    ]);
  });
});

it('builds these annotations from any record of their kind without a second type check', () => {
  expect(createDimensionMesh(dimension(0))).toBeInstanceOf(Mesh);
});
