// Value forms of the previous generation's design files: numbers, points, rotations, colours and
// flags as texts, and the element look-ups the importer reads them through.
import type { Quat, Rgb, Rgba, Vec3 } from '../../document/recordTypes';

const INTEGER = /^[+-]?\d+$/;

const isDigit = (code: number): boolean => code >= 48 && code <= 57;

/**
 * Whether the text is a plain decimal: a sign, digits with at most one point and at least one
 * digit, then an exponent with digits. Scanned by hand: a pattern test per number is a good part
 * of reading a large design.
 */
function isDecimal(t: string): boolean {
  const end = t.length;
  let i = 0;
  let code = t.charCodeAt(i);
  if (code === 43 || code === 45) code = t.charCodeAt((i += 1));
  let digits = 0;
  while (isDigit(code)) {
    digits += 1;
    code = t.charCodeAt((i += 1));
  }
  if (code === 46) {
    code = t.charCodeAt((i += 1));
    while (isDigit(code)) {
      digits += 1;
      code = t.charCodeAt((i += 1));
    }
  }
  if (digits === 0) return false;
  if (code === 101 || code === 69) {
    code = t.charCodeAt((i += 1));
    if (code === 43 || code === 45) code = t.charCodeAt((i += 1));
    if (!isDigit(code)) return false;
    while (isDigit(code)) code = t.charCodeAt((i += 1));
  }
  return i === end;
}

/** A finite decimal number, or NaN for anything else ("NaN", "Infinity" and blanks included). */
export function num(text: string | undefined): number {
  if (text === undefined) return NaN;
  const trimmed = text.trim();
  if (!isDecimal(trimmed)) return NaN;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : NaN;
}

export function int(text: string | undefined): number | null {
  if (text === undefined) return null;
  const trimmed = text.trim();
  if (!INTEGER.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isSafeInteger(value) ? value : null;
}

/** Exactly `count` comma-separated numbers, or null. */
export function numbers(text: string | undefined, count: number): number[] | null {
  if (text === undefined) return null;
  const parts = text.split(',');
  if (parts.length !== count) return null;
  const values = parts.map(num);
  return values.every(Number.isFinite) ? values : null;
}

export function point(text: string | undefined): Vec3 | null {
  const v = numbers(text, 3);
  return v ? { x: v[0], y: v[1], z: v[2] } : null;
}

export function rotation(text: string | undefined): Quat | null {
  const v = numbers(text, 4);
  return v ? { x: v[0], y: v[1], z: v[2], w: v[3] } : null;
}

const unit = (v: number): number => Math.min(1, Math.max(0, v));

/** Three or four numbers 0..1; the alpha is 1 when missing. */
export function diffuse(text: string | undefined): Rgba | null {
  if (text === undefined) return null;
  const v = numbers(text, 3) ?? numbers(text, 4);
  if (!v) return null;
  return { r: unit(v[0]), g: unit(v[1]), b: unit(v[2]), a: v.length === 4 ? unit(v[3]) : 1 };
}

/** Three integers 0..255. */
export function byteColor(text: string | undefined): Rgb | null {
  const v = numbers(text, 3);
  if (!v || !v.every((c) => Number.isInteger(c))) return null;
  return { r: unit(v[0] / 255), g: unit(v[1] / 255), b: unit(v[2] / 255) };
}

/** A colour element with `R`, `G`, `B` and an optional `A`. */
export function elementColor(el: Element | undefined): Rgba | null {
  if (!el) return null;
  const [r, g, b] = ['R', 'G', 'B'].map((name) => num(childTextOf(el, name)));
  if (![r, g, b].every(Number.isFinite)) return null;
  const a = num(childTextOf(el, 'A'));
  return { r: unit(r), g: unit(g), b: unit(b), a: Number.isFinite(a) ? unit(a) : 1 };
}

export interface HexColor extends Rgb {
  /** 0..255; 255 when the text carries none. */
  alpha: number;
}

/** "#AARRGGBB", "#RRGGBB" or, where allowed, "#RGB". */
export function hexColor(text: string | undefined, allowShort = false): HexColor | null {
  const t = text?.trim() ?? '';
  const byte = (at: number) => parseInt(t.slice(at, at + 2), 16) / 255;
  if (/^#[0-9a-f]{8}$/i.test(t))
    return { alpha: parseInt(t.slice(1, 3), 16), r: byte(3), g: byte(5), b: byte(7) };
  if (/^#[0-9a-f]{6}$/i.test(t)) return { alpha: 255, r: byte(1), g: byte(3), b: byte(5) };
  if (allowShort && /^#[0-9a-f]{3}$/i.test(t)) {
    const nibble = (at: number) => (parseInt(t[at], 16) * 17) / 255;
    return { alpha: 255, r: nibble(1), g: nibble(2), b: nibble(3) };
  }
  return null;
}

/** "#" and six lower-case hex digits. */
export function cssHex(c: Rgb): string {
  const byte = (v: number) => Math.round(unit(v) * 255).toString(16).padStart(2, '0');
  return `#${byte(c.r)}${byte(c.g)}${byte(c.b)}`;
}

/** True only for the text "true". */
export const flag = (text: string | undefined): boolean => text?.trim() === 'true';
/** On unless the text is "false". */
export const flagOn = (text: string | undefined): boolean => text?.trim() !== 'false';

function childTextOf(el: Element, name: string): string | undefined {
  for (let node = el.firstElementChild; node; node = node.nextElementSibling)
    if (node.tagName === name) return node.textContent ?? '';
  return undefined;
}

/**
 * The element of each tag name under an element that its value is read from: a direct child
 * first (a nested record's field of the same name must not stand in for the element's own),
 * else the first descendant in document order. Found in one walk without recursion.
 */
export class Fields {
  private readonly first = new Map<string, Element>();

  constructor(readonly el: Element) {
    // Every direct child is named by now, so the walk below starts at the grandchildren, and
    // only under the children that have any: most fields are leaves.
    const parents: Element[] = [];
    for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
      const name = c.tagName;
      if (!this.first.has(name)) this.first.set(name, c);
      if (c.firstElementChild) parents.push(c);
    }
    const stack: Element[] = [];
    for (let i = parents.length - 1; i >= 0; i -= 1)
      for (let c = parents[i].lastElementChild; c; c = c.previousElementSibling) stack.push(c);
    while (stack.length > 0) {
      const node = stack.pop() as Element;
      const name = node.tagName;
      if (!this.first.has(name)) this.first.set(name, node);
      for (let c = node.lastElementChild; c; c = c.previousElementSibling) stack.push(c);
    }
  }

  element(name: string): Element | undefined {
    return this.first.get(name);
  }

  // Readers ask some fields more than once, and each `textContent` builds a new string.
  private readonly texts = new Map<string, string>();

  /** The text of the first descendant, or undefined when there is none. */
  text(name: string): string | undefined {
    const known = this.texts.get(name);
    if (known !== undefined) return known;
    const found = this.first.get(name);
    if (!found) return undefined;
    const text = found.textContent ?? '';
    this.texts.set(name, text);
    return text;
  }

  trimmed(name: string): string {
    return this.text(name)?.trim() ?? '';
  }

  num(name: string): number {
    return num(this.text(name));
  }

  int(name: string): number | null {
    return int(this.text(name));
  }
}

/** Direct child elements by tag name. */
export function children(parent: Element, name: string): Element[] {
  const out: Element[] = [];
  for (let node = parent.firstElementChild; node; node = node.nextElementSibling)
    if (node.tagName === name) out.push(node);
  return out;
}

export const child = (parent: Element, name: string): Element | undefined => children(parent, name)[0];
