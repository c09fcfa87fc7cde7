// A page for the browser tests of the cut-list PDF dialog: a design on the real cut-list manager,
// the dialog opened from its store, in either language and theme.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { CutListPdfPreviewDialogHost } from '../../web/cutlist/pdf/CutListPdfPreviewDialog';
import type { ModelPatch } from '../../web/document/recordTypes';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { setLanguage } from '../../web/i18n/index';
import { usePaintStore } from '../../web/materials/paintStore';
import { PAINT_SHELF_ID } from '../../web/materials/paints';
import { useDialogStore } from '../../web/state/dialogStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';

export interface DialogDesign {
  title: string;
  language: 'ja' | 'en';
  theme: 'light' | 'dark';
  /** Bars of 2×4 stock of this standard length, one part each of these lengths. */
  barLength: number;
  parts: number[];
  /** Screw rows of the fastener table; many make it run over several pages. */
  screwRows: number;
}

async function setup(design: DialogDesign): Promise<void> {
  setLanguage(design.language);
  useThemeStore.getState().setTheme(design.theme);
  useSettingsStore.getState().setLastPaperSize('a4');
  await FontManager.getInstance().Load();
  usePaintStore.getState().restoreShelf({
    id: PAINT_SHELF_ID,
    name: 'shelf',
    isPreset: false,
    createdAt: '2026-12-01T00:00:00Z',
    updatedAt: '2026-12-01T00:00:00Z',
    paints: [
      {
        id: 'walnut',
        name: 'ウォルナット',
        color: { r: 0.29, g: 0.18, b: 0.1 },
        finish: 'wood',
        maker: '和信',
        specs: [{ capacity: 300, area: 2, price: 1280 }],
      },
    ],
  });
  const store = useObjectStore.getState();
  const add = (kind: 'lumber' | 'board' | 'screw', patch: Record<string, unknown>) => {
    const id = store.addObject(kind)!;
    store.updateObject(id, patch as ModelPatch);
  };
  design.parts.forEach((length, i) =>
    add('lumber', {
      name: i % 2 ? '脚' : '幕板',
      size: { x: 0.038, y: 0.089, z: length },
      legacyStandardSize: { x: 0.038, y: 0.089, z: design.barLength },
      unitPrice: 698,
      defaultPaintId: 'walnut',
    }),
  );
  add('board', {
    name: '天板',
    size: { x: 0.45, y: 0.012, z: 0.9 },
    legacyStandardSize: { x: 0.91, y: 0.012, z: 1.82 },
    unitPrice: 1980,
  });
  for (let i = 0; i < design.screwRows; i++)
    add('screw', {
      diameterIndex: i % 10,
      screwLength: 0.02 + 0.005 * Math.floor(i / 10),
      layout: 'layout2',
      screwType: i % 3 === 0 ? 'nail' : 'screw',
    });
  useLayerStore.getState().updateLayer(0, { name: design.title });
  CutListManager.getInstance().CreateItemList(useObjectStore.getState().objects);
  useDialogStore.getState().openCutListPdf();
}

declare global {
  interface Window {
    pdfDialogPage: {
      setup: typeof setup;
      setLanguage: (language: 'ja' | 'en') => void;
      stockCount: () => number;
    };
  }
}

window.pdfDialogPage = {
  setup,
  setLanguage,
  stockCount: () => CutListManager.getInstance().ItemList.filter((i) => i.Type === 'CutDiagram').length,
};

applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SnackbarProvider>
      <CutListPdfPreviewDialogHost />
    </SnackbarProvider>
  </StrictMode>,
);
document.body.dataset.ready = 'true';
