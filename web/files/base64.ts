// Base64 of byte arrays, for picture data, data URLs and the clipboard envelope.

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const PAD = 0x3d; // '='
const ENCODE = Uint8Array.from(ALPHABET, (c) => c.charCodeAt(0));
const DECODE = new Int8Array(128).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) DECODE[ALPHABET.charCodeAt(i)] = i;

// Base64 is ASCII, which UTF-8 decodes unchanged and fastest.
const asciiDecoder = new TextDecoder();
const asciiEncoder = new TextEncoder();

// Two characters per table read, four per 32-bit read or write of a view: a quarter of the
// memory operations of one character at a time.
const LITTLE_ENDIAN = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
// where the first and the second two characters of four sit in a 32-bit word
const FIRST_PAIR = LITTLE_ENDIAN ? 0 : 16;
const SECOND_PAIR = LITTLE_ENDIAN ? 16 : 0;
const pairCode = (first: number, second: number) =>
  LITTLE_ENDIAN ? first | (second << 8) : (first << 8) | second;
const ENCODE_PAIR = new Uint16Array(4096);
for (let v = 0; v < 4096; v++) ENCODE_PAIR[v] = pairCode(ENCODE[v >> 6], ENCODE[v & 63]);
let decodePair: Int16Array | null = null;

/** Twelve bits for every two-character code of the alphabet, -1 for every other code; made on first use. */
function decodePairTable(): Int16Array {
  if (!decodePair) {
    decodePair = new Int16Array(65536).fill(-1);
    for (let v = 0; v < 4096; v++) decodePair[pairCode(ENCODE[v >> 6], ENCODE[v & 63])] = v;
  }
  return decodePair;
}

/** The length of the padded Base64 of `byteCount` bytes. */
export const base64Length = (byteCount: number): number => Math.ceil(byteCount / 3) * 4;

/**
 * Writes the padded Base64 of `bytes` as ASCII codes into `out` from `at`, which must be a
 * multiple of four (as must `out`'s offset in its buffer); answers where it ends. Written into
 * bytes by table, as a string built character by character costs many times more.
 */
export function writeBase64(bytes: Uint8Array, out: Uint8Array, at: number): number {
  const n = bytes.length;
  const whole = n - (n % 3);
  const quads = new Uint32Array(out.buffer, out.byteOffset + at, (whole / 3) | 0);
  for (let i = 0, k = 0; i < whole; i += 3, k++) {
    const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    quads[k] = (ENCODE_PAIR[v >>> 12] << FIRST_PAIR) | (ENCODE_PAIR[v & 4095] << SECOND_PAIR);
  }
  let o = at + (whole / 3) * 4;
  if (n > whole) {
    const v = (bytes[whole] << 16) | (n - whole === 2 ? bytes[whole + 1] << 8 : 0);
    out[o] = ENCODE[v >>> 18];
    out[o + 1] = ENCODE[(v >>> 12) & 63];
    out[o + 2] = n - whole === 2 ? ENCODE[(v >>> 6) & 63] : PAD;
    out[o + 3] = PAD;
    o += 4;
  }
  return o;
}

/** Standard Base64 with padding. */
export function bytesToBase64(bytes: Uint8Array): string {
  const out = new Uint8Array(base64Length(bytes.length));
  writeBase64(bytes, out, 0);
  return asciiDecoder.decode(out);
}

function sextet(code: number): number {
  return code < 128 ? DECODE[code] : -1;
}

/** The byte count of the padded Base64 in `text` from `start` to `end`; -1 when it cannot be one. */
function decodedLength(text: string, start: number, end: number): number {
  const length = end - start;
  if (length % 4 !== 0) return -1;
  const pad = length > 0 && text.charCodeAt(end - 1) === PAD ? (text.charCodeAt(end - 2) === PAD ? 2 : 1) : 0;
  return (length / 4) * 3 - pad;
}

/**
 * Three bytes into `out` for each word of four codes; false at a code beyond the alphabet. Kept
 * apart from its caller so that the engine compiles the loop as a whole function rather than
 * swapping code in mid-loop.
 */
function decodeQuads(quads: Uint32Array, out: Uint8Array): boolean {
  const table = decodePairTable();
  let o = 0;
  for (let k = 0; k < quads.length; k++) {
    const word = quads[k];
    const high = table[(word >>> FIRST_PAIR) & 0xffff];
    const low = table[(word >>> SECOND_PAIR) & 0xffff];
    if ((high | low) < 0) return false;
    const v = (high << 12) | low;
    out[o] = v >>> 16;
    out[o + 1] = (v >>> 8) & 255;
    out[o + 2] = v & 255;
    o += 3;
  }
  return true;
}

/**
 * Decodes `size` bytes of padded Base64 from `text` into `out`, through the ASCII codes copied into
 * `codes` (at a multiple of four in its buffer). `out` may be `codes` itself: the three bytes of four
 * codes land behind them, so decoding over the codes never overtakes one still to be read.
 */
function decodeInto(
  text: string,
  start: number,
  end: number,
  size: number,
  codes: Uint8Array,
  out: Uint8Array,
): boolean {
  const pad = ((end - start) / 4) * 3 - size;
  const full = end - start - (pad ? 4 : 0);
  const { read, written } = asciiEncoder.encodeInto(text.substring(start, start + full), codes);
  // a character beyond ASCII takes more than one byte and is no Base64 anyway
  if (read !== full || written !== full) return false;
  if (!decodeQuads(new Uint32Array(codes.buffer, codes.byteOffset, full >> 2), out)) return false;
  const o = (full / 4) * 3;
  if (pad) {
    const at = start + full;
    const a = sextet(text.charCodeAt(at));
    const b = sextet(text.charCodeAt(at + 1));
    const c = pad === 1 ? sextet(text.charCodeAt(at + 2)) : 0;
    if ((a | b | c) < 0) return false;
    const v = (a << 18) | (b << 12) | (c << 6);
    out[o] = v >>> 16;
    if (pad === 1) out[o + 1] = (v >>> 8) & 255;
  }
  return true;
}

/**
 * The bytes of padded Base64 in `text` from `start` to `end`, or null for anything else (no
 * padding, spaces, other characters), which `base64ToBytes` leaves to the platform's decoder.
 */
export function readBase64(text: string, start = 0, end = text.length): Uint8Array | null {
  const size = decodedLength(text, start, end);
  if (size < 0) return null;
  const out = new Uint8Array(size);
  return decodeInto(text, start, end, size, new Uint8Array(end - start), out) ? out : null;
}

/**
 * As `readBase64`, but decoded in `work` (at least `end - start` bytes, at a multiple of four in its
 * buffer), with no fresh memory: the answer is a view of its first bytes. Fresh memory for a large
 * text costs more than the decoding, as the system clears every page of it first.
 */
export function readBase64Into(
  text: string,
  start: number,
  end: number,
  work: Uint8Array,
): Uint8Array | null {
  const size = decodedLength(text, start, end);
  if (size < 0) return null;
  if (work.length < end - start) throw new Error('[base64] the working buffer is shorter than the text');
  return decodeInto(text, start, end, size, work, work) ? work.subarray(0, size) : null;
}

/** The bytes of Base64 text, read as `atob` reads it (which throws on text that is not Base64). */
export function base64ToBytes(text: string): Uint8Array {
  const fast = readBase64(text);
  if (fast) return fast;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
