// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BoardModel } from '../document/partModels';
import { createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { Standard } from '../materials/standardTypes';
import { EditorViewport } from '../viewport/EditorViewport';
import { useEditorStore } from './editorStore';
import { HISTORY_LIMIT, useHistoryStore } from './historyStore';
import { useLayerStore } from './layerStore';
import { peekNextDisplayId, useObjectStore } from './objectStore';
import { hasPendingSnapshot, redoStep, undoStep } from './snapshot';
import { resetEditorState } from './testing';

const objects = () => useObjectStore.getState();
const editor = () => useEditorStore.getState();
const layers = () => useLayerStore.getState();

/** Everything undo and redo must bring back: records (ids, display numbers) in order, selection, folders. */
function documentState() {
  return {
    records: objects().objects.map((o) => o.toPlain()),
    selected: [...editor().selectedObjectIds],
    layers: layers().layers.map((l) => ({ ...l, color: { ...l.color } })),
  };
}

/** Every object has exactly one registered mesh, and it is linked to the instance the store holds. */
function expectMeshesInStep() {
  const viewport = EditorViewport.getInstance();
  expect(viewport.meshCount).toBe(objects().objects.length);
  for (const object of objects().objects) expect(object.getMesh()).toBe(viewport.getMesh(object.id));
}

function seed(count: number): string[] {
  const ids: string[] = [];
  for (let i = 0; i < count; i++) ids.push(objects().addObject('lumber')!);
  useHistoryStore.getState().clearHistory();
  editor().setDirty(false);
  return ids;
}

beforeEach(() => resetEditorState());
afterEach(() => resetEditorState());

const pose = { position: { x: 1, y: 0.2, z: -1 }, quaternion: { x: 0, y: 0, z: 0, w: 1 } };

type Action = [label: string, run: (ids: string[]) => void, prepare?: (ids: string[]) => void];

const twoByFour: Standard = {
  id: 'sps-2x4',
  name: '2x4 SPF',
  category: 'lumber',
  targetType: 'lumber',
  size: { x: 0.089, y: 0.038, z: 3.66 },
  unitPrice: 598,
  specificGravity: 0.45,
};
const plywood: Standard = {
  id: 'ply-12',
  name: 'Plywood 12 mm',
  category: 'board',
  targetType: 'board',
  size: { x: 0.91, y: 0.012, z: 1.82 },
  diffuseColor: { r: 0.8, g: 0.7, b: 0.5 },
};

const ACTIONS: Action[] = [
  ['addObject lumber', () => objects().addObject('lumber')],
  ['addObject board', () => objects().addObject('board')],
  ['addObject cylinder', () => objects().addObject('cylinder')],
  ['addObject roundBoard', () => objects().addObject('roundBoard')],
  ['addObject screw', () => objects().addObject('screw')],
  ['addObject dimension', () => objects().addObject('dimension')],
  ['addObject protractor', () => objects().addObject('protractor')],
  ['addObject comment', () => objects().addObject('comment')],
  ['addObject textBoard', () => objects().addObject('textBoard')],
  ['addLumber', () => objects().addLumber()],
  [
    'addPicture',
    () =>
      objects().addPicture({
        imageBase64: 'eJwDAAAAAAE=',
        imageMimeType: 'image/png',
        aspectRatio: 2,
        originalFileName: 'shed.plan.png',
      }),
  ],
  ['addComment', () => objects().addComment('Glue here', { ...pose, arrowPoint: { x: 1, y: 0, z: -1 } })],
  ['addTextBoardAt', () => objects().addTextBoardAt(pose)],
  ['addProtractorAt', () => objects().addProtractorAt(pose.position, pose.quaternion)],
  [
    'addScrewAt',
    () => objects().addScrewAt(pose.position, pose.quaternion, { x: 0.05, y: 0.0005, z: 0.05 }, 0.04),
  ],
  ['addFromStandard', () => objects().addFromStandard(twoByFour, 'set-ja', { x: 0.5, y: 0.019, z: 0 })],
  ['replaceWithStandard, same kind', (ids) => objects().replaceWithStandard(ids[1], twoByFour, 'set-ja')],
  ['replaceWithStandard, other kind', (ids) => objects().replaceWithStandard(ids[0], plywood, 'set-ja')],
  ['removeObject', (ids) => objects().removeObject(ids[1])],
  [
    'removeSelectedObjects',
    () => objects().removeSelectedObjects(),
    (ids) => editor().selectObjects([ids[0], ids[2]]),
  ],
  ['removeObjectsByIds', (ids) => objects().removeObjectsByIds([ids[2], ids[0], 'missing'])],
  [
    'updateObject in a bracket',
    (ids) => {
      objects().saveSnapshot();
      objects().updateObject(ids[1], { position: { x: 3, y: 1, z: 2 }, partName: 'Leg' });
      objects().commitPendingSnapshot();
    },
  ],
  [
    'moveObjectToLayer',
    (ids) => {
      const folder = layers().addLayer('Legs', null);
      objects().moveObjectToLayer(ids[2], folder.id, ids[0]);
    },
  ],
  ['addLayer', () => layers().addLayer('Top')],
  [
    'removeLayer',
    (ids) => {
      const folder = layers().addLayer('Side', null);
      objects().moveObjectToLayer(ids[0], folder.id, null);
      layers().removeLayer(folder.id);
    },
  ],
  [
    'removeLayerWithDescendants',
    (ids) => {
      const folder = layers().addLayer('Side', null);
      layers().addLayer('Inner', folder.id);
      objects().moveObjectToLayer(ids[1], folder.id, null);
      layers().removeLayerWithDescendants(folder.id);
    },
  ],
  ['updateLayer', () => layers().updateLayer(0, { name: 'Workbench' })],
  ['toggleLayerVisible', () => layers().toggleLayerVisible(0)],
  ['toggleLayerLocked', () => layers().toggleLayerLocked(0)],
  ['setFolderColorModeAll', () => layers().setFolderColorModeAll(true)],
];

describe.each(ACTIONS)('%s', (_label, run, prepare) => {
  it('undo gives back the state before and redo the state after, with the same ids, numbers and order', () => {
    const ids = seed(3);
    prepare?.(ids);
    // Some actions take several steps (a folder made first, then the move): undo them all.
    const before = documentState();
    const depth = useHistoryStore.getState().undoStack.length;
    run(ids);
    const after = documentState();
    const steps = useHistoryStore.getState().undoStack.length - depth;
    expect(steps).toBeGreaterThan(0);
    expect(editor().isDirty).toBe(true);
    expectMeshesInStep();
    for (let i = 0; i < steps; i++) undoStep();
    expect(documentState()).toEqual(before);
    expectMeshesInStep();
    for (let i = 0; i < steps; i++) redoStep();
    expect(documentState()).toEqual(after);
    expectMeshesInStep();
  });
});

describe('adding', () => {
  it('lines new lumbers up along x, standing on the floor, numbered from 1', () => {
    for (let i = 0; i < 3; i++) objects().addObject('lumber');
    const list = objects().objects;
    expect(list.map((o) => o.position.x)).toEqual([0, 0.15, 0.3]);
    expect(list.map((o) => o.position.y)).toEqual([0.0445, 0.0445, 0.0445]);
    expect(list.map((o) => o.displayId)).toEqual([1, 2, 3]);
  });

  it('refuses kinds made through other roads and records no step', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    for (const kind of ['tube', 'picture', 'merged', 'polygon', 'extrude', 'nonsense'])
      expect(objects().addObject(kind)).toBeNull();
    expect(objects().objects).toEqual([]);
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(warn).toHaveBeenCalledTimes(6);
  });

  it('adds nothing and leaves no open step when the mesh cannot be built', () => {
    vi.spyOn(BoardModel.prototype, 'createMesh').mockImplementation(() => {
      throw new Error('no geometry');
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(objects().addObject('board')).toBeNull();
    expect(error).toHaveBeenCalledWith(expect.stringContaining('[objectStore]'), expect.any(Error));
    expect(objects().objects).toEqual([]);
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(hasPendingSnapshot()).toBe(false);
  });

  it('puts a new object into the active folder and asks the tree to unfold it', () => {
    const folder = layers().addLayer('Frame', null);
    const id = objects().addObject('board')!;
    expect(objects().objects.find((o) => o.id === id)?.layerId).toBe(folder.id);
    expect(layers().requestExpandLayerId).toBe(folder.id);
  });

  it('lays a picture without a pose flat on the floor, 0.3 m on its longer side, named after its file', () => {
    const wide = objects().addPicture({
      imageBase64: 'eJwDAAAAAAE=',
      imageMimeType: 'image/png',
      aspectRatio: 2,
      originalFileName: 'a.b.png',
    })!;
    const tall = objects().addPicture({
      imageBase64: 'eJwDAAAAAAE=',
      imageMimeType: 'image/png',
      aspectRatio: 0.5,
    })!;
    const byId = (id: string) =>
      objects()
        .objects.find((o) => o.id === id)!
        .toPlain();
    expect(byId(wide)).toMatchObject({
      size: { x: 0.3, y: 0, z: 0.15 },
      position: { x: 0, y: 0, z: 0 },
      partName: 'a.b',
    });
    expect(byId(tall).size).toEqual({ x: 0.15, y: 0, z: 0.3 });
    expect(byId(tall).partName).toBeUndefined();
  });
});

describe('standards', () => {
  it('replacing a lumber part by a board standard keeps pose, folder, group, lock and paint, and takes a new number', () => {
    const folder = layers().addLayer('Frame', null).id;
    const id = objects().addObject('lumber')!;
    objects().updateObject(id, {
      partName: 'Leg',
      groupId: 3,
      locked: true,
      defaultPaintId: 'walnut',
      quaternion: { x: 0, y: 0.7071067811865476, z: 0, w: 0.7071067811865476 },
      size: { x: 0.089, y: 0.089, z: 1.5 },
    });
    const old = objects().objects[0].toPlain();
    objects().replaceWithStandard(id, plywood, 'set-ja');
    const next = objects().objects[0].toPlain();
    expect(next).toMatchObject({
      type: 'board',
      id,
      position: old.position,
      quaternion: old.quaternion,
      layerId: folder,
      groupId: 3,
      locked: true,
      defaultPaintId: 'walnut',
      size: { x: 0.91, y: 0.012, z: 1.5 },
      name: 'Plywood 12 mm',
    });
    expect(next.partName).toBeUndefined();
    expect(next.displayId).toBe(2);
    expect(EditorViewport.getInstance().getMesh(id)).toBe(objects().objects[0].getMesh());
  });

  it('replacing by a standard of the same kind keeps the length, name of the part and number', () => {
    const id = objects().addObject('lumber')!;
    objects().updateObject(id, { partName: 'Rail', size: { x: 0.089, y: 0.089, z: 1.5 } });
    objects().replaceWithStandard(id, twoByFour, 'set-ja');
    expect(objects().objects[0].toPlain()).toMatchObject({
      partName: 'Rail',
      displayId: 1,
      size: { x: 0.089, y: 0.038, z: 1.5 },
      unitPrice: 598,
      standardRef: { setId: 'set-ja', standardId: 'sps-2x4', name: '2x4 SPF' },
    });
  });

  it('refuses printer-part standards and kinds a standard cannot re-make, leaving no step', () => {
    const id = objects().addObject('lumber')!;
    useHistoryStore.getState().clearHistory();
    objects().replaceWithStandard(id, { ...twoByFour, targetType: 'extrude' }, 'set-ja');
    objects().replaceWithStandard('missing', twoByFour, 'set-ja');
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(objects().objects[0].type).toBe('lumber');
  });

  it('adds an object made from a standard at the given place in the active folder', () => {
    const id = objects().addFromStandard(plywood, 'set-ja', { x: 1, y: 0.006, z: 2 })!;
    expect(objects().objects[0].toPlain()).toMatchObject({
      id,
      type: 'board',
      position: { x: 1, y: 0.006, z: 2 },
      layerId: 0,
      displayId: 1,
    });
  });
});

describe('history', () => {
  it(`keeps ${HISTORY_LIMIT} steps and drops the oldest with the 101st`, () => {
    for (let i = 0; i < HISTORY_LIMIT + 1; i++) objects().addObject('lumber');
    expect(useHistoryStore.getState().undoStack).toHaveLength(HISTORY_LIMIT);
    let undone = 0;
    while (undoStep()) undone += 1;
    expect(undone).toBe(HISTORY_LIMIT);
    expect(objects().objects.map((o) => o.displayId)).toEqual([1]);
  });

  it('a new change after an undo clears redo', () => {
    objects().addObject('lumber');
    objects().addObject('board');
    undoStep();
    expect(useHistoryStore.getState().canRedo()).toBe(true);
    objects().addObject('cylinder');
    expect(useHistoryStore.getState().canRedo()).toBe(false);
    expect(redoStep()).toBe(false);
  });

  it('records nothing for a bracket in which nothing changed', () => {
    const ids = seed(2);
    objects().saveSnapshot();
    objects().updateObject(ids[0], {});
    objects().commitPendingSnapshot();
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(editor().isDirty).toBe(false);
  });

  it('records a selection-only step that restores the selection but leaves the document unchanged', () => {
    const ids = seed(2);
    editor().selectObject(ids[0]);
    objects().saveSnapshot();
    editor().selectObject(ids[1]);
    objects().commitPendingSnapshot();
    expect(useHistoryStore.getState().undoStack).toHaveLength(1);
    expect(editor().isDirty).toBe(false);
    undoStep();
    expect(editor().selectedObjectIds).toEqual([ids[0]]);
    expect(editor().isDirty).toBe(false);
  });

  it('marks the document changed when an undo or redo changes objects after a save', () => {
    const ids = seed(1);
    objects().removeObject(ids[0]);
    editor().setDirty(false); // saved
    undoStep();
    expect(editor().isDirty).toBe(true);
    editor().setDirty(false);
    redoStep();
    expect(editor().isDirty).toBe(true);
  });

  it('marks the document changed when an undo changes only folders', () => {
    layers().updateLayer(0, { name: 'Shelf' });
    editor().setDirty(false);
    undoStep();
    expect(editor().isDirty).toBe(true);
    expect(layers().layers[0].name).not.toBe('Shelf');
  });

  it('a second saveSnapshot closes the first bracket as its own step', () => {
    const ids = seed(1);
    objects().saveSnapshot();
    objects().updateObject(ids[0], { partName: 'A' });
    objects().saveSnapshot();
    objects().updateObject(ids[0], { partName: 'B' });
    objects().commitPendingSnapshot();
    expect(useHistoryStore.getState().undoStack).toHaveLength(2);
    undoStep();
    expect(objects().objects[0].partName).toBe('A');
  });

  it('deleting the last two objects and undoing brings both back in place with their ids and numbers', () => {
    const ids = seed(4);
    const before = objects().objects.map((o) => [o.id, o.displayId]);
    editor().selectObjects([ids[3], ids[2]]);
    objects().removeSelectedObjects();
    expect(objects().objects.map((o) => o.id)).toEqual(ids.slice(0, 2));
    undoStep();
    expect(objects().objects.map((o) => [o.id, o.displayId])).toEqual(before);
    expect(editor().selectedObjectIds).toEqual([ids[3], ids[2]]);
  });

  it('an undo of one moved object among many rebuilds exactly its mesh', () => {
    const ids = seed(60);
    const viewport = EditorViewport.getInstance();
    objects().saveSnapshot();
    objects().updateObject(ids[17], { position: { x: 9, y: 1, z: 1 } });
    objects().commitPendingSnapshot();
    const meshes = ids.map((id) => viewport.getMesh(id));
    const instances = [...objects().objects];
    undoStep();
    const rebuilt = ids.filter((id, i) => viewport.getMesh(id) !== meshes[i]);
    expect(rebuilt).toEqual([ids[17]]);
    expect(
      objects()
        .objects.filter((o, i) => o !== instances[i])
        .map((o) => o.id),
    ).toEqual([ids[17]]);
    expect(viewport.getMesh(ids[17])?.position.x).toBeCloseTo(objects().objects[17].position.x);
  });

  it('clears the history instead of undoing onto a list changed outside a bracket', () => {
    const ids = seed(3);
    objects().removeObject(ids[0]);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // a stray writer shifts the list without a bracket
    useObjectStore.setState({ objects: objects().objects.slice(1) });
    const left = objects().objects.map((o) => o.id);
    expect(undoStep()).toBe(false);
    expect(error).toHaveBeenCalledWith(expect.stringContaining('[objectStore]'));
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(useHistoryStore.getState().redoStack).toEqual([]);
    expect(objects().objects.map((o) => o.id)).toEqual(left);
  });

  it('never restores a stale record after an instance changed in place', () => {
    const ids = seed(1);
    const object = objects().objects[0];
    const mesh = EditorViewport.getInstance().getMesh(ids[0])!;
    objects().saveSnapshot(); // caches the record at the old size
    // a resize drag rebuilds the mesh in place and then writes the store
    object.rebuildMeshInPlace(mesh as never, { x: 0.2, y: 0.1, z: 2 }, { x: 0, y: 0.05, z: 0 });
    object.size = { x: 0.2, y: 0.1, z: 2 };
    objects().updateObject(ids[0], { size: { x: 0.2, y: 0.1, z: 2 }, position: { x: 0, y: 0.05, z: 0 } });
    objects().commitPendingSnapshot();
    undoStep();
    expect(objects().objects[0].size).toEqual({ x: 0.089, y: 0.089, z: 1.82 });
    redoStep();
    expect(objects().objects[0].size).toEqual({ x: 0.2, y: 0.1, z: 2 });
    // an in-place change seen by the next bracket is recorded, not lost
    const current = objects().objects[0];
    objects().saveSnapshot();
    current.size = { x: 0.3, y: 0.1, z: 2 };
    objects().commitPendingSnapshot();
    objects().saveSnapshot();
    current.size.z = 2.5;
    objects().commitPendingSnapshot();
    undoStep();
    expect(objects().objects[0].size).toEqual({ x: 0.3, y: 0.1, z: 2 });
  });
});

describe('display numbers', () => {
  const record = (displayId?: number): ModelPlain => {
    const plain = createLumber();
    if (displayId !== undefined) plain.displayId = displayId;
    return plain;
  };

  it('restoring finds the highest number before numbering records without one', () => {
    objects().restoreSnapshot([record(), record(1)], []);
    expect(objects().objects.map((o) => o.displayId)).toEqual([2, 1]);
    expect(peekNextDisplayId()).toBe(3);
  });

  it('a new document starts again at 1; a restored document continues after its highest number', () => {
    objects().addObject('lumber');
    objects().clearAll();
    objects().addObject('lumber');
    expect(objects().objects[0].displayId).toBe(1);
    objects().restoreSnapshot([record(40), record(7)], []);
    const id = objects().addObject('board')!;
    expect(objects().objects.find((o) => o.id === id)?.displayId).toBe(41);
  });

  it('restoring leaves out records of unknown kinds and selects what it is told', () => {
    const good = record(3);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    objects().restoreSnapshot(
      [good, { ...record(4), type: 'spaceship' } as unknown as ModelPlain],
      [good.id],
    );
    expect(objects().objects.map((o) => o.id)).toEqual([good.id]);
    expect(editor().selectedObjectIds).toEqual([good.id]);
    expect(EditorViewport.getInstance().meshCount).toBe(1);
    warn.mockRestore();
  });
});

describe('editing and arranging', () => {
  it('updateObject replaces the instance in place, keeping its number, mesh and selection look', () => {
    const ids = seed(3);
    editor().selectObject(ids[1]);
    const old = objects().objects[1];
    old.setSelected(true);
    const mesh = EditorViewport.getInstance().getMesh(ids[1]);
    objects().updateObject(ids[1], { name: 'Rail', color: { r: 0.1, g: 0.2, b: 0.3 } });
    const next = objects().objects[1];
    expect(next).not.toBe(old);
    expect(next.name).toBe('Rail');
    expect(next.displayId).toBe(old.displayId);
    expect(next.getMesh()).toBe(mesh);
    expect(next.isSelected()).toBe(true);
    expect(objects().objects.map((o) => o.id)).toEqual(ids);
  });

  it('a run of updates writes each named object, also after the list changed between them', () => {
    const ids = seed(5);
    const names = () => objects().objects.map((o) => [o.id, o.partName]);
    const steps: [label: string, change: (() => void) | null, id: string, name: string][] = [
      ['first update', null, ids[3], 'A'],
      ['second in a row', null, ids[1], 'B'],
      ['third in a row', null, ids[4], 'C'],
      ['after a removal', () => objects().removeObject(ids[0]), ids[4], 'D'],
      ['once more', null, ids[2], 'E'],
      [
        'after a stray reorder',
        () => useObjectStore.setState({ objects: [...objects().objects].reverse() }),
        ids[1],
        'F',
      ],
      ['and again', null, ids[3], 'G'],
    ];
    for (const [label, change, id, name] of steps) {
      change?.();
      const expected = names().map(([at, was]) => [at, at === id ? name : was]);
      objects().updateObject(id, { partName: name });
      expect({ label, names: names() }).toEqual({ label, names: expected });
    }
  });

  it('moveObjectToLayer with no place given puts the object right after the last object of that folder', () => {
    const ids = seed(4);
    const folder = layers().addLayer('Drawer', null);
    objects().moveObjectToLayer(ids[0], folder.id, null); // folder empty: to the end
    objects().moveObjectToLayer(ids[1], folder.id, null);
    expect(objects().objects.map((o) => o.id)).toEqual([ids[2], ids[3], ids[0], ids[1]]);
    objects().moveObjectToLayer(ids[2], folder.id, 'unknown');
    expect(objects().objects.map((o) => o.id)).toEqual([ids[3], ids[0], ids[1], ids[2]]);
  });

  it('selectAll picks visible, unlocked objects, folders included, in list order', () => {
    const ids = seed(4);
    const hidden = layers().addLayer('Hidden', null);
    objects().moveObjectToLayer(ids[0], hidden.id, null);
    layers().toggleLayerVisible(hidden.id);
    objects().updateObject(ids[1], { locked: true });
    objects().selectAll();
    expect(editor().selectedObjectIds).toEqual([ids[2], ids[3]]);
  });

  it('selectAll with nothing selectable selects nothing', () => {
    objects().selectAll();
    expect(editor().selectedObjectIds).toEqual([]);
  });

  it('gives the selected records with the primary first', () => {
    const ids = seed(3);
    editor().selectObjects([ids[0], ids[2], ids[1]]);
    editor().setPrimarySelection(ids[2]);
    expect(
      objects()
        .selectedPlainsPrimaryFirst()
        .map((p) => p.id),
    ).toEqual([ids[2], ids[0], ids[1]]);
    expect(
      objects()
        .selectedPlainsPrimaryFirst((p) => p.id !== ids[0])
        .map((p) => p.id),
    ).toEqual([ids[2], ids[1]]);
  });

  it('clearAll empties the document, its meshes, history and folders', () => {
    seed(3);
    layers().addLayer('Extra');
    objects().clearAll();
    expect(objects().objects).toEqual([]);
    expect(EditorViewport.getInstance().meshCount).toBe(0);
    expect(useHistoryStore.getState().undoStack).toEqual([]);
    expect(layers().layers.map((l) => l.id)).toEqual([0]);
  });
});
