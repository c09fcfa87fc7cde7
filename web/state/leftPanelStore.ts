import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { changedOnly } from './changedOnly';
import { readStoredChoice, writeStoredText } from './storage';

export type LeftPanelTab = 'scene' | 'standard' | 'paint';
export type LeftPanelMode = 'expanded' | 'compact';

const TAB_KEY = 'brenv4.leftPanel.activeTab';
const MODE_KEY = 'brenv4.leftPanel.mode';

interface LeftPanelState {
  activeTab: LeftPanelTab;
  mode: LeftPanelMode;
  /** Tab and mode before the standard tab was opened, to return to afterwards. */
  preStandardSnapshot: { activeTab: LeftPanelTab; mode: LeftPanelMode } | null;
  activateTab: (tab: LeftPanelTab) => void;
  toggleMode: () => void;
  setMode: (mode: LeftPanelMode) => void;
  restoreFromPreStandard: () => void;
}

export const useLeftPanelStore = create<LeftPanelState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    const storeTab = (tab: LeftPanelTab): void => writeStoredText(TAB_KEY, tab);
    const storeMode = (mode: LeftPanelMode): void => writeStoredText(MODE_KEY, mode);
    return {
      activeTab: readStoredChoice<LeftPanelTab>(TAB_KEY, ['scene', 'standard', 'paint']) ?? 'scene',
      mode: readStoredChoice<LeftPanelMode>(MODE_KEY, ['expanded', 'compact']) ?? 'expanded',
      preStandardSnapshot: null,
      activateTab: (tab) => {
        const { activeTab, mode } = get();
        const showingStandard = activeTab === 'standard' && mode === 'expanded';
        const snapshot =
          tab === 'standard' && !showingStandard ? { activeTab, mode } : get().preStandardSnapshot;
        if (tab === activeTab) {
          if (mode === 'expanded' && snapshot === get().preStandardSnapshot) return;
          if (mode === 'compact') storeMode('expanded');
          set({ preStandardSnapshot: snapshot, mode: 'expanded' });
          return;
        }
        storeTab(tab);
        if (mode === 'compact') storeMode('expanded');
        set({ activeTab: tab, mode: 'expanded', preStandardSnapshot: snapshot });
      },
      toggleMode: () => {
        const mode: LeftPanelMode = get().mode === 'expanded' ? 'compact' : 'expanded';
        storeMode(mode);
        set({ mode });
      },
      setMode: (mode) => {
        if (mode === get().mode) return;
        storeMode(mode);
        set({ mode });
      },
      restoreFromPreStandard: () => {
        const snapshot = get().preStandardSnapshot;
        if (!snapshot) return;
        storeTab(snapshot.activeTab);
        storeMode(snapshot.mode);
        set({ activeTab: snapshot.activeTab, mode: snapshot.mode, preStandardSnapshot: null });
      },
    };
  }),
);
