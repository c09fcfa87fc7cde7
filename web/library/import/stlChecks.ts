// What three.js's STL reader would make of the bytes, checked before it runs: a binary file's
// triangle count must fit the bytes (the reader allocates from it), and a text file must close its
// solids and facets (the reader's patterns rescan the rest of the file for every unclosed one).

const BINARY_HEADER = 84;
const BINARY_TRIANGLE = 50;
/** Character steps the text patterns may spend rescanning; a real file spends none. */
const RESCAN_BUDGET = 50_000_000;

function startsWithSolid(bytes: Uint8Array): boolean {
  const solid = [115, 111, 108, 105, 100];
  for (let off = 0; off < 5; off++) {
    if (solid.every((c, k) => bytes[off + k] === c)) return true;
  }
  return false;
}

/** The reader's own choice between its binary and text forms. */
export function stlIsBinary(bytes: Uint8Array): boolean {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const declared = view.getUint32(80, true);
  if (BINARY_HEADER + declared * BINARY_TRIANGLE === bytes.length) return true;
  return !startsWithSolid(bytes);
}

function positions(text: string, word: string): number[] {
  const out: number[] = [];
  for (let at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) out.push(at);
  return out;
}

interface Scan {
  spans: [number, number][];
  cost: number;
}

/**
 * What `open([\s\S]*?)close` does over text[from, to) as the reader runs it: every match ends at the
 * first close after its opening, and an opening with no close after it scans on to the end.
 */
function scan(text: string, open: string, close: string, from: number, to: number): Scan {
  const part = text.slice(from, to);
  const opens = positions(part, open);
  const closes = positions(part, close);
  const spans: [number, number][] = [];
  let cost = 0;
  let next = 0;
  let c = 0;
  for (const o of opens) {
    if (o < next) continue;
    while (c < closes.length && closes[c] < o + open.length) c++;
    if (c < closes.length) {
      next = closes[c] + close.length;
      spans.push([from + o, from + next]);
    } else cost += part.length - o;
  }
  return { spans, cost };
}

export function checkStl(bytes: Uint8Array): void {
  if (bytes.length < BINARY_HEADER) throw new Error('meshImporter: the STL file is too short to hold a triangle');
  if (stlIsBinary(bytes)) {
    const declared = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(80, true);
    const room = Math.floor((bytes.length - BINARY_HEADER) / BINARY_TRIANGLE);
    if (declared > room)
      throw new Error(`meshImporter: the STL file declares ${declared} triangles but holds at most ${room}`);
    return;
  }
  const text = new TextDecoder().decode(bytes);
  const solids = scan(text, 'solid', 'endsolid', 0, text.length);
  let cost = solids.cost;
  for (const [from, to] of solids.spans) {
    if (cost > RESCAN_BUDGET) break;
    cost += scan(text, 'facet', 'endfacet', from, to).cost;
  }
  if (cost > RESCAN_BUDGET) throw new Error('meshImporter: the STL text is malformed (unclosed solid or facet)');
}
