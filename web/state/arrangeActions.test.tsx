// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import * as THREE from 'three';
import { createBoard, createComment, createLumber, createTube } from '../document/records';
import type { ModelPlain, Quat } from '../document/recordTypes';
import { ConfirmDialogHost } from '../frame/dialogs/confirmDialog';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import { drawnBox } from './arrangeActions';
import { useEditorStore } from './editorStore';
import { useHistoryStore } from './historyStore';
import { useLayerStore } from './layerStore';
import { useObjectStore } from './objectStore';
import { useSettingsStore } from './settingsStore';
import { hasPendingSnapshot, redoStep, undoStep } from './snapshot';
import { resetEditorState } from './testing';
import { EditorViewport } from '../viewport/EditorViewport';

const store = () => useObjectStore.getState();
const steps = () => useHistoryStore.getState().undoStack.length;
const byId = (id: string) => store().objects.find((o) => o.id === id)!;
const records = () => store().objects.map((o) => o.toPlain());

/** Puts the records in as the document, selects the given ids, and starts with an empty history. */
function seed(plains: ModelPlain[], selected: string[] = plains.map((p) => p.id)): void {
  store().restoreSnapshot(plains, []);
  useEditorStore.getState().selectObjects(selected);
  useHistoryStore.getState().clearHistory();
  useEditorStore.getState().setDirty(false);
}

const turnY = (deg: number): Quat => {
  const q = new THREE.Quaternion().setFromAxisAngle(
    new THREE.Vector3(0, 1, 0),
    THREE.MathUtils.degToRad(deg),
  );
  return { x: q.x, y: q.y, z: q.z, w: q.w };
};

const box = (id: string, x: number, width: number, extra: Partial<ModelPlain> = {}): ModelPlain =>
  createBoard({
    id,
    position: { x, y: 0.5, z: 0 },
    size: { x: width, y: 0.02, z: 0.3 },
    ...(extra as object),
  });

/** The world box of an object's drawn mesh. */
const meshBox = (id: string) => drawnBox(EditorViewport.getInstance().getMesh(id)!);

beforeEach(async () => {
  resetEditorState();
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ sfxEnabled: false });
  render(
    <>
      <SnackbarProvider />
      <ConfirmDialogHost />
    </>,
  );
});
afterEach(() => {
  cleanup();
  resetEditorState();
});

describe('grouping', () => {
  it('needs two selected objects', async () => {
    seed([box('a', 0, 1)]);
    await act(() => store().groupSelected());
    expect(screen.getByText('Select 2 or more items')).toBeTruthy();
    expect(steps()).toBe(0);
  });

  it.each([
    ['yes', 'OK', true],
    ['no', 'Cancel', false],
  ])('asks before moving parts of other folders into the active one (answer %s)', async (_, button, yes) => {
    const folder1 = useLayerStore.getState().addLayer('One').id;
    const folder2 = useLayerStore.getState().addLayer('Two').id;
    seed(
      [
        box('a', 0, 1, { layerId: folder1 }),
        box('b', 2, 1, { layerId: folder2 }),
        box('c', 4, 1, { groupId: 3 }),
      ],
      ['a', 'b'],
    );
    useLayerStore.getState().setActiveLayer(folder2);
    const before = records();
    let done!: Promise<void>;
    act(() => {
      done = store().groupSelected();
    });
    expect((await screen.findByText(/will be moved to/)).textContent).toBe(
      'The grouped items will be moved to "Two".\nProceed?',
    );
    fireEvent.click(screen.getByRole('button', { name: button }));
    await act(() => done);
    if (!yes) {
      expect(records()).toEqual(before);
      expect(steps()).toBe(0);
      return;
    }
    expect([byId('a').groupId, byId('b').groupId]).toEqual([4, 4]);
    expect([byId('a').layerId, byId('b').layerId]).toEqual([folder2, folder2]);
    expect(steps()).toBe(1);
    expect(screen.getByText('Grouped 2')).toBeTruthy();
    undoStep();
    expect(records()).toEqual(before);
  });

  it('ungrouping one member of three leaves the other two grouped', () => {
    seed(
      [box('a', 0, 1, { groupId: 2 }), box('b', 2, 1, { groupId: 2 }), box('c', 4, 1, { groupId: 2 })],
      ['b'],
    );
    act(() => store().ungroupSelected());
    expect(['a', 'b', 'c'].map((id) => byId(id).groupId)).toEqual([2, 0, 2]);
    expect(steps()).toBe(1);
    expect(screen.getByText('Ungrouped 1')).toBeTruthy();
  });

  it.each([
    ['nothing selected', [] as string[], 'Nothing selected'],
    ['no grouped part', ['a'], 'Not in any group'],
  ])('ungrouping with %s only says so', (_, selected, text) => {
    seed([box('a', 0, 1)], selected);
    act(() => store().ungroupSelected());
    expect(screen.getByText(text)).toBeTruthy();
    expect(steps()).toBe(0);
  });
});

describe('placing on the floor', () => {
  const corner = (): ModelPlain => {
    // Turned 45 degrees about two axes, so one corner is its lowest point.
    const q = new THREE.Quaternion().setFromEuler(new THREE.Euler(Math.PI / 4, 0, Math.PI / 4));
    return createLumber({
      id: 'l',
      position: { x: 0, y: 0.5, z: 0 },
      quaternion: { x: q.x, y: q.y, z: q.z, w: q.w },
      size: { x: 0.1, y: 0.1, z: 0.3 },
    });
  };
  const lowest = () =>
    Math.min(
      ...byId('l')
        .getFloorPlacementVertices()
        .map((p) => p.y),
    );

  it('lowers a turned part until its lowest corner is on the floor, as one step', async () => {
    seed([corner()]);
    const before = records();
    await act(() => store().placeOnFloor());
    expect(lowest()).toBeCloseTo(0, 9);
    expect(EditorViewport.getInstance().getMesh('l')!.position.y).toBeCloseTo(byId('l').position.y, 12);
    expect(steps()).toBe(1);
    expect(useEditorStore.getState().isDirty).toBe(true);
    undoStep();
    expect(records()).toEqual(before);
  });

  it('leaves a part on the floor alone', async () => {
    seed([createLumber({ id: 'l', position: { x: 0, y: 0.0445, z: 0 } })]);
    await store().placeOnFloor();
    expect(steps()).toBe(0);
    expect(hasPendingSnapshot()).toBe(false);
  });

  it('an undo during the fall finishes it first, so the whole move is undone and redone', async () => {
    seed([corner()]);
    const before = records();
    const fall = store().placeOnFloor();
    expect(hasPendingSnapshot()).toBe(true);
    undoStep();
    expect(records()).toEqual(before);
    await fall;
    // Nothing more is written after the forced end.
    expect(records()).toEqual(before);
    redoStep();
    expect(lowest()).toBeCloseTo(0, 9);
    expect(steps()).toBe(1);
  });

  it('a new step during the fall closes the fall as a step of its own', () => {
    seed([corner()]);
    void store().placeOnFloor();
    store().addObject('board');
    expect(steps()).toBe(2);
    expect(lowest()).toBeCloseTo(0, 9);
  });

  it('a comment falls with its arrow point', async () => {
    seed([createComment('note', { x: 0, y: 0.2, z: 0 }, { id: 'c', position: { x: 0, y: 0.6, z: 0 } })]);
    await store().placeOnFloor();
    const c = byId('c') as unknown as { arrowPoint: { y: number }; position: { y: number } };
    expect(c.arrowPoint.y).toBeCloseTo(0, 9);
    expect(c.position.y).toBeCloseTo(0.4, 9);
  });
});

describe('dropping onto supports', () => {
  it('a part above a board falls onto it as one step; one already resting does nothing', async () => {
    seed(
      [
        createBoard({ id: 'shelf', position: { x: 0, y: 0.29, z: 0 }, size: { x: 0.6, y: 0.02, z: 0.6 } }),
        createLumber({ id: 'l', position: { x: 0, y: 0.8, z: 0 }, size: { x: 0.1, y: 0.1, z: 0.3 } }),
      ],
      ['l'],
    );
    const before = records();
    await store().dropOnFloor();
    const bottom = byId('l').position.y - 0.05;
    expect(bottom).toBeGreaterThanOrEqual(0.3 - 1e-9);
    expect(bottom).toBeLessThan(0.3 + 1e-4);
    expect(steps()).toBe(1);
    await store().dropOnFloor();
    expect(steps()).toBe(1);
    undoStep();
    expect(records()).toEqual(before);
  });
});

describe('aligning and distributing', () => {
  it('aligns a group as a whole and a single part to the leftmost edge', () => {
    seed([box('g1', 1, 0.4, { groupId: 1 }), box('g2', 2, 0.4, { groupId: 1 }), box('p', -1, 1)]);
    act(() => store().alignSelected('x', 'min'));
    // The group's left edge (g1) and the part's left edge both at -1.5; g2 keeps its distance to g1.
    expect(meshBox('g1').min.x).toBeCloseTo(-1.5, 9);
    expect(meshBox('p').min.x).toBeCloseTo(-1.5, 9);
    expect(byId('g2').position.x - byId('g1').position.x).toBeCloseTo(1, 9);
    expect(EditorViewport.getInstance().getMesh('g2')!.position.x).toBeCloseTo(byId('g2').position.x, 12);
    expect(steps()).toBe(1);
  });

  it.each([
    ['min', -0.5],
    ['max', 3.5],
    ['center', 1.5],
  ] as const)('align %s puts every box edge or centre on the target', (mode, target) => {
    seed([box('a', 0, 1), box('b', 3, 1)]);
    store().alignSelected('x', mode);
    const at = (id: string) => {
      const b = meshBox(id);
      return mode === 'min' ? b.min.x : mode === 'max' ? b.max.x : (b.min.x + b.max.x) / 2;
    };
    expect(at('a')).toBeCloseTo(target, 9);
    expect(at('b')).toBeCloseTo(target, 9);
  });

  it('an alignment that moves nothing records nothing', () => {
    seed([box('a', 0, 1), box('b', 0, 1)]);
    store().alignSelected('x', 'center');
    expect(steps()).toBe(0);
  });

  it('spaces three units of width 1 over 0..10 with gaps of 3.5', () => {
    seed([box('a', 0.5, 1), box('b', 9.5, 1), box('c', 2, 1)]);
    store().distributeSelected('x');
    expect([meshBox('a').min.x, meshBox('c').min.x, meshBox('b').min.x].map((v) => +v.toFixed(9))).toEqual([
      0, 4.5, 9,
    ]);
    expect(steps()).toBe(1);
  });

  it('distributing two units does nothing', () => {
    seed([box('a', 0, 1), box('b', 5, 1)]);
    store().distributeSelected('x');
    expect(steps()).toBe(0);
  });

  it('a unit box counts drawn geometry only, not the hidden frame of a sheet', () => {
    seed([createTube({ id: 't', position: { x: 0, y: 0.5, z: 0 }, size: { x: 0.05, y: 0.05, z: 1 } })]);
    const b = meshBox('t');
    expect(b.max.x - b.min.x).toBeCloseTo(0.05, 3);
  });
});

describe('one length', () => {
  it('a lumber along x keeps its -z end and grows towards +z; a grouped part stays', () => {
    seed([
      createLumber({ id: 'l', position: { x: 1, y: 0.05, z: 0 }, quaternion: turnY(90) }),
      createLumber({ id: 'g', position: { x: 0, y: 0.05, z: 1 }, groupId: 5 }),
    ]);
    expect(store().getAlignLengthCandidates()).toEqual([1.82]);
    const far = (id: string) =>
      new THREE.Vector3(0, 0, -byId(id).size.z / 2)
        .applyQuaternion(
          new THREE.Quaternion(...(Object.values(byId(id).quaternion) as [number, number, number, number])),
        )
        .add(new THREE.Vector3(byId(id).position.x, byId(id).position.y, byId(id).position.z));
    const end = far('l');
    const grouped = byId('g').toPlain();
    store().alignLengthSelected(2);
    expect(byId('l').size.z).toBe(2);
    expect(far('l').distanceTo(end)).toBeLessThan(1e-9);
    expect(byId('l').position.x).toBeCloseTo(1.09, 9);
    expect(byId('g').toPlain()).toEqual(grouped);
    expect(steps()).toBe(1);
  });

  it('never shorter than 1 mm', () => {
    seed([createLumber({ id: 'l' })]);
    store().alignLengthSelected(-3);
    expect(byId('l').size.z).toBe(0.001);
  });
});

describe('painting', () => {
  it.each([
    [
      'a lumber whole loses its face paints',
      () => store().applyPaintToObject('l', 'red'),
      { defaultPaintId: 'red' },
    ],
    [
      'a face of a lumber',
      () => store().applyPaintToFace('l', '-Z', 'red'),
      { defaultPaintId: 'blue', faceOverrides: { '+X': 'green', '-Z': 'red' } },
    ],
    [
      'a face with no paint loses its key',
      () => store().applyPaintToFace('l', '+X', null),
      { defaultPaintId: 'blue' },
    ],
    ['the selection', () => store().applyPaintToSelected('red'), { defaultPaintId: 'red' }],
    ['the selection with no paint', () => store().applyPaintToSelected(undefined), {}],
  ])('%s is one step', (_, run, expected) => {
    seed([createLumber({ id: 'l', defaultPaintId: 'blue', faceOverrides: { '+X': 'green' } })]);
    const before = records();
    run();
    const plain = byId('l').toPlain();
    expect({ defaultPaintId: plain.defaultPaintId, faceOverrides: plain.faceOverrides }).toEqual({
      defaultPaintId: undefined,
      faceOverrides: undefined,
      ...expected,
    });
    expect(steps()).toBe(1);
    undoStep();
    expect(records()).toEqual(before);
  });

  it('a face of a tube paints the whole tube', () => {
    seed([createTube({ id: 't' })]);
    store().applyPaintToFace('t', '+Y', 'red');
    expect(byId('t').toPlain().defaultPaintId).toBe('red');
  });

  it.each([
    ['the same paint again', () => store().applyPaintToObject('l', 'blue')],
    ['erasing a face without paint', () => store().applyPaintToFace('l', '-Y', null)],
    ['an object that is not there', () => store().applyPaintToObject('nope', 'red')],
  ])('%s records no step', (_, run) => {
    seed([createLumber({ id: 'l', defaultPaintId: 'blue' })]);
    run();
    expect(steps()).toBe(0);
  });
});

describe('a dimension by two points', () => {
  it('measures from a to b along its local z, one step', () => {
    seed([]);
    const id = store().addDimensionByPoints({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 })!;
    const d = byId(id);
    expect(d.size.z).toBeCloseTo(1, 12);
    const q = new THREE.Quaternion(d.quaternion.x, d.quaternion.y, d.quaternion.z, d.quaternion.w);
    const along = new THREE.Vector3(0, 0, 1).applyQuaternion(q);
    expect(along.x).toBeCloseTo(1, 9);
    expect(steps()).toBe(1);
  });
});
