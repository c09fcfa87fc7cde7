import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { changedOnly } from './changedOnly';
import { readStoredText } from './storage';

interface DialogState {
  /** Path of the last save or open; null while the document has no file. */
  lastSavedPath: string | null;
  aboutOpen: boolean;
  stlExportOpen: boolean;
  mp4ExportOpen: boolean;
  laserExportOpen: boolean;
  cutListPdfOpen: boolean;
  settingsOpen: boolean;
  /** The settings tab to show when the dialog opens. */
  pendingSettingsTab: string | null;
  shortcutsOpen: boolean;
  deflectionOpen: boolean;
  welcomeOpen: boolean;
  /** The standard set manager, opened from the standard panel's gear button. */
  standardSetManagerOpen: boolean;
  setLastSavedPath: (path: string | null) => void;
  openAbout: () => void;
  closeAbout: () => void;
  openStlExport: () => void;
  closeStlExport: () => void;
  openMp4Export: () => void;
  closeMp4Export: () => void;
  openLaserExport: () => void;
  closeLaserExport: () => void;
  openCutListPdf: () => void;
  closeCutListPdf: () => void;
  openSettings: (tab?: string) => void;
  closeSettings: () => void;
  openShortcuts: () => void;
  closeShortcuts: () => void;
  openDeflection: () => void;
  closeDeflection: () => void;
  openWelcome: () => void;
  closeWelcome: () => void;
  suppressWelcomeForFileOpen: () => void;
  openStandardSetManager: () => void;
  closeStandardSetManager: () => void;
}

/** Read straight from storage: only the text "false" keeps the welcome screen closed. */
function welcomeOnStartup(): boolean {
  return readStoredText('brenv4.welcomeShowOnStartup') !== 'false';
}

export const useDialogStore = create<DialogState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    return {
      lastSavedPath: null,
      aboutOpen: false,
      stlExportOpen: false,
      mp4ExportOpen: false,
      laserExportOpen: false,
      cutListPdfOpen: false,
      settingsOpen: false,
      pendingSettingsTab: null,
      shortcutsOpen: false,
      deflectionOpen: false,
      welcomeOpen: welcomeOnStartup(),
      standardSetManagerOpen: false,
      setLastSavedPath: (lastSavedPath) => set({ lastSavedPath }),
      openAbout: () => set({ aboutOpen: true }),
      closeAbout: () => set({ aboutOpen: false }),
      openStlExport: () => set({ stlExportOpen: true }),
      closeStlExport: () => set({ stlExportOpen: false }),
      openMp4Export: () => set({ mp4ExportOpen: true }),
      closeMp4Export: () => set({ mp4ExportOpen: false }),
      openLaserExport: () => set({ laserExportOpen: true }),
      closeLaserExport: () => set({ laserExportOpen: false }),
      openCutListPdf: () => set({ cutListPdfOpen: true }),
      closeCutListPdf: () => set({ cutListPdfOpen: false }),
      openSettings: (tab) => set({ settingsOpen: true, pendingSettingsTab: tab ?? null }),
      closeSettings: () => set({ settingsOpen: false, pendingSettingsTab: null }),
      openShortcuts: () => set({ shortcutsOpen: true }),
      closeShortcuts: () => set({ shortcutsOpen: false }),
      openDeflection: () => set({ deflectionOpen: true }),
      closeDeflection: () => set({ deflectionOpen: false }),
      openWelcome: () => set({ welcomeOpen: true }),
      closeWelcome: () => set({ welcomeOpen: false }),
      suppressWelcomeForFileOpen: () => set({ welcomeOpen: false }),
      openStandardSetManager: () => set({ standardSetManagerOpen: true }),
      closeStandardSetManager: () => set({ standardSetManagerOpen: false }),
    };
  }),
);
