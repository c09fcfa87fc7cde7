// The sealed text that carries copied objects over the system clipboard: the records in a small
// body, stamped with the time and encrypted with AES-GCM under this installation's key, so a paste
// takes only what this installation copied, and only for a while.
import type { ModelPlain } from '../document/recordTypes';
import {
  base64Length,
  base64ToBytes,
  bytesToBase64,
  readBase64,
  readBase64Into,
  writeBase64,
} from '../files/base64';
import { readStoredText, writeStoredText } from './storage';

export const CLIPBOARD_APP = 'brenvo-v4';
export const CLIPBOARD_VERSION = 1;
export const CLIPBOARD_LIFETIME_MS = 30 * 60_000;
/** Where the installation's key lives; every window of the installation reads the same storage. */
export const CLIPBOARD_KEY_SETTING = 'brenv4.clipboardKey';

const KEY_BYTES = 32;
const IV_BYTES = 12;

export interface ClipboardEnvelope {
  ciphertext: string;
  iv: string;
}

function decodeBase64(text: string): Uint8Array | null {
  try {
    return base64ToBytes(text);
  } catch {
    return null;
  }
}

function keyBytesOf(text: string | null): Uint8Array | null {
  if (text === null || text.length !== 44) return null;
  const bytes = decodeBase64(text);
  return bytes && bytes.length === KEY_BYTES ? bytes : null;
}

let imported: { text: string; key: Promise<CryptoKey> } | null = null;

/**
 * The installation's AES-256 key: 32 random bytes made on first use and kept as a setting. The
 * setting is read every time, so a key another window made first is the one used here too.
 */
async function installationKey(): Promise<CryptoKey> {
  let text = readStoredText(CLIPBOARD_KEY_SETTING);
  if (imported && imported.text === text) return imported.key;
  let bytes = keyBytesOf(text);
  if (!bytes) {
    bytes = crypto.getRandomValues(new Uint8Array(KEY_BYTES));
    text = bytesToBase64(bytes);
    writeStoredText(CLIPBOARD_KEY_SETTING, text);
  }
  if (imported?.text !== text) {
    const raw = bytes;
    imported = {
      text: text!,
      key: crypto.subtle.importKey('raw', raw as BufferSource, 'AES-GCM', false, ['encrypt', 'decrypt']),
    };
  }
  return imported.key;
}

const encoder = new TextEncoder();
const asciiDecoder = new TextDecoder();
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const CLOSE_BRACE = 0x7d;

// The envelope as sealing writes it, member by member: JSON.stringify would write the same, as
// Base64 needs no escapes.
const ENVELOPE_HEAD = '{"ciphertext":"';
const ENVELOPE_MIDDLE = '","iv":"';
const ENVELOPE_TAIL = '"}';

// One working buffer for the payload, the envelope's bytes and the ciphertext an open reads, kept
// between calls: the system clears every page of fresh memory first, which for a large selection
// costs more than the work done in it. Kept only up to a size, and lent to one call at a time, as
// an open holds it while it waits for the key; a call that finds it lent takes fresh memory.
const WORK_KEPT_BYTES = 16 << 20;
let work = new Uint8Array(0);
let workLent = false;

function borrowWork(size: number): Uint8Array {
  if (workLent || size > WORK_KEPT_BYTES) return new Uint8Array(size);
  if (work.length < size) work = new Uint8Array(size);
  workLent = true;
  return work;
}

function returnWork(buffer: Uint8Array): void {
  if (buffer.buffer === work.buffer) workLent = false;
}

/** A larger buffer holding the first `used` bytes of a borrowed one, and lent in its place. */
function growWork(buffer: Uint8Array, used: number, size: number): Uint8Array {
  const grown = new Uint8Array(Math.max(size, 2 * buffer.length));
  grown.set(buffer.subarray(0, used));
  if (buffer === work) {
    if (grown.length <= WORK_KEPT_BYTES) work = grown;
    else workLent = false;
  }
  return grown;
}

const PAYLOAD_HEAD = '{"ts":';
const PAYLOAD_MIDDLE = ',"body":"';
// JSON.stringify writes no number longer than this
const NUMBER_MOST_CHARS = 32;
// the body is written first and its head put in front of it, once the stamp is taken
const PAYLOAD_ROOM = PAYLOAD_HEAD.length + NUMBER_MOST_CHARS + PAYLOAD_MIDDLE.length;
const BODY_HEAD = `{"app":${JSON.stringify(CLIPBOARD_APP)},"version":${JSON.stringify(CLIPBOARD_VERSION)},"objects":`;
// Records are stringified a batch at a time, each batch's text short enough to stay among the
// engine's small strings: one string of all of them takes fresh memory of its own, twice over
// once it is flattened for encoding.
const BATCH_CHARS = 32_768;

interface PayloadWriter {
  out: Uint8Array;
  at: number;
}

/**
 * Appends `text` in UTF-8 with its quotes and backslashes escaped, as a JSON string holds it. It is
 * encoded at least its own length ahead of where its escaped bytes start and escaped forward over
 * itself, so a write never overtakes a byte still to be read.
 */
function writeEscaped(writer: PayloadWriter, text: string): void {
  const most = 3 * text.length;
  if (writer.at + 2 * most > writer.out.length) {
    writer.out = growWork(writer.out, writer.at, writer.at + 2 * most);
  }
  const out = writer.out;
  const from = writer.at + most;
  const { written } = encoder.encodeInto(text, out.subarray(from, from + most));
  let o = writer.at;
  for (let i = from, end = from + written; i < end; i++) {
    const b = out[i];
    if (b === QUOTE || b === BACKSLASH) out[o++] = BACKSLASH;
    out[o++] = b;
  }
  writer.at = o;
}

/**
 * `{"ts":…,"body":"…"}` in UTF-8, byte for byte what JSON.stringify of the body
 * `{app, version, objects}` and of the payload, then TextEncoder, give, in a borrowed working
 * buffer. The body is JSON text, so the only characters a JSON string must escape in it are quotes
 * and backslashes (it holds no control characters and no lone surrogates): they are escaped in the
 * encoded bytes rather than by a second stringify and encode of the whole text. The records are
 * read and the stamp taken before this returns.
 */
function payloadBytes(records: readonly ModelPlain[]): Uint8Array {
  const writer: PayloadWriter = { out: borrowWork(PAYLOAD_ROOM + 6 * BATCH_CHARS), at: PAYLOAD_ROOM };
  try {
    writeEscaped(writer, BODY_HEAD);
    // the objects list as JSON.stringify writes it, '[' then the batches' elements joined by ','
    let count = 16;
    let i = 0;
    while (i < records.length) {
      const batch = JSON.stringify(records.slice(i, i + count));
      writeEscaped(writer, i === 0 ? '[' : ',');
      writeEscaped(writer, batch.substring(1, batch.length - 1));
      i += count;
      count = Math.max(1, Math.floor((count * BATCH_CHARS) / batch.length));
    }
    writeEscaped(writer, records.length === 0 ? '[]}' : ']}');
    const head = `${PAYLOAD_HEAD}${JSON.stringify(Date.now())}${PAYLOAD_MIDDLE}`;
    if (writer.at + 2 > writer.out.length) writer.out = growWork(writer.out, writer.at, writer.at + 2);
    const { out, at } = writer;
    out[at] = QUOTE;
    out[at + 1] = CLOSE_BRACE;
    const start = PAYLOAD_ROOM - head.length;
    writeAscii(head, out, start);
    return out.subarray(start, at + 2);
  } catch (error) {
    returnWork(writer.out);
    throw error;
  }
}

function writeAscii(text: string, out: Uint8Array, at: number): number {
  for (let i = 0; i < text.length; i++) out[at + i] = text.charCodeAt(i);
  return at + text.length;
}

/**
 * The envelope written into one buffer and decoded once: a string joined from pieces would be
 * copied again by its first reader. The buffer starts where the ciphertext's Base64 falls on a
 * multiple of four, as `writeBase64` needs.
 */
function envelopeText(sealed: Uint8Array, iv: Uint8Array): string {
  const lead = (4 - (ENVELOPE_HEAD.length % 4)) % 4;
  const out = borrowWork(
    lead +
      ENVELOPE_HEAD.length +
      base64Length(sealed.length) +
      ENVELOPE_MIDDLE.length +
      base64Length(iv.length) +
      ENVELOPE_TAIL.length,
  );
  let at = writeAscii(ENVELOPE_HEAD, out, lead);
  at = writeBase64(sealed, out, at);
  at = writeAscii(ENVELOPE_MIDDLE, out, at);
  const ivBase64 = bytesToBase64(iv);
  at = writeAscii(ivBase64, out, at);
  at = writeAscii(ENVELOPE_TAIL, out, at);
  const text = asciiDecoder.decode(out.subarray(lead, at));
  returnWork(out);
  return text;
}

/** The envelope text for the records as they are at the call; a new IV every time. */
export async function sealClipboardText(records: readonly ModelPlain[]): Promise<string> {
  const payload = payloadBytes(records);
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  let sealing: Promise<ArrayBuffer>;
  try {
    const key = await installationKey();
    // encrypt copies the payload before it returns, which frees the working buffer at once
    sealing = crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, payload as BufferSource);
  } finally {
    returnWork(payload);
  }
  return envelopeText(new Uint8Array(await sealing), iv);
}

function parseObject(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch {
    return null;
  }
}

interface SealedMembers {
  ciphertext: Uint8Array;
  iv: Uint8Array;
  /** The working buffer the ciphertext was decoded in, to give back once decrypt has copied it. */
  lent?: Uint8Array;
}

/**
 * The members of an envelope written as sealing writes it, read without a parse of the whole
 * text, the ciphertext decoded in a borrowed working buffer; null for any other shape (spaces,
 * another order, escapes), which `parseEnvelope` reads.
 */
function readSealedEnvelope(text: string): SealedMembers | null {
  if (!text.startsWith(ENVELOPE_HEAD) || !text.endsWith(ENVELOPE_TAIL)) return null;
  const split = text.indexOf('"', ENVELOPE_HEAD.length);
  if (split < 0 || !text.startsWith(ENVELOPE_MIDDLE, split)) return null;
  const ivStart = split + ENVELOPE_MIDDLE.length;
  const ivEnd = text.length - ENVELOPE_TAIL.length;
  if (ivEnd < ivStart || text.indexOf('"', ivStart) !== ivEnd) return null;
  const lent = borrowWork(split - ENVELOPE_HEAD.length);
  const ciphertext = readBase64Into(text, ENVELOPE_HEAD.length, split, lent);
  const iv = ciphertext && readBase64(text, ivStart, ivEnd);
  if (ciphertext && iv) return { ciphertext, iv, lent };
  returnWork(lent);
  return null;
}

function parseEnvelope(text: string): SealedMembers | null {
  const envelope = parseObject(text);
  if (!envelope || typeof envelope.ciphertext !== 'string' || typeof envelope.iv !== 'string') return null;
  const ciphertext = decodeBase64(envelope.ciphertext);
  const iv = decodeBase64(envelope.iv);
  return ciphertext && iv ? { ciphertext, iv } : null;
}

async function decrypt({ ciphertext, iv, lent }: SealedMembers): Promise<Uint8Array | null> {
  let opening: Promise<ArrayBuffer>;
  try {
    if (iv.length === 0) return null;
    const key = await installationKey();
    // decrypt copies the ciphertext before it returns, which frees the working buffer at once
    opening = crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: iv as BufferSource },
      key,
      ciphertext as BufferSource,
    );
  } catch {
    return null;
  } finally {
    if (lent) returnWork(lent);
  }
  try {
    return new Uint8Array(await opening);
  } catch {
    return null;
  }
}

interface Payload {
  ts: number;
  body: string;
}

const fatalDecoder = new TextDecoder('utf-8', { fatal: true });
// A byte order mark opening the body is part of the body, as it is for a decode of the whole payload.
const bodyDecoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const COMMA = 0x2c;

function hasAscii(bytes: Uint8Array, at: number, text: string): boolean {
  for (let i = 0; i < text.length; i++) if (bytes[at + i] !== text.charCodeAt(i)) return false;
  return true;
}

function numberIn(bytes: Uint8Array, start: number, end: number): number | null {
  if (end - start > NUMBER_MOST_CHARS) return null;
  let text = '';
  for (let i = start; i < end; i++) text += String.fromCharCode(bytes[i]);
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'number' ? value : null;
  } catch {
    return null;
  }
}

/** Puts back the escapes of the body's bytes from `start` to `o`, which came from `start` to `end`. */
function reescape(plain: Uint8Array, start: number, o: number, end: number): void {
  let w = end;
  for (let r = o - 1; r >= start; r--) {
    const b = plain[r];
    plain[--w] = b;
    if (b === QUOTE || b === BACKSLASH) plain[--w] = BACKSLASH;
  }
}

/**
 * Unescapes the body's quotes and backslashes from `start` to `end` in place and answers where the
 * body now ends; -1, with the bytes as they came, at anything else a JSON string would have there
 * (another escape, a bare quote, a control character). Kept apart from its caller so that the
 * engine compiles the loop as a whole function rather than swapping code in mid-loop.
 */
function unescapeBody(plain: Uint8Array, start: number, end: number): number {
  let o = start;
  for (let i = start; i < end; i++) {
    let b = plain[i];
    if (b === BACKSLASH) {
      b = i + 1 < end ? plain[i + 1] : 0;
      if (b !== QUOTE && b !== BACKSLASH) {
        reescape(plain, start, o, i);
        return -1;
      }
      i++;
    } else if (b === QUOTE || b < 0x20) {
      reescape(plain, start, o, i);
      return -1;
    }
    plain[o++] = b;
  }
  return o;
}

/**
 * The payload as sealing writes it, read in its bytes: the body is unescaped in place and decoded
 * once, never held as an escaped string for a parser to copy again. Null, with the bytes as they
 * came, for any other shape (another member, spaces, other escapes), which `parsePayload` reads.
 */
function readSealedPayload(plain: Uint8Array): Payload | null {
  const n = plain.length;
  if (n < PAYLOAD_HEAD.length + PAYLOAD_MIDDLE.length + 2 || !hasAscii(plain, 0, PAYLOAD_HEAD)) return null;
  if (plain[n - 2] !== QUOTE || plain[n - 1] !== CLOSE_BRACE) return null;
  const comma = plain.indexOf(COMMA, PAYLOAD_HEAD.length);
  if (comma < 0 || !hasAscii(plain, comma, PAYLOAD_MIDDLE)) return null;
  const ts = numberIn(plain, PAYLOAD_HEAD.length, comma);
  if (ts === null) return null;
  const start = comma + PAYLOAD_MIDDLE.length;
  const end = n - 2;
  const bodyEnd = unescapeBody(plain, start, end);
  if (bodyEnd < 0) return null;
  try {
    return { ts, body: bodyDecoder.decode(plain.subarray(start, bodyEnd)) };
  } catch {
    reescape(plain, start, bodyEnd, end);
    return null;
  }
}

function parsePayload(plain: Uint8Array): Payload | null {
  let text: string;
  try {
    text = fatalDecoder.decode(plain);
  } catch {
    return null;
  }
  const payload = parseObject(text);
  if (!payload || typeof payload.ts !== 'number' || typeof payload.body !== 'string') return null;
  return { ts: payload.ts, body: payload.body };
}

/**
 * The records of a fresh envelope this installation sealed for this application, or null for
 * anything else (another program's text, another key, a changed character, a stale or
 * future-dated stamp, a newer body format).
 */
export async function openClipboardText(text: string): Promise<unknown[] | null> {
  if (typeof text !== 'string') return null;
  const envelope = readSealedEnvelope(text) ?? parseEnvelope(text);
  if (!envelope) return null;
  const plain = await decrypt(envelope);
  if (plain === null) return null;
  const payload = readSealedPayload(plain) ?? parsePayload(plain);
  if (!payload || !Number.isFinite(payload.ts)) return null;
  const age = (Date.now() - payload.ts) / 60_000;
  if (age < 0 || age > CLIPBOARD_LIFETIME_MS / 60_000) return null;
  const body = parseObject(payload.body);
  if (!body || body.app !== CLIPBOARD_APP) return null;
  if (typeof body.version !== 'number' || !(body.version <= CLIPBOARD_VERSION)) return null;
  return Array.isArray(body.objects) ? (body.objects as unknown[]) : null;
}
