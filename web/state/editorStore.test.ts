// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { useAppModeStore } from './appModeStore';
import { selectPrimaryObjectId, toolGuideText, useEditorStore, type ToolMode } from './editorStore';
import { useLayerStore } from './layerStore';
import { useObjectStore } from './objectStore';
import { resetEditorState } from './testing';
import '../viewport/EditorViewport'; // the engine the store actions reach

const editor = () => useEditorStore.getState();
const layers = () => useLayerStore.getState();

beforeEach(() => {
  resetEditorState();
  void i18n.changeLanguage('en');
});
afterEach(() => {
  resetEditorState();
  localStorage.clear();
});

function lumberIn(folder: number): string {
  layers().setActiveLayer(folder);
  return useObjectStore.getState().addObject('lumber')!;
}

describe('selection', () => {
  it('makes the common folder of the selection active, and keeps it when the selection spreads', () => {
    const three = layers().addLayer('Three', null).id;
    const five = layers().addLayer('Five', null).id;
    const a = lumberIn(three);
    const b = lumberIn(three);
    const c = lumberIn(five);
    layers().setActiveLayer(0);
    editor().selectObjects([a, b]);
    expect(layers().activeLayerId).toBe(three);
    editor().toggleSelectObject(c);
    expect(layers().activeLayerId).toBe(three);
    editor().selectObject(c);
    expect(layers().activeLayerId).toBe(five);
  });

  it('passes the primary to the next remaining object when the primary is toggled off', () => {
    editor().selectObjects(['A', 'B', 'C']);
    expect(editor().primarySelectionId).toBe('A');
    editor().toggleSelectObject('A');
    expect(editor()).toMatchObject({ selectedObjectIds: ['B', 'C'], primarySelectionId: 'B' });
    editor().toggleSelectObject('D');
    expect(editor().primarySelectionId).toBe('B');
    editor().clearSelection();
    editor().toggleSelectObject('E');
    expect(editor().primarySelectionId).toBe('E');
  });

  it('keeps the primary when it stays selected, and refuses a primary that is not selected', () => {
    editor().selectObjects(['A', 'B']);
    editor().setPrimarySelection('B');
    editor().selectObjects(['C', 'B']);
    expect(editor().primarySelectionId).toBe('B');
    editor().setPrimarySelection('Z');
    expect(editor().primarySelectionId).toBe('B');
    editor().setPrimarySelection(null);
    expect(selectPrimaryObjectId(editor())).toBe('B');
  });

  it('a folder selection and an object selection exclude each other', () => {
    editor().selectObjects(['A']);
    editor().setManiLocate(2);
    editor().selectFolder(4);
    expect(editor()).toMatchObject({
      selectedFolderId: 4,
      selectedObjectIds: [],
      primarySelectionId: null,
      maniLocate: 1,
    });
    editor().selectObject('A');
    expect(editor().selectedFolderId).toBeNull();
  });

  it('does not wake subscribers when a selection is set to what it already is', () => {
    editor().selectObjects(['A', 'B']);
    let calls = 0;
    const unsubscribe = useEditorStore.subscribe(() => (calls += 1));
    editor().selectObjects(['A', 'B']);
    editor().setDirty(false);
    unsubscribe();
    expect(calls).toBe(0);
  });

  it.each([
    [0, 0],
    [2, 2],
    [1, 1],
    [7, 1],
    [-1, 1],
  ])('setManiLocate(%s) keeps %s', (n, kept) => {
    editor().setManiLocate(n);
    expect(editor().maniLocate).toBe(kept);
  });
});

describe('tool mode', () => {
  it.each<[ToolMode, boolean]>([
    ['move', true],
    ['rotate', true],
    ['scale', true],
    ['edge', true],
    ['addScrew', false],
    ['addComment', false],
    ['addDimension', false],
    ['addProtractor', false],
    ['addTextBoard', false],
    ['measureDistance', false],
  ])('%s keeps the selection: %s, and shows its guide', (mode, keeps) => {
    editor().selectObjects(['A']);
    editor().setToolMode(mode);
    expect(editor().selectedObjectIds).toEqual(keeps ? ['A'] : []);
    expect(editor().statusMessage).toBe(toolGuideText(mode));
  });

  it('shows the guide texts in the interface language', () => {
    expect(toolGuideText('move')).toBe('Click to select / drag to move');
    void i18n.changeLanguage('ja');
    expect(toolGuideText('move')).not.toBe('Click to select / drag to move');
  });

  it('a picture placement starts the picture tool and any other tool drops it', () => {
    editor().selectObjects(['A']);
    editor().beginPicturePlacement({ imageBase64: 'x', imageMimeType: 'image/png', aspectRatio: 1 });
    editor().cyclePicturePlacementRotation();
    editor().cyclePicturePlacementRotation();
    expect(editor()).toMatchObject({
      toolMode: 'addPicture',
      selectedObjectIds: [],
      picturePlacementRotationStep: 2,
    });
    editor().setToolMode('move');
    expect(editor()).toMatchObject({ pendingPictureData: null, picturePlacementRotationStep: 0 });
  });

  it('stores the parts label display mode', () => {
    editor().setPartsLabelDisplayMode('nameAndId');
    expect(localStorage.getItem('brenv4.partsLabelDisplayMode')).toBe('nameAndId');
  });
});

describe('application mode', () => {
  it('switching mode clears the selection and returns to the move tool; the same mode keeps it', () => {
    editor().selectObjects(['A']);
    editor().setToolMode('rotate');
    useAppModeStore.getState().setAppMode('design');
    expect(editor().selectedObjectIds).toEqual(['A']);
    useAppModeStore.getState().setAppMode('cutlist');
    expect(editor()).toMatchObject({ selectedObjectIds: [], primarySelectionId: null, toolMode: 'move' });
    expect(useAppModeStore.getState().appMode).toBe('cutlist');
  });
});
