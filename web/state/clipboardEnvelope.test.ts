// @vitest-environment happy-dom
import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ModelPlain } from '../document/recordTypes';
import { createBoard } from '../document/records';
import { CLIPBOARD_KEY_SETTING, openClipboardText, sealClipboardText } from './clipboardEnvelope';
import {
  EARLIER_ENVELOPE,
  EARLIER_ENVELOPE_KEY_BYTE,
  EARLIER_ENVELOPE_RECORDS,
  EARLIER_ENVELOPE_SEALED_AT,
} from './clipboardEnvelope.fixture';

const KEY = Buffer.alloc(32, 7);
const NOW = Date.UTC(2026, 0, 10, 12, 0, 0);
const MINUTE = 60_000;

function nodeSeal(payload: string | Buffer, key: Buffer = KEY): string {
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const plain = typeof payload === 'string' ? Buffer.from(payload, 'utf8') : payload;
  const out = Buffer.concat([cipher.update(plain), cipher.final(), cipher.getAuthTag()]);
  return JSON.stringify({ ciphertext: out.toString('base64'), iv: iv.toString('base64') });
}

function nodeOpen(envelope: string): string {
  const { ciphertext, iv } = JSON.parse(envelope) as { ciphertext: string; iv: string };
  const data = Buffer.from(ciphertext, 'base64');
  const decipher = createDecipheriv('aes-256-gcm', KEY, Buffer.from(iv, 'base64'));
  decipher.setAuthTag(data.subarray(data.length - 16));
  return Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]).toString(
    'utf8',
  );
}

const body = (over: Record<string, unknown> = {}) =>
  JSON.stringify({ app: 'brenvo-v4', version: 1, objects: [{ type: 'board', id: 'b' }], ...over });
const payload = (ts: number, text: string = body()) => JSON.stringify({ ts, body: text });

beforeEach(() => {
  localStorage.setItem(CLIPBOARD_KEY_SETTING, KEY.toString('base64'));
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe('the envelope against node’s own AES-256-GCM', () => {
  it('is two Base64 members in order around payload {ts, body} and body {app, version, objects}', async () => {
    const record = createBoard({ id: 'one' });
    const text = await sealClipboardText([record]);
    const envelope = JSON.parse(text) as Record<string, string>;
    expect(Object.keys(envelope)).toEqual(['ciphertext', 'iv']);
    expect(Buffer.from(envelope.iv, 'base64')).toHaveLength(12);
    const opened = JSON.parse(nodeOpen(text)) as { ts: number; body: string };
    expect(Object.keys(opened)).toEqual(['ts', 'body']);
    expect(opened.ts).toBe(NOW);
    const parsed = JSON.parse(opened.body) as Record<string, unknown>;
    expect(Object.keys(parsed)).toEqual(['app', 'version', 'objects']);
    expect(parsed).toEqual({ app: 'brenvo-v4', version: 1, objects: [record] });
  });

  it('opens what node sealed, and a new IV makes every copy differ', async () => {
    expect(await openClipboardText(nodeSeal(payload(NOW)))).toEqual([{ type: 'board', id: 'b' }]);
    const a = await sealClipboardText([]);
    const b = await sealClipboardText([]);
    expect(JSON.parse(a).iv).not.toBe(JSON.parse(b).iv);
  });

  it.each([
    ['29 minutes old', NOW - 29 * MINUTE],
    ['exactly 30 minutes old', NOW - 30 * MINUTE],
    ['sealed this instant', NOW],
  ])('accepts an envelope %s', async (_, ts) => {
    expect(await openClipboardText(nodeSeal(payload(ts)))).toHaveLength(1);
  });

  const flip = (text: string, member: 'ciphertext' | 'iv'): string => {
    const envelope = JSON.parse(text) as Record<string, string>;
    const chars = envelope[member].split('');
    chars[2] = chars[2] === 'A' ? 'B' : 'A';
    envelope[member] = chars.join('');
    return JSON.stringify(envelope);
  };

  it.each<[string, () => string]>([
    ['31 minutes old', () => nodeSeal(payload(NOW - 31 * MINUTE))],
    ['dated one second in the future', () => nodeSeal(payload(NOW + 1000))],
    ['one character of ciphertext changed', () => flip(nodeSeal(payload(NOW)), 'ciphertext')],
    ['one character of iv changed', () => flip(nodeSeal(payload(NOW)), 'iv')],
    ['sealed under another key', () => nodeSeal(payload(NOW), Buffer.alloc(32, 9))],
    ['body version 2', () => nodeSeal(payload(NOW, body({ version: 2 })))],
    ['another app', () => nodeSeal(payload(NOW, body({ app: 'someone-else' })))],
    ['objects not a list', () => nodeSeal(payload(NOW, body({ objects: {} })))],
    ['a body that is not JSON', () => nodeSeal(payload(NOW, '{nope'))],
    ['a payload without ts', () => nodeSeal(JSON.stringify({ body: body() }))],
    ['a ts that is not a number', () => nodeSeal(JSON.stringify({ ts: String(NOW), body: body() }))],
    ['a payload that is not JSON', () => nodeSeal('plain words')],
    ['text from another program', () => 'Hello from a text editor'],
    ['JSON without iv', () => JSON.stringify({ ciphertext: 'AAAA' })],
    ['members that are not Base64', () => JSON.stringify({ ciphertext: '***', iv: '***' })],
    ['a JSON list', () => '[1,2]'],
  ])('gives null for %s', async (_, make) => {
    expect(await openClipboardText(make())).toBeNull();
  });
});

describe('the envelope’s text, byte for byte', () => {
  const records = JSON.parse(EARLIER_ENVELOPE_RECORDS) as ModelPlain[];

  it('opens an envelope the earlier envelope code sealed', async () => {
    localStorage.setItem(
      CLIPBOARD_KEY_SETTING,
      Buffer.alloc(32, EARLIER_ENVELOPE_KEY_BYTE).toString('base64'),
    );
    vi.setSystemTime(EARLIER_ENVELOPE_SEALED_AT + 5 * MINUTE);
    expect(await openClipboardText(EARLIER_ENVELOPE)).toEqual(records);
  });

  // a long name of three-byte characters needs more room than one byte a character; a small seal
  // after a large one must not carry the larger one's bytes
  const wide = [createBoard({ id: 'wide', partName: '板'.repeat(5000) })];
  const small = [createBoard({ id: 's' })];
  // records are written a batch at a time, and a long one in the middle changes the batches' size
  const many = Array.from({ length: 600 }, (_, i) =>
    createBoard({
      id: `m${i}`,
      partName: i === 250 ? '板"\\'.repeat(20_000) : `Part "${i}" \\ ${'é'.repeat(i % 5)}`,
    }),
  );
  it.each<[string, ModelPlain[][]]>([
    ['names with quotes, backslashes, breaks and lone surrogates', [records]],
    ['a name of three-byte characters, then a small copy', [wide, small]],
    ['hundreds of records, one with a long name, then none', [many, []]],
  ])('seals what JSON.stringify writes, for %s', async (_, copies) => {
    for (const copy of copies) {
      const text = await sealClipboardText(copy);
      expect(text).toBe(JSON.stringify(JSON.parse(text)));
      const body = JSON.stringify({ app: 'brenvo-v4', version: 1, objects: copy });
      expect(nodeOpen(text)).toBe(JSON.stringify({ ts: NOW, body }));
      expect(await openClipboardText(text)).toEqual(copy);
    }
  });

  const reshape = (text: string, change: (envelope: { ciphertext: string; iv: string }) => string) =>
    change(JSON.parse(text) as { ciphertext: string; iv: string });
  it.each<[string, (envelope: { ciphertext: string; iv: string }) => string]>([
    ['with spaces and a line break', (e) => JSON.stringify(e, null, 2)],
    ['with its members the other way round', (e) => JSON.stringify({ iv: e.iv, ciphertext: e.ciphertext })],
    [
      'with a character written as an escape',
      (e) =>
        `{"ciphertext":"\\u00${e.ciphertext.charCodeAt(0).toString(16)}${e.ciphertext.slice(1)}","iv":"${e.iv}"}`,
    ],
    [
      'without Base64 padding',
      (e) => JSON.stringify({ ciphertext: e.ciphertext.replace(/=+$/, ''), iv: e.iv }),
    ],
  ])('opens an envelope written %s', async (_, change) => {
    const text = nodeSeal(payload(NOW));
    expect(await openClipboardText(reshape(text, change))).toEqual([{ type: 'board', id: 'b' }]);
  });
});

describe('payloads written otherwise than sealing writes them', () => {
  const records = [{ type: 'board', id: 'q"\\', partName: 'Tür “A” 板' }];
  const escaped = JSON.stringify(body({ objects: records }));
  it.each<[string, string | Buffer, unknown[] | null]>([
    ['with spaces around ts', `{"ts": ${NOW} ,"body":${escaped}}`, records],
    ['with a body of several lines (other escapes after quotes)', payload(NOW, JSON.stringify(JSON.parse(body({ objects: records })), null, 1)), records],
    ['with a member after the body', `{"ts":${NOW},"body":${escaped},"note":"x"}`, records],
    ['with ts written twice, the later one stale', `{"ts":${NOW},"ts":${NOW - 31 * MINUTE},"body":${escaped}}`, null],
    ['with the body opening on a byte order mark', `{"ts":${NOW},"body":"\uFEFF${escaped.slice(1)}}`, null],
    ['with a raw line break in the body', `{"ts":${NOW},"body":"{\n}"}`, null],
    ['with a byte that is not UTF-8 in the body', Buffer.concat([Buffer.from(`{"ts":${NOW},"body":"{\\"a\\":\\"`), Buffer.from([0xc3, 0x28]), Buffer.from('\\"}"}')]), null],
  ])('opens one %s as a full parse reads it', async (_, written, expected) => {
    expect(await openClipboardText(nodeSeal(written))).toEqual(expected);
  });
});

describe('copies and pastes at the same time', () => {
  // each call writes its bytes in one shared working buffer unless another call still holds it
  const copies = [
    [createBoard({ id: 'a', partName: 'x'.repeat(3000) })],
    [createBoard({ id: 'b' }), createBoard({ id: 'c', partName: 'Tür “A”' })],
    [],
  ];
  it('seals and opens several at once, each with its own records', async () => {
    const texts = await Promise.all(copies.map((copy) => sealClipboardText(copy)));
    expect(await Promise.all(texts.map((text) => openClipboardText(text)))).toEqual(copies);
    const [opened, sealed] = await Promise.all([openClipboardText(texts[0]), sealClipboardText(copies[1])]);
    expect(opened).toEqual(copies[0]);
    expect(await openClipboardText(sealed)).toEqual(copies[1]);
  });
});

describe('the installation key', () => {
  it('is made on first use as 44 Base64 characters and kept, so a later open still works', async () => {
    localStorage.clear();
    const text = await sealClipboardText([createBoard({ id: 'k' })]);
    const stored = localStorage.getItem(CLIPBOARD_KEY_SETTING)!;
    expect(stored).toHaveLength(44);
    expect(Buffer.from(stored, 'base64')).toHaveLength(32);
    expect(await openClipboardText(text)).toHaveLength(1);
    expect(text).not.toContain(stored);
  });

  it('a new key (another installation) cannot open what the old one sealed', async () => {
    const text = await sealClipboardText([createBoard({ id: 'k' })]);
    localStorage.setItem(CLIPBOARD_KEY_SETTING, Buffer.alloc(32, 1).toString('base64'));
    expect(await openClipboardText(text)).toBeNull();
  });
});
