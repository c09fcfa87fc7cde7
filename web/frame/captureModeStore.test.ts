import { afterEach, describe, expect, it } from 'vitest';
import { useEditorStore } from '../state/editorStore';
import { resetEditorState } from '../state/testing';
import { useCaptureModeStore } from './captureModeStore';

afterEach(() => {
  resetEditorState();
  useCaptureModeStore.setState(useCaptureModeStore.getInitialState(), true);
});

describe('useCaptureModeStore', () => {
  it('begin clears the selection and switches on; end switches off and leaves the selection', () => {
    useEditorStore.getState().selectObjects(['a', 'b']);
    expect(useCaptureModeStore.getState().active).toBe(false);
    useCaptureModeStore.getState().begin();
    expect(useCaptureModeStore.getState().active).toBe(true);
    expect(useEditorStore.getState().selectedObjectIds).toEqual([]);
    expect(useEditorStore.getState().primarySelectionId).toBeNull();
    useEditorStore.getState().selectObjects(['c']);
    useCaptureModeStore.getState().end();
    expect(useCaptureModeStore.getState().active).toBe(false);
    expect(useEditorStore.getState().selectedObjectIds).toEqual(['c']);
  });
});
