// The sheet's stock pieces rendered page by page into framed page images.
import type { Object3D } from 'three';
import { OrthographicCamera, WebGLRenderTarget, WebGLRenderer, type Group, type Scene } from 'three';
import {
  cutListDrawingTitle,
  cutListPageGeometry,
  type CutListOrientation,
  type CutListPaperSize,
} from './pageGeometry';
import { loadTableFonts, TABLE_FONT_LIST } from './summaryTables';

/** What page rendering reads of a sheet item (a heading or a stock piece with its parts). */
export interface PageItem {
  readonly Type: string;
  readonly Objects: Group;
  readonly BaseLength?: number;
  readonly BaseWidth?: number;
  readonly PartsList?: readonly { readonly Objects: Group }[];
}

const HEADING_EXTENT = 0.06;
const HEADING_ROW = 0.06 + 0.04;
const ROW_GAP = 0.08;
const PAGE_TOP = 0.05;
const DRAWING_LEFT = 0.1;
const RIGHT_MARGIN = 0.3;

export interface PageRow {
  item: PageItem;
  /** Top of the row, metres down the page. */
  top: number;
}

export interface PageLayout {
  /** Metres across the drawing width and down its height. */
  spanM: number;
  heightM: number;
  /** Millimetres per metre. */
  scale: number;
  pages: PageRow[][];
  /** Metres filled on the last page. */
  lastPageFilledM: number;
}

const isHeading = (item: PageItem) => item.Type !== 'CutDiagram';
const extentOf = (item: PageItem) => (isHeading(item) ? HEADING_EXTENT : (item.BaseWidth ?? 0));
const rowHeightOf = (item: PageItem) => (isHeading(item) ? HEADING_ROW : (item.BaseWidth ?? 0) + ROW_GAP);

/** Row tops of a page's items from the page top; also where the page's filling ends. */
function placeRows(items: readonly PageItem[]): { rows: PageRow[]; bottom: number } {
  let y = PAGE_TOP;
  let afterStock = false;
  const rows = items.map((item) => {
    if (isHeading(item) && afterStock) y += ROW_GAP;
    const row = { item, top: y };
    y += rowHeightOf(item);
    afterStock = !isHeading(item);
    return row;
  });
  return { rows, bottom: y };
}

/**
 * Splits the sheet into pages at one scale for the whole document, wide enough for the longest
 * stock however long it is.
 */
export function layoutCutListPages(
  items: readonly PageItem[],
  drawWidthMm: number,
  drawHeightMm: number,
): PageLayout {
  const longest = items.reduce((m, item) => (isHeading(item) ? m : Math.max(m, item.BaseLength ?? 0)), 0);
  const spanM = Math.max(1, longest) + DRAWING_LEFT + RIGHT_MARGIN;
  const scale = drawWidthMm / spanM;
  const heightM = drawHeightMm / scale;
  const pages: PageItem[][] = [];
  let page: PageItem[] = [];
  for (const item of items) {
    if (page.length > 0) {
      const { bottom } = placeRows(page);
      const top = bottom + (isHeading(item) && !isHeading(page[page.length - 1]!) ? ROW_GAP : 0);
      if (top + extentOf(item) > heightM) {
        // A heading never closes a page while rows remain, unless it is all the page holds.
        const carried: PageItem[] = [];
        while (page.length > 0 && isHeading(page[page.length - 1]!) && page.some((i) => !isHeading(i)))
          carried.unshift(page.pop()!);
        pages.push(page);
        page = carried;
        if (page.length > 0 && placeRows([...page, item]).rows.at(-1)!.top + extentOf(item) > heightM) {
          pages.push(page);
          page = [];
        }
      }
    }
    page.push(item);
  }
  if (page.length > 0) pages.push(page);
  const placed = pages.map(placeRows);
  return {
    spanM,
    heightM,
    scale,
    pages: placed.map((p) => p.rows),
    lastPageFilledM: placed.at(-1)?.bottom ?? 0,
  };
}

const MULTISAMPLE_STEPS = [8, 4, 2] as const;

/** The most multisamples the context grants of 8, 4 and 2, else none. */
export function chooseMultisamples(maxSamples: number): number {
  for (const samples of MULTISAMPLE_STEPS) {
    if (samples <= maxSamples) {
      if (samples < MULTISAMPLE_STEPS[0])
        console.warn(`[CutListPdfExporter] RenderTarget samples=${samples} にフォールバック`);
      return samples;
    }
    console.warn(
      `[CutListPdfExporter] RenderTarget samples=`,
      samples,
      ` で失敗:`,
      `MAX_SAMPLES=${maxSamples}`,
    );
  }
  console.warn('[CutListPdfExporter] RenderTarget samples=0 にフォールバック');
  return 0;
}

/** Pairs every object of a tree with its counterpart in a clone of that tree. */
function pairClone(original: Object3D, clone: Object3D, map: Map<Object3D, Object3D>): void {
  map.set(original, clone);
  original.children.forEach((child, i) => {
    const twin = clone.children[i];
    if (twin) pairClone(child, twin, map);
  });
}

/**
 * A deep copy of the scene for drawing only. The sheet's objects point back at their items in
 * `userData`, which three.js would copy as JSON and fail on; the copy goes without it.
 */
function cloneWithoutUserData(scene: Scene): Scene {
  const kept: [Object3D, Record<string, unknown>][] = [];
  scene.traverse((o) => {
    kept.push([o, o.userData]);
    o.userData = {};
  });
  try {
    return scene.clone(true);
  } finally {
    for (const [o, userData] of kept) o.userData = userData;
  }
}

function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Canvas 2D context が取得できません');
  return ctx;
}

export interface RenderCutListPagesInput {
  scene: Scene;
  itemList: readonly PageItem[];
  orientation?: CutListOrientation;
  paperSize?: CutListPaperSize;
  drawingTitle?: string;
}

export interface RenderedCutListPages {
  images: string[];
  lastPageBottomMm: number;
}

const PT_TO_MM = 25.4 / 72;

export async function renderCutListPages(
  input: RenderCutListPagesInput,
): Promise<RenderedCutListPages | null> {
  const { scene, itemList, orientation = 'portrait', paperSize = 'a4' } = input;
  if (!itemList.some((item) => !isHeading(item))) return null;
  const title = cutListDrawingTitle(input.drawingTitle);
  const g = cutListPageGeometry(orientation, paperSize);
  const layout = layoutCutListPages(itemList, g.drawWidthMm, g.drawHeightMm);
  await loadTableFonts();

  const clone = cloneWithoutUserData(scene);
  const twins = new Map<Object3D, Object3D>();
  pairClone(scene, clone, twins);
  clone.background = null;
  clone.environment = scene.environment;
  clone.traverse((o) => {
    o.frustumCulled = false;
  });
  const twin = (o: Object3D) => twins.get(o);
  const itemGroup = itemList.map((item) => twin(item.Objects)?.parent).find((p) => p && p !== clone);
  itemGroup?.rotation.set(0, 0, 0);
  itemGroup?.position.set(0, 0, 0);
  const allGroups = itemList.flatMap((item) => [
    item.Objects,
    ...(item.PartsList ?? []).map((p) => p.Objects),
  ]);
  const setShown = (groups: readonly Object3D[], on: boolean) => {
    for (const group of groups) {
      const copy = twin(group);
      if (copy) copy.visible = on;
    }
  };
  setShown(allGroups, false);

  const canvas = document.createElement('canvas');
  let renderer: WebGLRenderer | null = null;
  let target: WebGLRenderTarget | null = null;
  try {
    renderer = new WebGLRenderer({ canvas, antialias: false, alpha: true, preserveDrawingBuffer: false });
    renderer.setPixelRatio(1);
    renderer.setSize(g.rtWidth, g.rtHeight, false);
    renderer.setClearColor(0x000000, 0);
    const gl = renderer.getContext();
    const maxSamples =
      renderer.capabilities.isWebGL2 !== false
        ? Number(gl.getParameter((gl as WebGL2RenderingContext).MAX_SAMPLES)) || 0
        : 0;
    try {
      target = new WebGLRenderTarget(g.rtWidth, g.rtHeight, { samples: chooseMultisamples(maxSamples) });
    } catch (error) {
      console.warn('[CutListPdfExporter] RenderTarget samples=', 0, ' で失敗:', error);
      throw new Error('RenderTarget 構築に失敗しました');
    }
    const camera = new OrthographicCamera(
      -layout.spanM / 2,
      layout.spanM / 2,
      layout.heightM / 2,
      -layout.heightM / 2,
      0.1,
      100,
    );
    // Rows go down the page (+x), stock runs to the right along its length (-z).
    camera.up.set(-1, 0, 0);
    camera.position.set(layout.heightM / 2, 10, -layout.spanM / 2);
    camera.lookAt(layout.heightM / 2, 0, -layout.spanM / 2);
    camera.updateProjectionMatrix();

    const pixels = new Uint8Array(g.rtWidth * g.rtHeight * 4);
    const pxPerMm = g.rtWidth / g.drawWidthMm;
    const images: string[] = [];
    for (const [index, rows] of layout.pages.entries()) {
      const shown: Object3D[] = [];
      for (const { item, top } of rows) {
        const copy = twin(item.Objects);
        if (!copy) continue;
        const heading = isHeading(item);
        copy.position.set(heading ? top : top + ROW_GAP / 2, copy.position.y, -DRAWING_LEFT);
        shown.push(item.Objects, ...(item.PartsList ?? []).map((p) => p.Objects));
      }
      setShown(shown, true);
      renderer.setRenderTarget(target);
      renderer.clear();
      renderer.render(clone, camera);
      renderer.readRenderTargetPixels(target, 0, 0, g.rtWidth, g.rtHeight, pixels);
      renderer.setRenderTarget(null);
      setShown(shown, false);
      images.push(pageImage(pixels, g, pxPerMm, title, index + 1, layout.pages.length));
    }
    return { images, lastPageBottomMm: g.drawTopMm + layout.lastPageFilledM * layout.scale };
  } finally {
    target?.dispose();
    renderer?.dispose();
    renderer?.forceContextLoss();
    clone.clear();
  }
}

function pageImage(
  pixels: Uint8Array,
  g: ReturnType<typeof cutListPageGeometry>,
  pxPerMm: number,
  title: string,
  page: number,
  pageCount: number,
): string {
  const drawing = document.createElement('canvas');
  drawing.width = g.rtWidth;
  drawing.height = g.rtHeight;
  const drawingCtx = context2d(drawing);
  const image = drawingCtx.createImageData(g.rtWidth, g.rtHeight);
  const rowBytes = g.rtWidth * 4;
  // The target's rows start at the bottom.
  for (let y = 0; y < g.rtHeight; y++)
    image.data.set(
      pixels.subarray((g.rtHeight - 1 - y) * rowBytes, (g.rtHeight - y) * rowBytes),
      y * rowBytes,
    );
  drawingCtx.putImageData(image, 0, 0);

  const canvas = document.createElement('canvas');
  canvas.width = Math.round(g.widthMm * pxPerMm);
  canvas.height = Math.round(g.heightMm * pxPerMm);
  const ctx = context2d(canvas);
  const mm = (v: number) => v * pxPerMm;
  ctx.strokeStyle = '#bbbbbb';
  ctx.lineWidth = Math.max(1, mm(0.1));
  ctx.strokeRect(mm(g.frameLeftMm), mm(g.frameTopMm), mm(g.edgeWidthMm), mm(g.edgeHeightMm));
  ctx.fillStyle = '#333333';
  ctx.font = `500 ${mm(10 * PT_TO_MM)}px ${TABLE_FONT_LIST}`;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  ctx.fillText(title, mm(10), mm(14));
  ctx.drawImage(drawing, mm(g.drawLeftMm), mm(g.drawTopMm));
  ctx.font = `${mm(9 * PT_TO_MM)}px ${TABLE_FONT_LIST}`;
  ctx.textAlign = 'center';
  ctx.fillText(`${page} / ${pageCount}`, mm(g.widthMm / 2), mm(g.footerBaselineY));
  return canvas.toDataURL('image/png');
}
