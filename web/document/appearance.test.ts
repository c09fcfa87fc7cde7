import {
  Color,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshStandardMaterial,
  BoxGeometry,
  EdgesGeometry,
} from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import { setSelectionTintSuppressed } from '../geometry/finishes';
import { materialsOf } from '../geometry/meshes/common';
import { modelFromPlain } from './modelFromPlain';
import { LumberModel } from './partModels';
import { createBoard, createLumber, createTube } from './records';
import type { ModelPlain } from './recordTypes';
import type { SceneModel } from './SceneModel';

afterEach(() => setSelectionTintSuppressed(false));

interface Look {
  color: string | null;
  opacity: number;
  transparent: boolean;
  emissive: string | null;
  emissiveIntensity: number | undefined;
  linewidth: number | undefined;
  depthTest: boolean;
  depthWrite: boolean;
}

const exact = (c: Color | undefined): string | null => (c ? `${c.r},${c.g},${c.b}` : null);

/** Every material and edge line of a mesh, as exactly as they can be compared. */
function looksOf(mesh: Mesh): { materials: Look[]; lines: { renderOrder: number; visible: boolean }[] } {
  const materials: Look[] = [];
  const lines: { renderOrder: number; visible: boolean }[] = [];
  mesh.traverse((o) => {
    for (const m of materialsOf(o) as (MeshStandardMaterial & LineBasicMaterial)[]) {
      materials.push({
        color: exact(m.color),
        opacity: m.opacity,
        transparent: m.transparent,
        emissive: exact(m.emissive),
        emissiveIntensity: m.emissiveIntensity,
        linewidth: m.linewidth,
        depthTest: m.depthTest,
        depthWrite: m.depthWrite,
      });
    }
    if (o.userData.isEdgeLine) lines.push({ renderOrder: o.renderOrder, visible: o.visible });
  });
  return { materials, lines };
}

const FOLDER = { r: 0.2, g: 0.9, b: 0.4 };

type Event = 'select' | 'deselect' | 'hover' | 'unhover' | 'tint' | 'untint' | 'secondary' | 'primary';

function apply(model: SceneModel, event: Event): void {
  if (event === 'select') model.setSelected(true);
  if (event === 'deselect') model.setSelected(false);
  if (event === 'hover') model.setHovered(true);
  if (event === 'unhover') model.setHovered(false);
  if (event === 'tint') model.setFolderTint(FOLDER);
  if (event === 'untint') model.setFolderTint(null);
  if (event === 'secondary') model.setPrimary(false);
  if (event === 'primary') model.setPrimary(true);
}

function permutations<T>(items: T[]): T[][] {
  if (items.length <= 1) return [items];
  return items.flatMap((x, i) =>
    permutations([...items.slice(0, i), ...items.slice(i + 1)]).map((p) => [x, ...p]),
  );
}

const ons: Event[] = ['select', 'hover', 'tint'];
const offOf: Record<string, Event> = { select: 'deselect', hover: 'unhover', tint: 'untint' };
const orders = permutations(ons).flatMap((on) =>
  permutations(ons).map((offOrder) => [...on, ...offOrder.map((e) => offOf[e])] as Event[]),
);

function attached(record: ModelPlain = createLumber({ color: { r: 0.3, g: 0.6, b: 0.9 } })): {
  model: SceneModel;
  mesh: Mesh;
} {
  const model = modelFromPlain(record)!;
  const mesh = model.createMesh();
  model.attachMesh(mesh);
  return { model, mesh };
}

describe('looks of a part', () => {
  it.each(orders.map((o) => [o.join(' → '), o] as const))(
    '%s restores every material exactly',
    (_label, events) => {
      const { model, mesh } = attached();
      const before = looksOf(mesh);
      for (const e of events) apply(model, e);
      expect(looksOf(mesh)).toEqual(before);
      expect(mesh.userData.baseColor).toBeUndefined();
      expect(mesh.userData.folderBaseColor).toBeUndefined();
    },
  );

  it.each<[Event[], string]>([
    [['select'], 'selection'],
    [['tint', 'select'], 'selection'],
    [['select', 'tint'], 'selection'],
    [['select', 'tint', 'deselect'], 'folder'],
    [['tint'], 'folder'],
    [['tint', 'hover'], 'folder'],
    [['select', 'secondary'], 'secondary'],
    [['select', 'secondary', 'primary'], 'selection'],
  ])('after %j the part shows its %s colour', (events, look) => {
    const { model, mesh } = attached();
    for (const e of events) apply(model, e);
    const m = materialsOf(mesh)[0] as MeshStandardMaterial;
    const expected = {
      selection: [0xff8888, 0.7, true],
      secondary: [0xffbbbb, 0.5, true],
      folder: [new Color(FOLDER.r, FOLDER.g, FOLDER.b).getHex(), 1, false],
    }[look]!;
    expect([m.color.getHex(), m.opacity, m.transparent]).toEqual(expected);
  });

  it('glows on hover only when not selected, and highlights edges only when selected', () => {
    const { model, mesh } = attached();
    const m = materialsOf(mesh)[0] as MeshStandardMaterial;
    const line = mesh.children.find((c) => c.userData.isEdgeLine)!;
    model.setHovered(true);
    expect([m.emissive.getHex(), m.emissiveIntensity]).toEqual([0xffcc00, 0.4]);
    expect(line.renderOrder).toBe(0);
    model.setSelected(true);
    expect([m.emissive.getHex(), m.emissiveIntensity]).toEqual([0, 0]);
    const lineMaterial = materialsOf(line)[0] as LineBasicMaterial;
    expect([
      lineMaterial.color.getHex(),
      lineMaterial.linewidth,
      lineMaterial.depthTest,
      line.renderOrder,
    ]).toEqual([0xff2020, 2, false, 100]);
  });

  it('changes nothing when a selected part is hovered', () => {
    const { model, mesh } = attached();
    model.setSelected(true);
    const selected = looksOf(mesh);
    model.setHovered(true);
    expect(looksOf(mesh)).toEqual(selected);
  });

  it('keeps true colours and plain edges while the edge tools are active', () => {
    const { model, mesh } = attached();
    const before = looksOf(mesh);
    setSelectionTintSuppressed(true);
    model.setSelected(true);
    expect(looksOf(mesh)).toEqual(before);
  });

  it.each<[string, Event[]]>([
    ['while selected', ['select']],
    ['while selected and folder-tinted', ['select', 'tint']],
    ['while folder-tinted', ['tint']],
  ])('a colour edit %s shows once the looks end', (_label, events) => {
    const { model, mesh } = attached();
    for (const e of events) apply(model, e);
    const fresh = { r: 0.5, g: 0.25, b: 0.125 };
    model.updateSelectionBaseColor(fresh);
    apply(model, 'deselect');
    apply(model, 'untint');
    for (const m of materialsOf(mesh) as MeshStandardMaterial[])
      expect(exact(m.color)).toBe(exact(new Color(fresh.r, fresh.g, fresh.b)));
  });

  it('hands its looks to the instance that replaces it', () => {
    const { model, mesh } = attached();
    const before = looksOf(mesh);
    model.setSelected(true);
    model.setFolderTint(FOLDER);
    const next = LumberModel.fromPlain(model.toPlain() as ReturnType<LumberModel['toPlain']>);
    next.inheritAppearanceState(model);
    next.attachMesh(mesh);
    expect(next.isSelected()).toBe(true);
    next.setSelected(false);
    next.setFolderTint(null);
    expect(looksOf(mesh)).toEqual(before);
  });

  it('switches a folder tint on from none and ignores the same tint again', () => {
    const { model, mesh } = attached();
    model.setFolderTint(FOLDER);
    const m = materialsOf(mesh)[0] as MeshStandardMaterial;
    expect(m.color.getHex()).toBe(new Color(FOLDER.r, FOLDER.g, FOLDER.b).getHex());
    m.color.setHex(0x123456);
    model.setFolderTint({ ...FOLDER });
    expect(m.color.getHex()).toBe(0x123456);
  });

  it.each([
    ['a board', createBoard()],
    ['a pipe', createTube()],
  ])('restores %s after every look', (_label, record) => {
    const { model, mesh } = attached(record);
    const before = looksOf(mesh);
    for (const e of ['tint', 'select', 'hover', 'deselect', 'untint', 'unhover'] as Event[]) apply(model, e);
    expect(looksOf(mesh)).toEqual(before);
  });
});

describe('shared materials', () => {
  function sharedPair() {
    const material = new MeshStandardMaterial({ color: 0x336699 });
    const edge = new LineBasicMaterial({ color: 0x111111 });
    const build = () => {
      const geometry = new BoxGeometry(1, 1, 1);
      const mesh = new Mesh(geometry, material);
      // As builders record it: the glow to return to when a hover ends.
      mesh.userData.baseEmissiveIntensity = material.emissiveIntensity;
      const line = new LineSegments(new EdgesGeometry(geometry), edge);
      line.userData.isEdgeLine = true;
      mesh.add(line);
      return mesh;
    };
    const a = LumberModel.fromPlain(createLumber());
    const b = LumberModel.fromPlain(createLumber());
    const meshA = build();
    const meshB = build();
    return { a, b, meshA, meshB, material };
  }

  it.each<[string, Event[]]>([
    ['selecting', ['select']],
    ['hovering', ['hover']],
    ['tinting', ['tint']],
    ['selecting a tinted part', ['tint', 'select']],
  ])('%s one mesh never changes the other', (_label, events) => {
    const { a, b, meshA, meshB } = sharedPair();
    a.attachMesh(meshA);
    b.attachMesh(meshB);
    const beforeB = looksOf(meshB);
    for (const e of events) apply(a, e);
    expect(looksOf(meshB)).toEqual(beforeB);
    for (const e of events) apply(b, e);
    for (const e of ['deselect', 'unhover', 'untint'] as Event[]) apply(a, e);
    for (const e of ['deselect', 'unhover', 'untint'] as Event[]) apply(b, e);
    expect(looksOf(meshA)).toEqual(beforeB);
    expect(looksOf(meshB)).toEqual(beforeB);
  });

  it('gives the second mesh an untinted copy even when the first is already tinted', () => {
    const { a, b, meshA, meshB, material } = sharedPair();
    const untinted = looksOf(meshB);
    a.attachMesh(meshA);
    a.setSelected(true);
    b.attachMesh(meshB);
    expect(looksOf(meshB)).toEqual(untinted);
    expect(meshB.material).not.toBe(material);
    a.setSelected(false);
    expect(looksOf(meshA)).toEqual(untinted);
  });

  it('leaves the material list of a mesh that shares nothing as it is', () => {
    const { model, mesh } = attached();
    const list = mesh.material;
    model.setSelected(true);
    model.setHovered(true);
    model.setSelected(false);
    expect(mesh.material).toBe(list);
  });

  it('keeps the materials of a mesh handed between instances of one object', () => {
    const { a, meshA, material } = sharedPair();
    a.attachMesh(meshA);
    const next = LumberModel.fromPlain(a.toPlain());
    next.attachMesh(meshA);
    expect(meshA.material).toBe(material);
  });
});
