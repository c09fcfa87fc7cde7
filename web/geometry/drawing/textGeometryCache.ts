// Extruded drawing texts put together from glyphs extruded once per font; equal texts share one
// geometry, freed when its last user lets go. Extruding outlines is by far the dearest step of a
// text, and a cut-list sheet shows thousands of texts made of a few dozen characters.
import { BufferAttribute, BufferGeometry, ExtrudeGeometry, Vector2 } from 'three';
import type { Font } from 'three/addons/loaders/FontLoader.js';

export const TEXT_GLYPH_SIZE = 3;
const EXTRUDE = { depth: 0.001, curveSegments: 8, bevelEnabled: false } as const;

/** How a vertex's texture coordinates follow a shift of the glyph: u with x or with y, v with y or not. */
const U_FROM_X = 1;
const V_FROM_Y = 2;

interface Glyph {
  positions: Float32Array;
  normals: Float32Array;
  uvs: Float32Array;
  /** Per vertex, U_FROM_X and V_FROM_Y bits. */
  follows: Uint8Array;
  groups: { start: number; count: number; materialIndex: number }[];
  advance: number;
}

interface FontData {
  resolution: number;
  boundingBox: { yMin: number; yMax: number };
  underlineThickness: number;
  glyphs: Record<string, { ha: number } | undefined>;
}

/**
 * World UVs as three.js makes them for extrusions, noting for each side quad whether u came from
 * x or from y, so a glyph moved along the line gets the coordinates it would have had.
 */
function recordingUvGenerator(sideFromX: boolean[]) {
  return {
    generateTopUV(_g: unknown, v: number[], a: number, b: number, c: number): Vector2[] {
      return [a, b, c].map((i) => new Vector2(v[i * 3], v[i * 3 + 1]));
    },
    generateSideWallUV(_g: unknown, v: number[], a: number, b: number, c: number, d: number): Vector2[] {
      const fromX = Math.abs(v[a * 3 + 1] - v[b * 3 + 1]) < Math.abs(v[a * 3] - v[b * 3]);
      sideFromX.push(fromX);
      return [a, b, c, d].map((i) => new Vector2(v[i * 3 + (fromX ? 0 : 1)], 1 - v[i * 3 + 2]));
    },
  };
}

function extrudeGlyph(font: Font, char: string): Glyph {
  const data = font.data as unknown as FontData;
  const scale = TEXT_GLYPH_SIZE / data.resolution;
  const glyph = data.glyphs[char] ?? data.glyphs['?'];
  const sideFromX: boolean[] = [];
  const shapes = glyph ? font.generateShapes(char, TEXT_GLYPH_SIZE) : [];
  const geometry = new ExtrudeGeometry(shapes, {
    ...EXTRUDE,
    UVGenerator: recordingUvGenerator(sideFromX) as never,
  });
  const count = geometry.getAttribute('position').count;
  const follows = new Uint8Array(count);
  let quad = 0;
  for (const g of geometry.groups) {
    for (let i = g.start; i < g.start + g.count; i++) {
      // Lids take (x, y); each side quad is six vertices with u from x or from y and v from z.
      if (g.materialIndex === 0) follows[i] = U_FROM_X | V_FROM_Y;
      else follows[i] = sideFromX[quad + Math.floor((i - g.start) / 6)] ? U_FROM_X : 0;
    }
    if (g.materialIndex !== 0) quad += g.count / 6;
  }
  const out: Glyph = {
    positions: geometry.getAttribute('position').array as Float32Array,
    normals: geometry.getAttribute('normal').array as Float32Array,
    uvs: geometry.getAttribute('uv').array as Float32Array,
    follows,
    groups: geometry.groups.map((g) => ({
      start: g.start,
      count: g.count,
      materialIndex: g.materialIndex ?? 0,
    })),
    advance: glyph ? glyph.ha * scale : 0,
  };
  geometry.dispose();
  return out;
}

const glyphsByFont = new WeakMap<Font, Map<string, Glyph>>();

function glyphOf(font: Font, char: string): Glyph {
  let glyphs = glyphsByFont.get(font);
  if (!glyphs) glyphsByFont.set(font, (glyphs = new Map()));
  let glyph = glyphs.get(char);
  if (!glyph) glyphs.set(char, (glyph = extrudeGlyph(font, char)));
  return glyph;
}

/**
 * The extruded text as the text geometry of three.js lays it out (left to right, lines down),
 * each glyph's extrusion shifted to its place on the line.
 */
export function buildTextGeometry(font: Font, text: string): BufferGeometry {
  const data = font.data as unknown as FontData;
  const scale = TEXT_GLYPH_SIZE / data.resolution;
  const lineHeight = (data.boundingBox.yMax - data.boundingBox.yMin + data.underlineThickness) * scale;
  const placed: { glyph: Glyph; x: number; y: number }[] = [];
  let x = 0;
  let y = 0;
  let vertices = 0;
  for (const char of Array.from(text)) {
    if (char === '\n') {
      x = 0;
      y -= lineHeight;
      continue;
    }
    const glyph = glyphOf(font, char);
    placed.push({ glyph, x, y });
    vertices += glyph.follows.length;
    x += glyph.advance;
  }
  const positions = new Float32Array(vertices * 3);
  const normals = new Float32Array(vertices * 3);
  const uvs = new Float32Array(vertices * 2);
  const geometry = new BufferGeometry();
  let at = 0;
  for (const { glyph, x: ox, y: oy } of placed) {
    const n = glyph.follows.length;
    normals.set(glyph.normals, at * 3);
    for (let i = 0; i < n; i++) {
      const p = (at + i) * 3;
      positions[p] = glyph.positions[i * 3] + ox;
      positions[p + 1] = glyph.positions[i * 3 + 1] + oy;
      positions[p + 2] = glyph.positions[i * 3 + 2];
      const f = glyph.follows[i];
      const u = (at + i) * 2;
      uvs[u] = glyph.uvs[i * 2] + (f & U_FROM_X ? ox : oy);
      uvs[u + 1] = glyph.uvs[i * 2 + 1] + (f & V_FROM_Y ? oy : 0);
    }
    for (const g of glyph.groups) geometry.addGroup(at + g.start, g.count, g.materialIndex);
    at += n;
  }
  geometry.setAttribute('position', new BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new BufferAttribute(normals, 3));
  geometry.setAttribute('uv', new BufferAttribute(uvs, 2));
  return geometry;
}

export interface SharedText {
  geometry: BufferGeometry;
  /** Width and height of the text before scaling. */
  size: Vector2;
}

interface Entry extends SharedText {
  users: number;
}

const textsByFont = new WeakMap<Font, Map<string, Entry>>();
const owners = new WeakMap<BufferGeometry, { font: Font; text: string }>();

/** The text's geometry centred on the origin, shared with every other user of the same text. */
export function acquireText(font: Font, text: string): SharedText {
  let texts = textsByFont.get(font);
  if (!texts) textsByFont.set(font, (texts = new Map()));
  let entry = texts.get(text);
  if (!entry) {
    const geometry = buildTextGeometry(font, text);
    geometry.computeBoundingBox();
    const box = geometry.boundingBox!;
    geometry.translate(
      -(box.min.x + box.max.x) / 2,
      -(box.min.y + box.max.y) / 2,
      -(box.min.z + box.max.z) / 2,
    );
    entry = { geometry, size: new Vector2(box.max.x - box.min.x, box.max.y - box.min.y), users: 0 };
    texts.set(text, entry);
    owners.set(geometry, { font, text });
  }
  entry.users++;
  return { geometry: entry.geometry, size: entry.size.clone() };
}

/** Lets go of a geometry from `acquireText`; false for one it did not hand out (free it yourself). */
export function releaseText(geometry: BufferGeometry): boolean {
  const owner = owners.get(geometry);
  if (!owner) return false;
  const texts = textsByFont.get(owner.font);
  const entry = texts?.get(owner.text);
  if (!entry || entry.geometry !== geometry) return false;
  if (--entry.users > 0) return true;
  texts!.delete(owner.text);
  owners.delete(geometry);
  geometry.dispose();
  return true;
}

/** Texts held at the moment (for tests). */
export function sharedTextCount(font: Font): number {
  return textsByFont.get(font)?.size ?? 0;
}
