// Fonts installed on the system are often TrueType collections (several faces in one .ttc file).
// The 3D text renderer reads only the first face of a collection, so the chosen face is copied out
// into a font file of its own.

const COLLECTION_TAG = 0x74746366; // 'ttcf'
const NAME_TAG = 0x6e616d65; // 'name'
const HEAD_TAG = 0x68656164; // 'head'
const POSTSCRIPT_NAME_ID = 6;
const CHECKSUM_MAGIC = 0xb1b0afba;

interface TableRecord {
  tag: number;
  checksum: number;
  offset: number;
  length: number;
}

export function isFontCollection(bytes: Uint8Array): boolean {
  return bytes.length >= 12 && view(bytes).getUint32(0) === COLLECTION_TAG;
}

function view(bytes: Uint8Array): DataView {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

/** Offsets of every face's table directory in a collection. */
function faceOffsets(data: DataView): number[] {
  const count = data.getUint32(8);
  return Array.from({ length: count }, (_, i) => data.getUint32(12 + 4 * i));
}

function tableRecords(data: DataView, faceOffset: number): TableRecord[] {
  const count = data.getUint16(faceOffset + 4);
  return Array.from({ length: count }, (_, i) => {
    const at = faceOffset + 12 + 16 * i;
    return { tag: data.getUint32(at), checksum: data.getUint32(at + 4), offset: data.getUint32(at + 8), length: data.getUint32(at + 12) };
  });
}

/** The face's PostScript names (name id 6) as its name table spells them, Windows and Macintosh. */
function postscriptNames(data: DataView, tables: TableRecord[]): string[] {
  const name = tables.find((t) => t.tag === NAME_TAG);
  if (!name) return [];
  const count = data.getUint16(name.offset + 2);
  const strings = name.offset + data.getUint16(name.offset + 4);
  const found: string[] = [];
  for (let i = 0; i < count; i++) {
    const at = name.offset + 6 + 12 * i;
    if (data.getUint16(at + 6) !== POSTSCRIPT_NAME_ID) continue;
    const platform = data.getUint16(at);
    const length = data.getUint16(at + 8);
    const start = strings + data.getUint16(at + 10);
    let text = '';
    if (platform === 0 || platform === 3) {
      for (let j = 0; j + 1 < length; j += 2) text += String.fromCharCode(data.getUint16(start + j));
    } else {
      for (let j = 0; j < length; j++) text += String.fromCharCode(data.getUint8(start + j));
    }
    found.push(text);
  }
  return found;
}

function paddedLength(length: number): number {
  return (length + 3) & ~3;
}

function checksumOf(data: DataView, offset: number, length: number): number {
  let sum = 0;
  for (let at = offset; at < offset + length; at += 4) sum = (sum + data.getUint32(at)) >>> 0;
  return sum;
}

/** One face's tables laid out as a font file of its own. */
function standaloneFace(source: DataView, faceOffset: number, tables: TableRecord[]): Uint8Array {
  const headerLength = 12 + 16 * tables.length;
  const total = tables.reduce((sum, t) => sum + paddedLength(t.length), headerLength);
  const out = new Uint8Array(total);
  const data = view(out);
  const power = 2 ** Math.floor(Math.log2(tables.length));
  data.setUint32(0, source.getUint32(faceOffset));
  data.setUint16(4, tables.length);
  data.setUint16(6, power * 16);
  data.setUint16(8, Math.log2(power));
  data.setUint16(10, tables.length * 16 - power * 16);
  let offset = headerLength;
  let headOffset = -1;
  tables.forEach((table, i) => {
    const at = 12 + 16 * i;
    data.setUint32(at, table.tag);
    data.setUint32(at + 4, table.checksum);
    data.setUint32(at + 8, offset);
    data.setUint32(at + 12, table.length);
    out.set(new Uint8Array(source.buffer, source.byteOffset + table.offset, table.length), offset);
    if (table.tag === HEAD_TAG) headOffset = offset;
    offset += paddedLength(table.length);
  });
  if (headOffset >= 0 && headOffset + 12 <= total) {
    data.setUint32(headOffset + 8, 0);
    data.setUint32(headOffset + 8, (CHECKSUM_MAGIC - checksumOf(data, 0, total)) >>> 0);
  }
  return out;
}

/**
 * The face of a collection whose PostScript name is `postscriptName`, as a standalone font file;
 * null when the bytes are no collection or no face carries that name.
 */
export function extractCollectionFace(bytes: Uint8Array, postscriptName: string): Uint8Array | null {
  if (!isFontCollection(bytes)) return null;
  const data = view(bytes);
  for (const faceOffset of faceOffsets(data)) {
    const tables = tableRecords(data, faceOffset);
    if (postscriptNames(data, tables).includes(postscriptName)) return standaloneFace(data, faceOffset, tables);
  }
  return null;
}
