// Seeded mutations of a design text: truncations, byte flips, and elements and values deleted,
// doubled or swapped (through the DOM, so the result still parses more often than not).

/** A small seeded generator (mulberry32): the same seed gives the same cases on every machine. */
export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export interface Mutation {
  kind: string;
  text: string;
}

type Random = () => number;
const pick = <T,>(random: Random, list: readonly T[]): T => list[Math.floor(random() * list.length)];

function elements(doc: Document): Element[] {
  return Array.from(doc.getElementsByTagName('*')).filter((e) => e !== doc.documentElement);
}

/** Leaf elements: the ones holding values. */
const leaves = (doc: Document) => elements(doc).filter((e) => e.firstElementChild === null);

function domMutation(text: string, random: Random, kind: string): string {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const all = elements(doc);
  const values = leaves(doc);
  if (all.length < 2 || values.length < 2) return text;
  switch (kind) {
    case 'delete element':
      pick(random, all).remove();
      break;
    case 'double element': {
      const el = pick(random, all);
      el.after(el.cloneNode(true));
      break;
    }
    case 'swap elements': {
      const a = pick(random, all);
      const b = pick(random, all);
      if (a.contains(b) || b.contains(a)) break;
      const marker = doc.createComment('');
      a.replaceWith(marker);
      b.replaceWith(a);
      marker.replaceWith(b);
      break;
    }
    case 'delete value':
      pick(random, values).textContent = '';
      break;
    case 'double value': {
      const el = pick(random, values);
      el.textContent = `${el.textContent}${el.textContent}`;
      break;
    }
    case 'swap values': {
      const a = pick(random, values);
      const b = pick(random, values);
      const t = a.textContent;
      a.textContent = b.textContent;
      b.textContent = t;
      break;
    }
  }
  return new XMLSerializer().serializeToString(doc);
}

const KINDS = [
  'truncate',
  'flip bytes',
  'delete element',
  'double element',
  'swap elements',
  'delete value',
  'double value',
  'swap values',
] as const;

/** `count` mutations of the text, cycling through every kind. */
export function mutate(text: string, seed: number, count: number): Mutation[] {
  const random = seeded(seed);
  const out: Mutation[] = [];
  for (let i = 0; i < count; i += 1) {
    const kind = KINDS[i % KINDS.length];
    let mutated: string;
    if (kind === 'truncate') mutated = text.slice(0, Math.floor(random() * text.length));
    else if (kind === 'flip bytes') {
      const chars = text.split('');
      const flips = 1 + Math.floor(random() * 4);
      for (let f = 0; f < flips; f += 1) {
        const at = Math.floor(random() * chars.length);
        chars[at] = String.fromCharCode(chars[at].charCodeAt(0) ^ (1 << Math.floor(random() * 7)));
      }
      mutated = chars.join('');
    } else mutated = domMutation(text, random, kind);
    out.push({ kind, text: mutated });
  }
  return out;
}
