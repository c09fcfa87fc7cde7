import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BufferGeometryLoader, Quaternion, Vector3, type BufferGeometry } from 'three';
import { i18n } from '../i18n/index';
import { liveSolidCount } from '../geometry/csg/solidBridge';
import { inspectSolid } from '../geometry/testing/solidChecks';
import { MergedModel } from './MergedModel';
import { modelFromPlain } from './modelFromPlain';
import { createBoard, createCylinder, createLumber } from './records';
import type { MergedPlain, ModelPlain, Quat, Vec3 } from './recordTypes';

const initialLanguage = i18n.language;
beforeEach(async () => {
  await i18n.changeLanguage('en');
});
afterEach(async () => {
  await i18n.changeLanguage(initialLanguage);
  expect(liveSolidCount()).toBe(0);
});

const v = (x: number, y: number, z: number): Vec3 => ({ x, y, z });
const identity: Quat = { x: 0, y: 0, z: 0, w: 1 };

/** A board of the given size centred at the position. */
const board = (name: string, size: Vec3, position: Vec3, extra: Partial<ModelPlain> = {}): ModelPlain =>
  createBoard({ name, size, position, ...(extra as object) });

function resultGeometry(model: MergedModel): BufferGeometry {
  return new BufferGeometryLoader().parse(model.mergedGeometry.meshGeometry as never);
}

function worldBounds(model: MergedModel): { min: number[]; max: number[] } {
  const g = resultGeometry(model);
  g.applyQuaternion(
    new Quaternion(model.quaternion.x, model.quaternion.y, model.quaternion.z, model.quaternion.w),
  );
  g.translate(model.position.x, model.position.y, model.position.z);
  g.computeBoundingBox();
  return { min: g.boundingBox!.min.toArray(), max: g.boundingBox!.max.toArray() };
}

const closeTo = (actual: number[], expected: number[], digits = 6) =>
  actual.forEach((a, i) => expect(a).toBeCloseTo(expected[i], digits));

describe('MergedModel.mergeFromPlains', () => {
  it.each([
    ['en', 'Board (Union)'],
    ['ja', 'Board（結合）'],
  ])('unites two boards face to face into one seamless solid of their joint box (%s)', async (lng, name) => {
    await i18n.changeLanguage(lng);
    const a = board('Board', v(0.3, 0.02, 0.5), v(0, 0.01, 0), {
      color: { r: 0.1, g: 0.2, b: 0.3 },
      layerId: 4,
    });
    const b = board('Other', v(0.3, 0.02, 0.5), v(0, 0.03, 0));
    const merged = await MergedModel.mergeFromPlains([a, b], 0, 'union');
    expect(merged.name).toBe(name);
    const report = inspectSolid(resultGeometry(merged));
    expect(report.openEdges).toBe(0);
    expect(report.volume).toBeCloseTo(2 * 0.3 * 0.02 * 0.5, 9);
    closeTo([merged.size.x, merged.size.y, merged.size.z], [0.3, 0.04, 0.5]);
    closeTo([merged.position.x, merged.position.y, merged.position.z], [0, 0.02, 0]);
    expect(merged.toPlain()).toMatchObject({
      type: 'merged',
      operation: 'union',
      baseMaterialIndex: 0,
      originalModels: [a, b],
      color: { r: 0.1, g: 0.2, b: 0.3 },
      layerId: 4,
      groupId: 0,
      visible: true,
      locked: false,
    });
    expect(merged.id).not.toBe(a.id);
  });

  it('welds a small block onto a large one without a raised sliver around it, in either order', async () => {
    const big = board('Big', v(0.4, 0.02, 0.4), v(0, 0.01, 0));
    const small = board('Small', v(0.1, 0.05, 0.1), v(0.05, 0.045, -0.05));
    for (const records of [
      [big, small],
      [small, big],
    ]) {
      const merged = await MergedModel.mergeFromPlains(records, 0, 'union');
      const g = resultGeometry(merged);
      const report = inspectSolid(g);
      expect(report.openEdges).toBe(0);
      // Pushing the large face outwards would add a 0.01 mm plate over its whole free area.
      expect(report.volume).toBeCloseTo(0.4 * 0.02 * 0.4 + 0.1 * 0.05 * 0.1, 9);
      const bounds = worldBounds(merged);
      closeTo(bounds.min, [-0.2, 0, -0.2], 7);
      closeTo(bounds.max, [0.2, 0.07, 0.2], 7);
    }
  });

  it('subtracts a flush cutter without a skin, and the size is the result’s box', async () => {
    const plate = board('Plate', v(0.3, 0.3, 0.02), v(0, 0.15, 0));
    // A cylinder runs along its z axis: exactly as long as the plate is thick.
    const drill = createCylinder({ name: 'Drill', size: v(0.06, 0.06, 0.02), position: v(0, 0.15, 0) });
    const drillVolume = inspectSolid(
      (modelFromPlain(drill)!.createMesh() as unknown as { geometry: BufferGeometry }).geometry,
    ).volume;
    const merged = await MergedModel.mergeFromPlains([plate, drill], 0, 'difference');
    const report = inspectSolid(resultGeometry(merged));
    expect(report.openEdges).toBe(0);
    expect(report.volume).toBeCloseTo(0.3 * 0.02 * 0.3 - drillVolume, 7);
    closeTo([merged.size.x, merged.size.y, merged.size.z], [0.3, 0.3, 0.02]);
    expect(merged.name).toBe('Plate (Subtract)');
  });

  it('intersects, sized by the overlap', async () => {
    const a = board('A', v(0.2, 0.2, 0.2), v(0, 0.1, 0));
    const b = board('B', v(0.2, 0.2, 0.2), v(0.1, 0.15, 0));
    const merged = await MergedModel.mergeFromPlains([a, b], 0, 'intersection');
    expect(inspectSolid(resultGeometry(merged)).volume).toBeCloseTo(0.1 * 0.15 * 0.2, 9);
    closeTo([merged.size.x, merged.size.y, merged.size.z], [0.1, 0.15, 0.2]);
    closeTo([merged.position.x, merged.position.y, merged.position.z], [0.05, 0.125, 0]);
  });

  it('takes the base from any index: a later base is still what the others are cut from', async () => {
    const cutter = board('Cutter', v(0.1, 0.1, 0.1), v(0.15, 0.01, 0));
    const plate = board('Plate', v(0.3, 0.02, 0.3), v(0, 0.01, 0), { color: { r: 1, g: 0, b: 0 } });
    const fromSecond = await MergedModel.mergeFromPlains([cutter, plate], 1, 'difference');
    const fromFirst = await MergedModel.mergeFromPlains([plate, cutter], 0, 'difference');
    const volume = 0.3 * 0.02 * 0.3 - 0.05 * 0.02 * 0.1;
    expect(inspectSolid(resultGeometry(fromSecond)).volume).toBeCloseTo(volume, 7);
    expect(inspectSolid(resultGeometry(fromFirst)).volume).toBeCloseTo(volume, 7);
    expect(fromSecond.name).toBe('Plate (Subtract)');
    expect(fromSecond.color).toEqual({ r: 1, g: 0, b: 0 });
    expect(fromSecond.getBaseModel()).toBe(plate);
  });

  it('flattens a merged operand and keeps its base when it is the base again', async () => {
    const a = createLumber({ name: 'A', position: v(0, 0.0445, 0) });
    const b = createLumber({ name: 'B', position: v(0.089, 0.0445, 0) });
    const c = createLumber({ name: 'C', position: v(0.178, 0.0445, 0) });
    const first = await MergedModel.mergeFromPlains([b, a], 1, 'union');
    expect(first.originalModels.map((r) => r.name)).toEqual(['A', 'B']);
    const again = await MergedModel.mergeFromPlains([c, first.toPlain()], 1, 'union');
    expect(again.originalModels.map((r) => r.name)).toEqual(['A', 'B', 'C']);
    expect(again.getBaseModel()?.name).toBe('A');
    expect(again.name).toBe('A (Union)');
    expect(inspectSolid(resultGeometry(again)).volume).toBeCloseTo(3 * 0.089 * 0.089 * 1.82, 7);
    closeTo([again.size.x, again.size.y, again.size.z], [0.267, 0.089, 1.82]);
  });

  it('works in the base’s frame: a turned base gives a turned result of its own box', async () => {
    const turn = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 6);
    const q = { x: turn.x, y: turn.y, z: turn.z, w: turn.w };
    const offset = new Vector3(0.3, 0, 0).applyQuaternion(turn);
    const a = board('A', v(0.3, 0.02, 0.2), v(0, 0.01, 0), { quaternion: q });
    const b = board('B', v(0.3, 0.02, 0.2), v(offset.x, 0.01, offset.z), { quaternion: q });
    const merged = await MergedModel.mergeFromPlains([a, b], 0, 'union');
    expect(merged.quaternion).toEqual(q);
    closeTo([merged.size.x, merged.size.y, merged.size.z], [0.6, 0.02, 0.2]);
    expect(inspectSolid(resultGeometry(merged)).volume).toBeCloseTo(2 * 0.3 * 0.02 * 0.2, 9);
  });

  it.each([
    [
      'one record',
      () => [board('A', v(0.1, 0.1, 0.1), v(0, 0, 0))],
      'MergedModel.mergeFromPlains: at least 2 models required',
    ],
    [
      'a merged operand without stored geometry',
      () => [
        board('A', v(0.1, 0.1, 0.1), v(0, 0, 0)),
        {
          ...board('M', v(0.1, 0.1, 0.1), v(0, 0, 0)),
          type: 'merged',
          operation: 'union',
          originalModels: [],
          baseMaterialIndex: 0,
          mergedGeometry: {},
        } as MergedPlain,
      ],
      'threeGeometryToManifold: geometry has no position attribute',
    ],
  ])('refuses %s with the error text, in every operation', async (_label, records, message) => {
    for (const op of ['union', 'difference', 'intersection'] as const)
      await expect(MergedModel.mergeFromPlains(records(), 0, op)).rejects.toThrow(message);
  });
});

describe('MergedModel operands', () => {
  const a = createLumber({ name: 'A', position: v(1, 0, 0) });
  const b = createLumber({ name: 'B', position: v(0, 0, 2) });

  it('move by the offset, and stay the same list for no offset', () => {
    const list = [a, b];
    expect(MergedModel.applyMoveToOriginalModels(list, v(1, 1, 1), v(1, 1, 1))).toBe(list);
    const moved = MergedModel.applyMoveToOriginalModels(list, v(0, 0, 0), v(1, 0, 0));
    expect(moved.map((r) => r.position)).toEqual([v(2, 0, 0), v(1, 0, 2)]);
    expect(list[0].position).toEqual(v(1, 0, 0));
  });

  it('turn about the centre by the change of orientation', () => {
    const list = [a, b];
    const quarter = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 2);
    const q = { x: quarter.x, y: quarter.y, z: quarter.z, w: quarter.w };
    expect(MergedModel.applyRotationToOriginalModels(list, v(0, 0, 0), q, { ...q, w: q.w + 1e-10 })).toBe(
      list,
    );
    const turned = MergedModel.applyRotationToOriginalModels(list, v(0, 0, 1), identity, q);
    closeTo([turned[0].position.x, turned[0].position.y, turned[0].position.z], [-1, 0, 0]);
    closeTo([turned[1].position.x, turned[1].position.y, turned[1].position.z], [1, 0, 1]);
    closeTo([turned[0].quaternion.y, turned[0].quaternion.w], [q.y, q.w]);
  });

  it('unmerge gives the list back and leaves a new empty one, so a snapshot keeps its operands', () => {
    const record = {
      ...createLumber(),
      type: 'merged',
      operation: 'union',
      originalModels: [a, b],
      baseMaterialIndex: 1,
      mergedGeometry: {},
    } as MergedPlain;
    const snapshot = record.originalModels;
    const model = modelFromPlain(record) as MergedModel;
    expect(model).toBeInstanceOf(MergedModel);
    expect(model.getBaseModel()).toBe(b);
    expect(model.toPlain().originalModels).toBe(snapshot);
    expect(model.unmerge()).toBe(snapshot);
    expect(snapshot).toEqual([a, b]);
    expect(model.originalModels).toEqual([]);
    expect(model.getBaseModel()).toBeUndefined();
    expect(model.isShapeEditable()).toBe(false);
  });
});
