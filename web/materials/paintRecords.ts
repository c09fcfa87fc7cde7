// Paints arriving from outside (shelf files, imports, a design's snapshot) are repaired where
// they can be and dropped only when they have no usable id or colour, so a mesh builder never
// meets a paint without a colour.
import type { Paint, PaintCatalog, PaintSpec } from './paints';

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const finiteOrZero = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const channel = (v: unknown): number | null =>
  typeof v === 'number' && Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : null;

export function sanitizeSpec(spec: unknown): PaintSpec {
  const s = isRecord(spec) ? spec : {};
  return { capacity: finiteOrZero(s.capacity), area: finiteOrZero(s.area), price: finiteOrZero(s.price) };
}

/** The paint as it can stand, or null when it has no usable id or colour. */
export function sanitizePaint(entry: unknown): Paint | null {
  if (!isRecord(entry) || typeof entry.id !== 'string' || entry.id === '') return null;
  const color = isRecord(entry.color) ? entry.color : null;
  const r = channel(color?.r);
  const g = channel(color?.g);
  const b = channel(color?.b);
  if (r === null || g === null || b === null) return null;
  const paint: Paint = {
    id: entry.id,
    name: typeof entry.name === 'string' ? entry.name : entry.id,
    color: { r, g, b },
    // An unknown finish is kept as written: the lists show it raw and the meshes draw it flat.
    finish: (typeof entry.finish === 'string' ? entry.finish : 'flat') as Paint['finish'],
    specs: Array.isArray(entry.specs) ? entry.specs.map(sanitizeSpec) : [],
  };
  if (typeof entry.category === 'string') paint.category = entry.category;
  for (const key of ['maker', 'url', 'notes'] as const)
    if (typeof entry[key] === 'string') paint[key] = entry[key];
  return reorder(paint);
}

/** Fields in their record order: id, name, category, color, finish, maker, url, notes, specs. */
function reorder(p: Paint): Paint {
  const out: Record<string, unknown> = { id: p.id, name: p.name };
  if (p.category !== undefined) out.category = p.category;
  out.color = p.color;
  out.finish = p.finish;
  for (const key of ['maker', 'url', 'notes'] as const) if (p[key] !== undefined) out[key] = p[key];
  out.specs = p.specs;
  return out as unknown as Paint;
}

/** The sound paints of a list, logging how many were dropped under the given tag. */
export function sanitizePaints(entries: unknown, tag: string): Paint[] {
  const list = Array.isArray(entries) ? entries : [];
  const paints = list.map(sanitizePaint).filter((p): p is Paint => p !== null);
  const dropped = list.length - paints.length;
  if (dropped > 0) console.warn(`${tag} 色か ID のない塗料 ${dropped} 件を除外しました`);
  return paints;
}

/** A catalogue from outside with its paints made sound and its times as texts. */
export function sanitizeCatalog(catalog: unknown, tag: string): PaintCatalog {
  const c = isRecord(catalog) ? catalog : {};
  const now = new Date().toISOString();
  return {
    id: typeof c.id === 'string' ? c.id : '',
    name: typeof c.name === 'string' ? c.name : '',
    isPreset: c.isPreset === true,
    ...(c.region === 'ja-JP' || c.region === 'en-US' ? { region: c.region } : {}),
    createdAt: typeof c.createdAt === 'string' ? c.createdAt : now,
    updatedAt: typeof c.updatedAt === 'string' ? c.updatedAt : now,
    paints: sanitizePaints(c.paints, tag),
  };
}

/** A random UUID when the platform has one, else four groups of eight base-36 characters. */
export function newPaintId(): string {
  const uuid = globalThis.crypto?.randomUUID?.();
  if (uuid) return uuid;
  const group = () => Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36)).join('');
  return [group(), group(), group(), group()].join('-');
}
