// Test page: cut-list PDF documents made in the browser, their bytes handed back to the test.
import { BoxGeometry, Group, Mesh, MeshBasicMaterial, Scene } from 'three';
import { bytesToBase64 } from '../../web/files/base64';
import { setLanguage } from '../../web/i18n/index';
import type { CutListSummary } from '../../web/cutlist/summary';
import { composeCutListPdf } from '../../web/cutlist/pdf/composeCutListPdf';
import type { CutListOrientation, CutListPaperSize } from '../../web/cutlist/pdf/pageGeometry';
import { renderCutListPages, type PageItem } from '../../web/cutlist/pdf/renderCutListPages';
import { aggregatePaint, aggregateScrews, type TallyObject } from '../../web/cutlist/pdf/tallies';
import type { Paint } from '../../web/materials/paints';
import type { CutListBase } from '../../web/cutlist/CutListItems';
import { CutListManager, headingSizeText } from '../../web/cutlist/CutListManager';
import { summarizeItemList, type SummaryStock } from '../../web/cutlist/summary';
import { defaultCutListOrientation } from '../../web/cutlist/pdf/pageGeometry';
import type { ModelPatch } from '../../web/document/recordTypes';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { useObjectStore } from '../../web/state/objectStore';

// A sheet laid out as the cut-list manager lays it: one turned group of items, a stock piece's
// mesh spanning x 0..W and z 0..-L in its group, its parts as child groups.
function box(w: number, h: number, l: number, color: number, opacity = 1): Mesh {
  const mesh = new Mesh(
    new BoxGeometry(w, h, l),
    new MeshBasicMaterial({ color, transparent: opacity < 1, opacity }),
  );
  return mesh;
}

function sheet(bars: { length: number; width: number; parts: number[] }[]): {
  scene: Scene;
  items: PageItem[];
} {
  const scene = new Scene();
  const itemGroup = new Group();
  itemGroup.rotation.y = -Math.PI / 2;
  scene.add(itemGroup);
  const items: PageItem[] = [];
  let lastWidth = -1;
  for (const bar of bars) {
    if (bar.width !== lastWidth) {
      const heading = new Group();
      const mark = box(0.04, 0.001, 0.3, 0x222222);
      mark.position.set(0.03, 0, -0.15);
      heading.add(mark);
      itemGroup.add(heading);
      items.push({ Type: 'TitleLine', Objects: heading });
      lastWidth = bar.width;
    }
    const group = new Group();
    const stockMesh = box(bar.width, 0.01, bar.length, 0xcccccc, 0.3);
    stockMesh.position.set(bar.width / 2, 0, -bar.length / 2);
    group.add(stockMesh);
    const parts: { Objects: Group }[] = [];
    let z = 0;
    for (const [i, length] of bar.parts.entries()) {
      const part = new Group();
      part.add(box(bar.width, 0.02, length, [0xd9a066, 0x8fbf6f, 0x6fa8dc][i % 3]!));
      part.position.set(bar.width / 2, 0.011, -z - length / 2);
      group.add(part);
      parts.push({ Objects: part });
      z += length + 0.003;
    }
    itemGroup.add(group);
    items.push({
      Type: 'CutDiagram',
      Objects: group,
      BaseLength: bar.length,
      BaseWidth: bar.width,
      PartsList: parts,
    });
  }
  return { scene, items };
}

const paints: Paint[] = [
  {
    id: 'p1',
    name: 'ウォルナット',
    color: { r: 0.29, g: 0.18, b: 0.1 },
    finish: 'wood',
    maker: '和信',
    specs: [{ capacity: 300, area: 2, price: 1280 }],
  },
  {
    id: 'p2',
    name: 'ミルクペイント スノーホワイト',
    color: { r: 0.94, g: 0.9, b: 0.82 },
    finish: 'flat',
    specs: [],
  },
];

function designObjects(screwRows: number): TallyObject[] {
  const objects: TallyObject[] = [
    {
      type: 'board',
      name: '棚板',
      size: { x: 0.3, y: 0.018, z: 0.9 },
      defaultPaintId: 'p1',
      faceOverrides: { '-Y': 'p2' },
    },
    { type: 'lumber', name: '脚', size: { x: 0.038, y: 0.089, z: 0.7 } },
  ];
  for (let i = 0; i < screwRows; i++)
    objects.push({
      type: 'screw',
      name: 'ビス',
      size: { x: 0, y: 0, z: 0 },
      diameterIndex: i % 10,
      screwLength: 0.02 + 0.005 * Math.floor(i / 10),
      layout: 'layout2',
      screwType: i % 3 === 0 ? 'nail' : 'screw',
    });
  return objects;
}

function summary(groups: number): CutListSummary {
  return {
    groups: Array.from({ length: groups }, (_, i) => ({
      standardId: `sid${i}`,
      name: i % 2 ? '2×4材 SPF' : '針葉樹合板',
      sizeText: i % 2 ? '38×89×1820mm' : '12×910×1820mm',
      isOneDimensional: i % 2 === 1,
      baseCount: 2 + i,
      partsCount: 5,
      utilization: 0.62,
      unitPriceYen: 698,
      subtotalYen: 1396 + i,
      weightKg: 3.4,
    })),
    totalBaseCount: 4,
    totalCutCount: 9,
    autoCutCount: 9,
    cutCountOverridden: false,
    materialPriceYen: 2792,
    cutUnitPriceYen: 50,
    cutFeeYen: 450,
    totalPriceYen: 3242,
    totalWeightKg: 6.8,
  };
}

export interface PdfCase {
  bars: { length: number; width: number; parts: number[] }[];
  orientation: CutListOrientation;
  paperSize: CutListPaperSize;
  title: string;
  groups: number;
  screwRows: number;
  language?: 'ja' | 'en';
}

async function makePdf(c: PdfCase): Promise<{ base64: string; pages: number; images: string[] }> {
  setLanguage(c.language ?? 'ja');
  const { scene, items } = sheet(c.bars);
  const rendered = await renderCutListPages({
    scene,
    itemList: items,
    orientation: c.orientation,
    paperSize: c.paperSize,
    drawingTitle: c.title,
  });
  if (!rendered) throw new Error('no pages');
  const objects = designObjects(c.screwRows);
  const doc = await composeCutListPdf({
    imageDataUrls: rendered.images,
    drawingTitle: c.title,
    orientation: c.orientation,
    paperSize: c.paperSize,
    cutListSummary: summary(c.groups),
    paintAggregate: aggregatePaint(objects, (id) => paints.find((p) => p.id === id) ?? null),
    screwAggregate: aggregateScrews(objects),
    lastPageBottomMm: rendered.lastPageBottomMm,
  });
  const bytes = new Uint8Array(doc.output('arraybuffer'));
  return { base64: bytesToBase64(bytes), pages: rendered.images.length, images: rendered.images.slice(0, 1) };
}

declare global {
  interface Window {
    pdfPage: {
      makePdf: typeof makePdf;
      emptyPages: () => Promise<unknown>;
      makeManagerPdf?: typeof makeManagerPdf;
    };
  }
}

window.pdfPage = {
  makePdf,
  emptyPages: () =>
    renderCutListPages({ scene: new Scene(), itemList: [{ Type: 'TitleLine', Objects: new Group() }] }),
};

// The same document from the real cut-list manager: its scene, its item list, its summary.
interface ManagerPart {
  kind: 'lumber' | 'board';
  name: string;
  size: [number, number, number];
  standard: [number, number, number];
  unitPrice?: number;
}

async function makeManagerPdf(
  parts: ManagerPart[],
  orientation: CutListOrientation | null,
  title: string,
): Promise<{ base64: string; pages: number; orientation: CutListOrientation; groups: number }> {
  setLanguage('ja');
  await FontManager.getInstance().Load();
  const store = useObjectStore.getState();
  for (const spec of parts) {
    const id = store.addObject(spec.kind)!;
    const [x, y, z] = spec.size;
    const [sx, sy, sz] = spec.standard;
    store.updateObject(id, {
      name: spec.name,
      size: { x, y, z },
      legacyStandardSize: { x: sx, y: sy, z: sz },
      unitPrice: spec.unitPrice ?? 0,
    } as ModelPatch);
  }
  const manager = CutListManager.getInstance();
  manager.CreateItemList(useObjectStore.getState().objects);
  const items = manager.ItemList;
  const chosen = orientation ?? defaultCutListOrientation(items);
  const summary = summarizeItemList(items, {
    objectById: (id) => useObjectStore.getState().objects.find((o) => o.id === id),
    sizeTextOf: (stock) => headingSizeText((stock as CutListBase).BaseObject),
    cutUnitPrice: 50,
    cutCountOverride: null,
  });
  const rendered = await renderCutListPages({
    scene: manager.Scene,
    itemList: items,
    orientation: chosen,
    paperSize: 'a4',
    drawingTitle: title,
  });
  if (!rendered) throw new Error('no pages');
  const doc = await composeCutListPdf({
    imageDataUrls: rendered.images,
    drawingTitle: title,
    orientation: chosen,
    paperSize: 'a4',
    cutListSummary: summary,
    lastPageBottomMm: rendered.lastPageBottomMm,
  });
  return {
    base64: bytesToBase64(new Uint8Array(doc.output('arraybuffer'))),
    pages: rendered.images.length,
    orientation: chosen,
    groups: summary.groups.length,
  };
}

// The summary reads the manager's stock pieces through this shape; a renamed member fails here.
export const stockShape = (base: CutListBase): SummaryStock => base;

window.pdfPage.makeManagerPdf = makeManagerPdf;
