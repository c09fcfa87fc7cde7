// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import { useEditorStore } from './editorStore';
import { useObjectStore } from './objectStore';
import { useSettingsStore } from './settingsStore';
import { resetEditorState } from './testing';
import '../viewport/EditorViewport'; // the engine the store actions reach

beforeEach(() => {
  resetEditorState();
  void i18n.changeLanguage('en');
  // no audio in this environment; sound stays off so no context is asked for
  useSettingsStore.setState({ sfxEnabled: false });
  render(<SnackbarProvider />);
});
afterEach(() => {
  cleanup();
  resetEditorState();
});

describe('notifications of store actions', () => {
  it('deleting the selection says how many went', () => {
    const store = useObjectStore.getState();
    const ids = [store.addObject('lumber')!, store.addObject('board')!, store.addObject('cylinder')!];
    useEditorStore.getState().selectObjects(ids.slice(0, 2));
    act(() => store.removeSelectedObjects());
    expect(screen.getByText('Deleted 2')).toBeTruthy();
  });

  it('select all says how many, or that nothing can be selected', () => {
    const store = useObjectStore.getState();
    act(() => store.selectAll());
    expect(screen.getByText('No selectable objects')).toBeTruthy();
    store.addObject('lumber');
    store.addObject('lumber');
    act(() => store.selectAll());
    expect(screen.getByText('Selected all 2')).toBeTruthy();
  });

  it('switching snapping says which way it went', () => {
    act(() => useSettingsStore.getState().setSnapEnabled(false));
    expect(screen.getByText('Auto snap disabled. Hold Shift to enable temporarily.')).toBeTruthy();
  });
});

describe('colour edits under a selection tint', () => {
  it('an object recoloured while selected shows the new colour once deselected', () => {
    const store = useObjectStore.getState();
    const id = store.addObject('board')!;
    useObjectStore.getState().objects[0].setSelected(true);
    store.updateObject(id, { color: { r: 0.1, g: 0.6, b: 0.2 } });
    const next = useObjectStore.getState().objects[0];
    next.setSelected(false);
    const mesh = next.getMesh()!;
    const materials = (Array.isArray(mesh.material) ? mesh.material : [mesh.material]) as unknown as {
      color: { r: number; g: number; b: number };
    }[];
    expect(materials.length).toBeGreaterThan(0);
    for (const m of materials) {
      expect(m.color.r).toBeCloseTo(0.1, 2);
      expect(m.color.g).toBeCloseTo(0.6, 2);
      expect(m.color.b).toBeCloseTo(0.2, 2);
    }
  });
});
