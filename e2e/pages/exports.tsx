// The real frame with a handle for the export checks: laser designs on the real cut list, the
// capture mode, and the video recorders.
import { StrictMode } from 'react';
import * as THREE from 'three';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { CutListBase } from '../../web/cutlist/CutListItems';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { fixtureBoard, fixtureProcessedBoard, frameBoxes } from '../../web/exports/laserFixture';
import { AppRoot } from '../../web/frame/AppRoot';
import { useCaptureModeStore } from '../../web/frame/captureModeStore';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
registerInterfaceFont();

interface PartBoxMm {
  x: number;
  y: number;
  width: number;
  height: number;
}

let keysHeard = 0;
window.addEventListener('keydown', () => (keysHeard += 1));
document.addEventListener('keydown', () => (keysHeard += 1));

const api = {
  /** Key presses that reached the page's ordinary listeners. */
  keysHeard: () => keysHeard,
  /** Nothing drawn but a plain background of this colour. */
  solidScene(color: string): void {
    const scene = EditorViewport.getInstance().getScene();
    for (const child of scene.children) child.visible = false;
    scene.background = new THREE.Color(color);
    EditorViewport.getInstance().renderOnce();
  },
  /** The picture on the clipboard: its size and the RGBA pixels at the given points. */
  async clipboardPicture(
    points: [number, number][],
  ): Promise<{ type: string; width: number; height: number; pixels: number[][] }> {
    const items = await navigator.clipboard.read();
    const type = items[0]?.types.find((t) => t.startsWith('image/')) ?? '';
    const bitmap = await createImageBitmap(await items[0].getType(type));
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d')!;
    ctx.drawImage(bitmap, 0, 0);
    const pixels = points.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data]);
    return { type, width: bitmap.width, height: bitmap.height, pixels };
  },
  canvasBox(): { left: number; top: number; width: number; height: number; pixelWidth: number } {
    const canvas = EditorViewport.getInstance().getRenderer()!.domElement;
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pixelWidth: canvas.width };
  },
  stores: { useDialogStore, useObjectStore, useEditorStore, useLayerStore, useCaptureModeStore },
  EditorViewport,
  setObjects(plains: ModelPlain[]): string[] {
    useObjectStore.getState().restoreSnapshot(plains, []);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  /**
   * Two plywood parts (the second mirrored across the width on the sheet), a plate with a
   * cut-out and a lumber; answers each sheet's parts as boxes in millimetres as the sheet draws them.
   */
  laserDesign(kind: 'boards' | 'lumber'): { name: string; boxes: PartBoxMm[] }[] {
    const plains: ModelPlain[] =
      kind === 'lumber'
        ? [createLumber({ name: '2x4' }), createLumber({ name: '2x4', size: { x: 0.038, y: 0.089, z: 0.6 } })]
        : [
            fixtureBoard('ply', 300, 600),
            fixtureBoard('ply', 200, 400),
            fixtureProcessedBoard('plate', frameBoxes()),
            createLumber({ name: '2x4' }),
          ];
    const ids = api.setObjects(plains);
    useLayerStore.getState().updateLayer(0, { name: 'Bench' });
    const manager = CutListManager.getInstance();
    manager.CreateItemList(useObjectStore.getState().objects);
    if (kind === 'boards') {
      manager.SyncSelectionFromIds([ids[1]]);
      manager.ApplyPartsOperation('reverseTB');
      manager.SyncSelectionFromIds([]);
    }
    return manager.ItemList.filter(
      (i): i is CutListBase => i instanceof CutListBase && !i.isOneDimensional,
    ).map((base) => ({
      name: base.BaseObject.name,
      boxes: base.PartsList.map((p) => {
        const W = base.BaseWidth;
        const x = p.ReverseTB ? W - p.RelativeLocation.x - p.Width : p.RelativeLocation.x;
        return {
          x: p.RelativeLocation.y * 1000,
          y: x * 1000,
          width: p.Length * 1000,
          height: p.Width * 1000,
        };
      }),
    }));
  },
};

declare global {
  interface Window {
    exportsTest: typeof api;
  }
}
window.exportsTest = api;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
