// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Quaternion, Vector3 } from 'three';
import type { MergedModel } from '../document/MergedModel';
import { createLumber, createScrew } from '../document/records';
import type { MergedPlain, ModelPlain } from '../document/recordTypes';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { manifoldHeapBytes } from '../geometry/csg/manifoldLoader';
import { liveSolidCount } from '../geometry/csg/solidBridge';
import { i18n } from '../i18n/index';
import { EditorViewport } from '../viewport/EditorViewport';
import { useEditorStore } from './editorStore';
import { useHistoryStore } from './historyStore';
import { peekNextDisplayId, useObjectStore } from './objectStore';
import { redoStep, undoStep } from './snapshot';
import { useSettingsStore } from './settingsStore';
import { resetEditorState } from './testing';

const objects = () => useObjectStore.getState();
const editor = () => useEditorStore.getState();
const history = () => useHistoryStore.getState();

/** Lumbers standing side by side along x, touching face to face, in folder 0. */
function seedLumbers(names: string[]): string[] {
  objects().restoreSnapshot(
    names.map((name, i) => createLumber({ name, position: { x: 0.089 * i, y: 0.0445, z: 0 } })),
    [],
  );
  return objects().objects.map((o) => o.id);
}

function select(ids: string[], primary?: string): void {
  editor().selectObjects(ids);
  if (primary) useEditorStore.setState({ primarySelectionId: primary });
}

const records = () => objects().objects.map((o) => o.toPlain());
const names = () => objects().objects.map((o) => o.name);

beforeEach(async () => {
  resetEditorState();
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ sfxEnabled: false });
  render(<SnackbarProvider />);
});
afterEach(() => {
  cleanup();
  resetEditorState();
  expect(liveSolidCount()).toBe(0);
});

describe('mergeSelected', () => {
  it('needs two mergeable parts: a screw does not count', async () => {
    objects().restoreSnapshot([createLumber(), createScrew()], []);
    select(objects().objects.map((o) => o.id));
    await act(() => objects().mergeSelected('union'));
    expect(screen.getByText('Select 2 or more materials to merge')).toBeTruthy();
    expect(objects().objects).toHaveLength(2);
    expect(history().undoStack).toHaveLength(0);
  });

  it('unites the selection into one object based on the primary, as one undo step', async () => {
    const [a, b, c] = seedLumbers(['A', 'B', 'C']);
    const before = records();
    const next = peekNextDisplayId();
    select([a, b], b);
    await act(() => objects().mergeSelected('union'));
    expect(names()).toEqual(['C', 'B (Union)']);
    const merged = objects().objects[1] as MergedModel;
    expect(merged.originalModels.map((r) => r.name)).toEqual(['B', 'A']);
    expect(merged.displayId).toBe(next);
    expect(editor().selectedObjectIds).toEqual([merged.id]);
    expect(EditorViewport.getInstance().getMesh(merged.id)).toBe(merged.getMesh());
    expect(EditorViewport.getInstance().getMesh(a)).toBeFalsy();
    expect(screen.getByText('Union 2 items including B (and 1 more)')).toBeTruthy();
    expect(history().undoStack).toHaveLength(1);
    const after = records();

    undoStep();
    expect(records()).toEqual(before);
    expect(objects().objects.map((o) => o.id)).toEqual([a, b, c]);
    redoStep();
    expect(records()).toEqual(after);
  });

  it('reports a failed operation and changes nothing', async () => {
    const empty = {
      ...createLumber({ name: 'Empty' }),
      type: 'merged',
      operation: 'union',
      originalModels: [],
      baseMaterialIndex: 0,
      mergedGeometry: {},
    } as MergedPlain;
    objects().restoreSnapshot([createLumber(), empty], []);
    select(objects().objects.map((o) => o.id));
    const before = records();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await act(() => objects().mergeSelected('difference'));
    expect(
      screen.getByText('Merge failed: threeGeometryToManifold: geometry has no position attribute'),
    ).toBeTruthy();
    expect(error).toHaveBeenCalled();
    expect(records()).toEqual(before);
    expect(history().undoStack).toHaveLength(0);
  });

  const rename = (id: string, name: string) => {
    objects().saveSnapshot();
    objects().updateObject(id, { name });
    objects().commitPendingSnapshot();
  };
  it.each<[string, (ids: string[]) => void, ((ids: string[]) => void)?]>([
    ['an operand deleted', (ids) => objects().removeObject(ids[0])],
    ['an operand edited', (ids) => rename(ids[1], 'Renamed')],
    ['another document opened', () => objects().restoreSnapshot([createLumber({ name: 'Other' })], [])],
    ['a new document', () => objects().clearAll()],
    ['an undo', () => undoStep(), (ids) => rename(ids[0], 'A2')],
  ])('drops the result when meanwhile %s', async (_label, meanwhile, prepare) => {
    const ids = seedLumbers(['A', 'B']);
    prepare?.(ids);
    select(ids);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const running = objects().mergeSelected('union');
    meanwhile(ids);
    const expected = records();
    const steps = history().undoStack.length;
    await act(() => running);
    expect(screen.getByText('Merge failed: Unknown error')).toBeTruthy();
    expect(error).toHaveBeenCalled();
    expect(records()).toEqual(expected);
    expect(objects().objects.some((o) => o.type === 'merged')).toBe(false);
    expect(history().undoStack).toHaveLength(steps);
  });

  it('goes on when only the selection changed meanwhile', async () => {
    const ids = seedLumbers(['A', 'B', 'C']);
    select([ids[0], ids[1]]);
    const running = objects().mergeSelected('union');
    select([ids[2]]);
    await act(() => running);
    expect(names()).toEqual(['C', 'A (Union)']);
  });
});

describe('unmergeSelected', () => {
  it('says when no merged object is selected', () => {
    seedLumbers(['A']);
    act(() => objects().unmergeSelected());
    expect(screen.getByText('No merged model selected to unmerge')).toBeTruthy();
    expect(history().undoStack).toHaveLength(0);
  });

  it('gives back the parts moved and turned with the merged object, as new objects in its folder', async () => {
    const ids = seedLumbers(['A', 'B']);
    const originals = records();
    select(ids, ids[0]);
    await act(() => objects().mergeSelected('union'));
    const merged = objects().objects[0] as MergedModel;
    const centre = new Vector3(merged.position.x + 1, merged.position.y, merged.position.z);
    const turn = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 2);
    objects().saveSnapshot();
    objects().updateObject(merged.id, {
      position: { x: centre.x, y: centre.y, z: centre.z },
      quaternion: { x: turn.x, y: turn.y, z: turn.z, w: turn.w },
    });
    objects().commitPendingSnapshot();
    const beforeUnmerge = records();
    const next = peekNextDisplayId();

    act(() => objects().unmergeSelected());
    expect(screen.getByText('Unmerged 1 models (restored 2 items)')).toBeTruthy();
    const back = objects().objects;
    expect(back.map((o) => o.name)).toEqual(['A', 'B']);
    expect(back.map((o) => o.displayId)).toEqual([next, next + 1]);
    expect(editor().selectedObjectIds).toEqual(back.map((o) => o.id));
    back.forEach((o, i) => {
      expect(o.id).not.toBe(originals[i].id);
      // Moved by (1, 0, 0), then turned a quarter about the merged object's new position.
      const start = new Vector3(
        originals[i].position.x + 1,
        originals[i].position.y,
        originals[i].position.z,
      );
      const expected = start.sub(centre).applyQuaternion(turn).add(centre);
      expect(o.position.x).toBeCloseTo(expected.x, 9);
      expect(o.position.z).toBeCloseTo(expected.z, 9);
      expect(Math.abs(o.quaternion.y)).toBeCloseTo(Math.abs(turn.y), 9);
      expect(EditorViewport.getInstance().getMesh(o.id)).toBe(o.getMesh());
    });
    expect(EditorViewport.getInstance().getMesh(merged.id)).toBeFalsy();

    const afterUnmerge = records();
    undoStep();
    expect(records()).toEqual(beforeUnmerge);
    expect((objects().objects[0] as MergedModel).originalModels).toHaveLength(2);
    redoStep();
    expect(records()).toEqual(afterUnmerge);
  });

  it('a merged object merged again comes apart into the original parts only', async () => {
    const ids = seedLumbers(['A', 'B', 'C']);
    select([ids[0], ids[1]], ids[0]);
    await act(() => objects().mergeSelected('union'));
    const first = objects().objects.find((o) => o.type === 'merged')!;
    select([ids[2], first.id], first.id);
    await act(() => objects().mergeSelected('union'));
    expect(names()).toEqual(['A (Union)']);
    select([objects().objects[0].id]);
    act(() => objects().unmergeSelected());
    expect(names()).toEqual(['A', 'B', 'C']);
  });
});

describe('the solid library across many merges', () => {
  it('holds no solid and grows no memory over 100 merges and unmerges after warm-up', async () => {
    const cycle = async (): Promise<void> => {
      select(objects().objects.map((o) => o.id));
      await objects().mergeSelected('difference');
      select(objects().objects.map((o) => o.id));
      objects().unmergeSelected();
    };
    const parts: ModelPlain[] = [
      createLumber({ name: 'A', position: { x: 0, y: 0.0445, z: 0 } }),
      createLumber({ name: 'B', position: { x: 0.05, y: 0.0445, z: 0.3 } }),
    ];
    objects().restoreSnapshot(parts, []);
    for (let i = 0; i < 10; i++) await cycle();
    const heap = manifoldHeapBytes();
    expect(heap).toBeGreaterThan(0);
    for (let i = 0; i < 100; i++) await cycle();
    expect(liveSolidCount()).toBe(0);
    expect(manifoldHeapBytes()).toBe(heap);
    expect(names()).toEqual(['A', 'B']);
  });
});
