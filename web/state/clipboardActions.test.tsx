// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import {
  createBoard,
  createBooleanObject,
  createDimension,
  createLumber,
  createPolygonObject,
  createScrew,
} from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import { EditorViewport } from '../viewport/EditorViewport';
import { CLIPBOARD_KEY_SETTING } from './clipboardEnvelope';
import { useEditorStore } from './editorStore';
import { useHistoryStore } from './historyStore';
import { useLayerStore } from './layerStore';
import { useObjectStore } from './objectStore';
import { isPartsFigureMaterial } from './partsFigure';
import { useSettingsStore } from './settingsStore';
import { hasPendingSnapshot, isStepHeld, redoStep, undoStep } from './snapshot';
import { resetEditorState } from './testing';

const store = () => useObjectStore.getState();
const editor = () => useEditorStore.getState();
const steps = () => useHistoryStore.getState().undoStack.length;
const ids = () => store().objects.map((o) => o.id);

function seed(plains: ModelPlain[], selected: string[] = plains.map((p) => p.id)): void {
  store().restoreSnapshot(plains, []);
  editor().selectObjects(selected);
  useHistoryStore.getState().clearHistory();
}

let clipboardText = '';

beforeEach(async () => {
  resetEditorState();
  localStorage.setItem(CLIPBOARD_KEY_SETTING, Buffer.alloc(32, 3).toString('base64'));
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ sfxEnabled: false });
  clipboardText = '';
  // The page's own clipboard of happy-dom stands in for the system's.
  vi.spyOn(navigator.clipboard, 'writeText').mockImplementation(async (text: string) => {
    clipboardText = text;
  });
  vi.spyOn(navigator.clipboard, 'readText').mockImplementation(async () => clipboardText);
  render(<SnackbarProvider />);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  resetEditorState();
  localStorage.clear();
});

const grouped = () => [
  createLumber({ id: 'g1', groupId: 4, position: { x: 0.2, y: 0.3, z: -0.1 } }),
  createLumber({ id: 'g2', groupId: 4, position: { x: 0.4, y: 0.3, z: -0.1 } }),
  createBoard({ id: 'solo', groupId: 0, position: { x: 1, y: 0.5, z: 0 } }),
];

describe('copy and paste', () => {
  it('copies with no step, clears the selection; two pastes give new ids, numbers and groups at the copied place', async () => {
    seed(grouped());
    await act(() => store().copySelected());
    expect(screen.getByText('Copied 3')).toBeTruthy();
    expect(editor().selectedObjectIds).toEqual([]);
    expect(steps()).toBe(0);
    expect(Object.keys(JSON.parse(clipboardText))).toEqual(['ciphertext', 'iv']);

    await act(() => store().paste());
    await act(() => store().paste());
    expect(steps()).toBe(2);
    const objects = store().objects;
    expect(objects).toHaveLength(9);
    expect(new Set(ids()).size).toBe(9);
    expect(new Set(objects.map((o) => o.displayId)).size).toBe(9);
    const first = objects.slice(3, 6);
    const second = objects.slice(6, 9);
    expect(first.map((o) => o.groupId)).toEqual([5, 5, 0]);
    expect(second.map((o) => o.groupId)).toEqual([6, 6, 0]);
    expect(second.map((o) => o.position)).toEqual(grouped().map((p) => p.position));
    expect(editor().selectedObjectIds).toEqual(second.map((o) => o.id));
    expect(editor().toolMode).toBe('move');
    for (const object of [...first, ...second])
      expect(EditorViewport.getInstance().getMesh(object.id)).toBeTruthy();

    undoStep();
    expect(store().objects).toHaveLength(6);
    redoStep();
    expect(store().objects).toHaveLength(9);
  });

  it('pastes into the active folder', async () => {
    seed([createBoard({ id: 'a' })]);
    await act(() => store().copySelected());
    const folder = useLayerStore.getState().addLayer('Target').id;
    await act(() => store().paste());
    expect(store().objects.at(-1)!.layerId).toBe(folder);
  });

  it('a failed write changes nothing', async () => {
    seed(grouped());
    vi.mocked(navigator.clipboard.writeText).mockRejectedValue(new Error('denied'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await act(() => store().cutSelected());
    expect(screen.getByText('Failed to write to clipboard')).toBeTruthy();
    expect(ids()).toEqual(['g1', 'g2', 'solo']);
    expect(editor().selectedObjectIds).toEqual(['g1', 'g2', 'solo']);
    expect(steps()).toBe(0);
  });

  it.each<[string, () => void]>([
    ['text of another program', () => (clipboardText = 'hello')],
    [
      'an envelope with one character changed',
      () => {
        const envelope = JSON.parse(clipboardText) as { ciphertext: string; iv: string };
        const c = envelope.ciphertext;
        envelope.ciphertext = (c[0] === 'A' ? 'B' : 'A') + c.slice(1);
        clipboardText = JSON.stringify(envelope);
      },
    ],
    [
      'an envelope of another installation',
      () => localStorage.setItem(CLIPBOARD_KEY_SETTING, Buffer.alloc(32, 8).toString('base64')),
    ],
  ])('%s pastes nothing', async (_, spoil) => {
    seed([createBoard({ id: 'a' })]);
    await act(() => store().copySelected());
    spoil();
    await act(() => store().paste());
    expect(screen.getByText('Clipboard empty')).toBeTruthy();
    expect(ids()).toEqual(['a']);
    expect(steps()).toBe(0);
  });

  it('a clipboard that cannot be read is told', async () => {
    seed([]);
    vi.mocked(navigator.clipboard.readText).mockRejectedValue(new Error('no permission'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await act(() => store().paste());
    expect(screen.getByText('Failed to read from clipboard')).toBeTruthy();
  });

  it('nothing selected is told and nothing is written', async () => {
    seed([createBoard({ id: 'a' })], []);
    await act(() => store().copySelected());
    expect(screen.getByText('Nothing selected')).toBeTruthy();
    expect(clipboardText).toBe('');
  });
});

describe('cut', () => {
  it('removes the copied parts as one step', async () => {
    seed(grouped(), ['g1', 'solo']);
    await act(() => store().cutSelected());
    expect(screen.getByText('Cut 2')).toBeTruthy();
    expect(ids()).toEqual(['g2']);
    expect(steps()).toBe(1);
    undoStep();
    expect(ids()).toEqual(['g1', 'g2', 'solo']);
  });

  it('removes only what it sealed when the selection changes during the write', async () => {
    seed(grouped(), ['g1']);
    let release: () => void = () => {};
    vi.mocked(navigator.clipboard.writeText).mockImplementation(
      (text: string) =>
        new Promise<void>((resolve) => {
          clipboardText = text;
          release = resolve;
        }),
    );
    const cut = store().cutSelected();
    await vi.waitFor(() => expect(clipboardText).not.toBe(''), { timeout: 5000 });
    editor().selectObjects(['g2', 'solo']);
    release();
    await act(() => cut);
    expect(ids()).toEqual(['g2', 'solo']);
  });
});

describe('parts figure', () => {
  const folderNames = () => useLayerStore.getState().layers.map((l) => l.name);

  it('copies materials only into "Parts diagram 1", then 2; one undo takes folder and copies', async () => {
    seed([...grouped(), createScrew({ id: 's' })]);
    await act(() => store().copyForPartsFigure());
    expect(folderNames()).toContain('Parts diagram 1');
    expect(store().objects).toHaveLength(7);
    const copies = store().objects.slice(4);
    expect(copies.every((o) => o.noAggregated && o.layerId === useLayerStore.getState().activeLayerId)).toBe(
      true,
    );
    expect(copies.map((o) => o.type)).toEqual(['lumber', 'lumber', 'board']);
    // Everything rests on the floor with the front edges on one line.
    for (const o of copies) expect(o.position.y).toBeCloseTo(o.size.y / 2, 6);
    expect(screen.getByText('Copied 3 for parts diagram')).toBeTruthy();
    expect(hasPendingSnapshot()).toBe(false);
    expect(steps()).toBe(1);

    seed(grouped());
    await act(() => store().copyForPartsFigure());
    expect(folderNames()).toContain('Parts diagram 2');
    undoStep();
    expect(folderNames()).not.toContain('Parts diagram 2');
    expect(store().objects).toHaveLength(3);
  });

  it('an undo mid-animation finishes it first, then removes folder and copies in one step', async () => {
    seed(grouped());
    const running = store().copyForPartsFigure();
    expect(isStepHeld()).toBe(true);
    expect(store().objects).toHaveLength(6);
    EditorViewport.getInstance().performUndo();
    await running;
    expect(isStepHeld()).toBe(false);
    expect(store().objects).toHaveLength(3);
    expect(folderNames()).toEqual(['Untitled']);
    redoStep();
    const copies = store().objects.slice(3);
    for (const o of copies) expect(o.position.y).toBeCloseTo(o.size.y / 2, 6);
  });

  it('says so when nothing selected is a material', async () => {
    seed([
      createScrew({ id: 's' }),
      createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }, { id: 'd' }),
    ]);
    await act(() => store().copyForPartsFigure());
    expect(screen.getByText('No materials available for a parts diagram')).toBeTruthy();
    expect(steps()).toBe(0);
    expect(folderNames()).toHaveLength(1);
  });

  const merged = (base: ModelPlain) =>
    modelFromPlain({
      ...createBoard(),
      type: 'merged',
      operation: 'union',
      originalModels: [base, createLumber()],
      baseMaterialIndex: 0,
      mergedGeometry: {},
    } as ModelPlain)!;

  it.each<[string, () => Parameters<typeof isPartsFigureMaterial>[0], boolean]>([
    ['a board', () => modelFromPlain(createBoard())!, true],
    ['a dummy board', () => modelFromPlain(createBoard({ dummy: true }))!, false],
    ['a screw', () => modelFromPlain(createScrew())!, false],
    ['a solid operation result', () => modelFromPlain(createBooleanObject([], [], []))!, true],
    ['a merged object on a board', () => merged(createBoard()), true],
    ['a merged object on a screw', () => merged(createScrew()), false],
    ['a polygon part', () => modelFromPlain(createPolygonObject('Parts/x', [], []) as ModelPlain)!, false],
  ])('%s is a material: %s', (_, make, expected) => {
    expect(isPartsFigureMaterial(make())).toBe(expected);
  });
});
