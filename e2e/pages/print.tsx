// The real frame (as the panels page has it) with the handles the print-mode browser checks need.
import './panels';
import { Vector3 } from 'three';
import { slotSizes } from '../../web/cutlist/print/printExport';
import { layoutPrintPages } from '../../web/cutlist/print/printLayout';
import { disposePrintRenderer, renderOffscreenDataUrl, renderOffscreenImage } from '../../web/cutlist/print/printRenderer';
import { preparePrintScene } from '../../web/cutlist/print/printScene';
import { printSources } from '../../web/cutlist/print/printSources';
import { usePrintStore } from '../../web/cutlist/print/printStore';
import { printViewCamera } from '../../web/cutlist/print/printViewCamera';
import { renderPrintPages } from '../../web/cutlist/print/renderPrintPages';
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
     * The projection sheet's page drawn twice, from every view rendered off screen at its slot's
     * size: once from renders of the views as bitmaps, called by the page drawing as in the export,
     * and once from their PNG data URLs.
     */
    async pageBothWays(paper: 'a4' | 'letter'): Promise<{ fromBitmaps: string[]; fromPngs: string[] }> {
      const settings = { ...usePrintStore.getState(), mode: 'projection' as const };
      const sources = printSources(settings, [], []);
      const pages = layoutPrintPages(sources, 'projection', '4up', 'Bench', paper);
      const scene = EditorViewport.getInstance().getScene();
      const renders: Record<string, () => Promise<ImageBitmap | null>> = {};
      const pngs: Record<string, string> = {};
      for (const [viewKey, { width, height }] of slotSizes(pages)) {
        const source = sources.find((s) => s.viewKey === viewKey)!;
        const { camera } = printViewCamera(source, width / height);
        const prepare = () => preparePrintScene(source, camera);
        renders[viewKey] = () => renderOffscreenImage(scene, camera, width, height, prepare);
        pngs[viewKey] = renderOffscreenDataUrl(scene, camera, width, height, prepare);
      }
      return { fromBitmaps: await renderPrintPages(pages, renders), fromPngs: await renderPrintPages(pages, pngs) };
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
