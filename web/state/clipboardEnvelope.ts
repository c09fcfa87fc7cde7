// The sealed text that carries copied objects over the system clipboard: the records in a small
// body, stamped with the time and encrypted with AES-GCM under this installation's key, so a paste
// takes only what this installation copied, and only for a while.
import type { ModelPlain } from '../document/recordTypes';
import { base64Length, base64ToBytes, bytesToBase64, readBase64, writeBase64 } from '../files/base64';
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
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const CLOSE_BRACE = 0x7d;

// The envelope as sealing writes it, member by member: JSON.stringify would write the same, as
// Base64 needs no escapes.
const ENVELOPE_HEAD = '{"ciphertext":"';
const ENVELOPE_MIDDLE = '","iv":"';
const ENVELOPE_TAIL = '"}';

/**
 * `{"ts":…,"body":"…"}` in UTF-8, byte for byte what JSON.stringify and TextEncoder give. The body
 * is JSON text, so the only characters a JSON string must escape in it are quotes and
 * backslashes (it holds no control characters and no lone surrogates): they are escaped in the
 * encoded bytes rather than by a second stringify and encode of the whole text.
 */
function payloadBytes(ts: number, body: string): Uint8Array {
  const head = encoder.encode(`{"ts":${JSON.stringify(ts)},"body":"`);
  const text = encoder.encode(body);
  // room for every byte escaped, cut to what was written
  const out = new Uint8Array(head.length + 2 * text.length + 2);
  out.set(head, 0);
  let o = head.length;
  for (let i = 0; i < text.length; i++) {
    const b = text[i];
    if (b === QUOTE || b === BACKSLASH) out[o++] = BACKSLASH;
    out[o++] = b;
  }
  out[o] = QUOTE;
  out[o + 1] = CLOSE_BRACE;
  return out.subarray(0, o + 2);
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
  const out = new Uint8Array(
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
  writeAscii(ENVELOPE_TAIL, out, at);
  return new TextDecoder().decode(out.subarray(lead));
}

/** The envelope text for the records; a new IV every time. */
export async function sealClipboardText(records: readonly ModelPlain[]): Promise<string> {
  const body = JSON.stringify({ app: CLIPBOARD_APP, version: CLIPBOARD_VERSION, objects: records });
  const payload = payloadBytes(Date.now(), body);
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const key = await installationKey();
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, payload as BufferSource),
  );
  return envelopeText(sealed, iv);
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
}

/**
 * The members of an envelope written as sealing writes it, read without a parse of the whole
 * text; null for any other shape (spaces, another order, escapes), which `parseEnvelope` reads.
 */
function readSealedEnvelope(text: string): SealedMembers | null {
  if (!text.startsWith(ENVELOPE_HEAD) || !text.endsWith(ENVELOPE_TAIL)) return null;
  const split = text.indexOf('"', ENVELOPE_HEAD.length);
  if (split < 0 || !text.startsWith(ENVELOPE_MIDDLE, split)) return null;
  const ivStart = split + ENVELOPE_MIDDLE.length;
  const ivEnd = text.length - ENVELOPE_TAIL.length;
  if (ivEnd < ivStart || text.indexOf('"', ivStart) !== ivEnd) return null;
  const ciphertext = readBase64(text, ENVELOPE_HEAD.length, split);
  const iv = ciphertext && readBase64(text, ivStart, ivEnd);
  return ciphertext && iv ? { ciphertext, iv } : null;
}

function parseEnvelope(text: string): SealedMembers | null {
  const envelope = parseObject(text);
  if (!envelope || typeof envelope.ciphertext !== 'string' || typeof envelope.iv !== 'string') return null;
  const ciphertext = decodeBase64(envelope.ciphertext);
  const iv = decodeBase64(envelope.iv);
  return ciphertext && iv ? { ciphertext, iv } : null;
}

async function decrypt(ciphertext: Uint8Array, iv: Uint8Array): Promise<Uint8Array | null> {
  try {
    const key = await installationKey();
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: iv as BufferSource },
      key,
      ciphertext as BufferSource,
    );
    return new Uint8Array(plain);
  } catch {
    return null;
  }
}

interface Payload {
  ts: number;
  body: string;
}

function parsePayload(plain: Uint8Array): Payload | null {
  let text: string;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(plain);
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
  if (!envelope || envelope.iv.length === 0) return null;
  const plain = await decrypt(envelope.ciphertext, envelope.iv);
  if (plain === null) return null;
  const payload = parsePayload(plain);
  if (!payload || !Number.isFinite(payload.ts)) return null;
  const age = (Date.now() - payload.ts) / 60_000;
  if (age < 0 || age > CLIPBOARD_LIFETIME_MS / 60_000) return null;
  const body = parseObject(payload.body);
  if (!body || body.app !== CLIPBOARD_APP) return null;
  if (typeof body.version !== 'number' || !(body.version <= CLIPBOARD_VERSION)) return null;
  return Array.isArray(body.objects) ? (body.objects as unknown[]) : null;
}
