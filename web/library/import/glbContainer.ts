// The binary glTF container: its chunks read with every length checked against the bytes, and
// written back with a checked JSON chunk.

const MAGIC = 0x46546c67; // "glTF"
const JSON_CHUNK = 0x4e4f534a;
const BIN_CHUNK = 0x004e4942;

export function isGlb(bytes: Uint8Array): boolean {
  return bytes.length >= 4 && bytes[0] === 0x67 && bytes[1] === 0x6c && bytes[2] === 0x54 && bytes[3] === 0x46;
}

export interface GlbChunks {
  jsonText: string;
  bin: Uint8Array | null;
}

export function readGlb(bytes: Uint8Array): GlbChunks {
  const fail = (why: string) => new Error(`meshImporter: the GLB file is damaged (${why})`);
  if (bytes.length < 20) throw fail('shorter than its header');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.getUint32(0, true) !== MAGIC) throw fail('no glTF header');
  const version = view.getUint32(4, true);
  if (version !== 2) throw fail(`version ${version}`);
  const declared = view.getUint32(8, true);
  if (declared > bytes.length) throw fail(`declares ${declared} bytes but holds ${bytes.length}`);
  let at = 12;
  let jsonText: string | null = null;
  let bin: Uint8Array | null = null;
  while (at + 8 <= declared) {
    const length = view.getUint32(at, true);
    const type = view.getUint32(at + 4, true);
    at += 8;
    if (length > declared - at) throw fail(`a chunk of ${length} bytes runs past the end`);
    const content = bytes.subarray(at, at + length);
    if (type === JSON_CHUNK && jsonText === null) jsonText = new TextDecoder('utf-8', { fatal: true }).decode(content);
    else if (type === BIN_CHUNK && bin === null) bin = content;
    at += length;
  }
  if (jsonText === null) throw fail('no JSON chunk');
  return { jsonText, bin };
}

/** A GLB holding the given JSON and binary chunk. */
export function writeGlb(json: unknown, bin: Uint8Array | null): ArrayBuffer {
  const text = new TextEncoder().encode(JSON.stringify(json));
  const jsonLength = Math.ceil(text.length / 4) * 4;
  const binLength = bin ? Math.ceil(bin.length / 4) * 4 : 0;
  const total = 12 + 8 + jsonLength + (bin ? 8 + binLength : 0);
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  view.setUint32(0, MAGIC, true);
  view.setUint32(4, 2, true);
  view.setUint32(8, total, true);
  view.setUint32(12, jsonLength, true);
  view.setUint32(16, JSON_CHUNK, true);
  out.set(text, 20);
  out.fill(0x20, 20 + text.length, 20 + jsonLength);
  if (bin) {
    const at = 20 + jsonLength;
    view.setUint32(at, binLength, true);
    view.setUint32(at + 4, BIN_CHUNK, true);
    out.set(bin, at + 8);
  }
  return out.buffer;
}
