// The sealed text that carries copied objects over the system clipboard: the records in a small
// body, stamped with the time and encrypted with AES-GCM under this installation's key, so a paste
// takes only what this installation copied, and only for a while.
import type { ModelPlain } from '../document/recordTypes';
import { base64ToBytes, bytesToBase64 } from '../files/base64';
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

/** The envelope text for the records; a new IV every time. */
export async function sealClipboardText(records: readonly ModelPlain[]): Promise<string> {
  const body = JSON.stringify({ app: CLIPBOARD_APP, version: CLIPBOARD_VERSION, objects: records });
  const payload = new TextEncoder().encode(JSON.stringify({ ts: Date.now(), body }));
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const key = await installationKey();
  const sealed = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, payload));
  const envelope: ClipboardEnvelope = { ciphertext: bytesToBase64(sealed), iv: bytesToBase64(iv) };
  return JSON.stringify(envelope);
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

async function decrypt(ciphertext: Uint8Array, iv: Uint8Array): Promise<string | null> {
  try {
    const key = await installationKey();
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: iv as BufferSource },
      key,
      ciphertext as BufferSource,
    );
    return new TextDecoder('utf-8', { fatal: true }).decode(plain);
  } catch {
    return null;
  }
}

/**
 * The records of a fresh envelope this installation sealed for this application, or null for
 * anything else (another program's text, another key, a changed character, a stale or
 * future-dated stamp, a newer body format).
 */
export async function openClipboardText(text: string): Promise<unknown[] | null> {
  if (typeof text !== 'string') return null;
  const envelope = parseObject(text);
  if (!envelope || typeof envelope.ciphertext !== 'string' || typeof envelope.iv !== 'string') return null;
  const ciphertext = decodeBase64(envelope.ciphertext);
  const iv = decodeBase64(envelope.iv);
  if (!ciphertext || !iv || iv.length === 0) return null;
  const plain = await decrypt(ciphertext, iv);
  if (plain === null) return null;
  const payload = parseObject(plain);
  if (!payload || typeof payload.ts !== 'number' || !Number.isFinite(payload.ts)) return null;
  if (typeof payload.body !== 'string') return null;
  const age = (Date.now() - payload.ts) / 60_000;
  if (age < 0 || age > CLIPBOARD_LIFETIME_MS / 60_000) return null;
  const body = parseObject(payload.body);
  if (!body || body.app !== CLIPBOARD_APP) return null;
  if (typeof body.version !== 'number' || !(body.version <= CLIPBOARD_VERSION)) return null;
  return Array.isArray(body.objects) ? (body.objects as unknown[]) : null;
}
