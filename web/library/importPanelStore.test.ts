import { afterEach, describe, expect, it } from 'vitest';
import { useAppModeStore } from '../state/appModeStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useImportPanelStore } from './importPanelStore';
import '../viewport/EditorViewport'; // the engine the store actions reach

const mode = useAppModeStore.getState();
const left = useLeftPanelStore.getState();
afterEach(() => {
  useImportPanelStore.setState({ open: false });
  useAppModeStore.setState(mode, true);
  useLeftPanelStore.setState(left, true);
});

describe('the import panel closes itself outside the design mode\'s standard tab', () => {
  it('opens there, and closes on a mode or tab change', () => {
    useLeftPanelStore.setState({ activeTab: 'standard' });
    useImportPanelStore.getState().openPanel();
    expect(useImportPanelStore.getState().open).toBe(true);
    useAppModeStore.setState({ appMode: 'cutlist' });
    expect(useImportPanelStore.getState().open).toBe(false);
    useAppModeStore.setState({ appMode: 'design' });
    useImportPanelStore.getState().openPanel();
    useLeftPanelStore.setState({ activeTab: 'scene' });
    expect(useImportPanelStore.getState().open).toBe(false);
  });

  it('an opening in the cut-list mode closes at once', () => {
    useLeftPanelStore.setState({ activeTab: 'standard' });
    useAppModeStore.setState({ appMode: 'cutlist' });
    useImportPanelStore.getState().openPanel();
    expect(useImportPanelStore.getState().open).toBe(false);
  });
});
