// The real frame (as the panels page has it) with the handles the print-mode browser checks need.
import './panels';
import { Vector3 } from 'three';
import { disposePrintRenderer } from '../../web/cutlist/print/printRenderer';
import { printSources } from '../../web/cutlist/print/printSources';
import { usePrintStore } from '../../web/cutlist/print/printStore';
import { printViewCamera } from '../../web/cutlist/print/printViewCamera';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { useSnapAlbumStore } from '../../web/state/snapAlbumStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

const originalGetContext = HTMLCanvasElement.prototype.getContext;

Object.assign((window as unknown as { panelsTest: Record<string, unknown> }).panelsTest, {
  print: {
    usePrintStore,
    useSnapAlbumStore,
    useAppModeStore,
    useSettingsStore,
    disposePrintRenderer,
    /** One frame of the editor's own view, as the PNG of its canvas. */
    mainPixels(): string {
      const viewport = EditorViewport.getInstance();
      viewport.renderOnce();
      return viewport.renderer!.domElement.toDataURL('image/png');
    },
    /** Whether every text in the scene has its glyphs laid out (the text library works in a worker). */
    textsSettled(): boolean {
      let settled = true;
      EditorViewport.getInstance()
        .getScene()
        .traverse((node) => {
          const text = node as unknown as { _needsSync?: boolean; _isSyncing?: boolean; textRenderInfo?: unknown; text?: unknown };
          if (typeof text.text !== 'string' || text._needsSync === undefined) return;
          if (text._needsSync || text._isSyncing || !text.textRenderInfo) settled = false;
        });
      return settled;
    },
    /** While on, no canvas can make a WebGL context (a graphics driver that refuses). */
    refuseWebgl(on: boolean): void {
      HTMLCanvasElement.prototype.getContext = on
        ? (function (this: HTMLCanvasElement, type: string, ...rest: unknown[]) {
            if (type === 'webgl' || type === 'webgl2' || type === 'experimental-webgl') return null;
            return (originalGetContext as (...a: unknown[]) => unknown).call(this, type, ...rest);
          } as typeof originalGetContext)
        : originalGetContext;
    },
    /**
     * Non-white pixels in a square of `radius` around where a world point falls in a projection
     * box as it was first framed.
     */
    inkAround(viewKey: string, point: [number, number, number], radius: number): number {
      const canvas = document.querySelector<HTMLCanvasElement>(`[data-view-key="${viewKey}"] canvas`)!;
      const settings = usePrintStore.getState();
      const source = printSources(settings, [], []).find((s) => s.viewKey === viewKey)!;
      const { camera } = printViewCamera(source, canvas.width / canvas.height);
      const ndc = new Vector3(...point).project(camera);
      const x = Math.round(((ndc.x + 1) / 2) * canvas.width);
      const y = Math.round(((1 - ndc.y) / 2) * canvas.height);
      const data = canvas.getContext('2d')!.getImageData(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1).data;
      let ink = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i]! < 200 || data[i + 1]! < 200 || data[i + 2]! < 200) ink++;
      return ink;
    },
  },
});
