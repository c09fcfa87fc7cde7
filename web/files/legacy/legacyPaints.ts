// Paints of a previous-generation design: every paint element of the four places the file may
// keep them, in document order, made into the document's snapshot paints.
import type { Paint, PaintCatalog, PaintFinish, PaintSpec } from '../../materials/paints';
import { PAINT_SNAPSHOT_ID } from '../../materials/paints';
import { Fields, children, hexColor, int, num } from './legacyValues';

const UNNAMED_PAINT = '名称未設定';

export interface LegacyPaints {
  paints: Paint[];
  /** Old `PaintID` to the new paint id (the first paint of that number). */
  idMap: Map<number, string>;
  specularCount: number;
  imageCount: number;
}

function hasAncestor(el: Element, name: string): Element | null {
  for (let node = el.parentElement; node; node = node.parentElement) if (node.tagName === name) return node;
  return null;
}

function isPaintElement(el: Element): boolean {
  if (el.tagName === '_2xPaintings') return hasAncestor(el, '_2xPaint') !== null;
  if (hasAncestor(el, '_2xPaintManager')) return true;
  const set = hasAncestor(el, 'PaintSet');
  return set !== null && hasAncestor(set, 'PaintSetManager') !== null;
}

function byDocumentOrder(a: Element, b: Element): number {
  if (a === b) return 0;
  return a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1;
}

/** A random UUID when the platform has one, else a random base-36 text. */
function randomPart(): string {
  const uuid = globalThis.crypto?.randomUUID?.();
  if (uuid) return uuid;
  return Array.from({ length: 24 }, () => Math.floor(Math.random() * 36).toString(36)).join('');
}

function isWebAddress(text: string): boolean {
  try {
    const protocol = new URL(text).protocol;
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

function finishOf(textureId: number | null, alpha: number): PaintFinish {
  if (alpha < 255) return 'transparent';
  if (textureId === -1) return 'wood';
  if (textureId === null || textureId === 0) return 'flat';
  return 'rough';
}

function specsOf(f: Fields): PaintSpec[] {
  const list = f.element('PaintDetails');
  if (!list) return [];
  const zeroIfNaN = (v: number) => (Number.isFinite(v) ? v : 0);
  return children(list, 'PaintDetails').map((el) => {
    const d = new Fields(el);
    return {
      capacity: zeroIfNaN(d.num('Capacity')),
      area: zeroIfNaN(d.num('Area')),
      price: zeroIfNaN(d.num('Price')),
    };
  });
}

function readPaint(oldId: number, f: Fields): Paint {
  const color = hexColor(f.text('PaintColor'));
  const paint: Paint = {
    id: `legacy-${oldId}-${randomPart()}`,
    name: f.trimmed('PaintName') || UNNAMED_PAINT,
    color: color ? { r: color.r, g: color.g, b: color.b } : { r: 0.5, g: 0.5, b: 0.5 },
    finish: finishOf(f.int('PaintTextureID'), color?.alpha ?? 255),
    specs: specsOf(f),
  };
  const maker = f.trimmed('PaintMaker');
  if (maker) paint.maker = maker;
  const url = f.trimmed('PaintURL');
  if (url && isWebAddress(url)) paint.url = url;
  const brand = f.trimmed('PaintBrand');
  const info = f.trimmed('PaintInfo');
  const notes = brand ? `[ブランド: ${brand}] ${info}`.trim() : info;
  if (notes) paint.notes = notes;
  // Field order of the record: id, name, color, finish, maker, url, notes, specs.
  const { specs, ...rest } = paint;
  return { ...rest, specs };
}

export function readLegacyPaints(doc: Document): LegacyPaints {
  const candidates = [
    ...Array.from(doc.getElementsByTagName('Paint')),
    ...Array.from(doc.getElementsByTagName('_2xPaintings')),
  ].filter(isPaintElement);
  candidates.sort(byDocumentOrder);
  const out: LegacyPaints = { paints: [], idMap: new Map(), specularCount: 0, imageCount: 0 };
  for (const el of candidates) {
    const f = new Fields(el);
    const oldId = int(f.text('PaintID'));
    if (oldId === null) continue;
    const paint = readPaint(oldId, f);
    out.paints.push(paint);
    if (!out.idMap.has(oldId)) out.idMap.set(oldId, paint.id);
    if (num(f.text('PaintSpecular')) > 0) out.specularCount += 1;
    if (f.trimmed('PaintImage') !== '') out.imageCount += 1;
  }
  return out;
}

export function snapshotCatalog(paints: Paint[], now = new Date().toISOString()): PaintCatalog {
  return { id: PAINT_SNAPSHOT_ID, name: 'snapshot', isPreset: false, createdAt: now, updatedAt: now, paints };
}
