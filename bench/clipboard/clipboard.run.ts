// Figures of the clipboard envelope; prints them, asserts no time.
import { it } from 'vitest';
import type { ModelPlain } from '../../web/document/recordTypes';
import {
  CLIPBOARD_KEY_SETTING,
  openClipboardText,
  sealClipboardText,
} from '../../web/state/clipboardEnvelope';
import { makeWorkload } from '../history/workload';
import { median } from '../stats';

const SIZES = [1000, 5000];
const ROUNDS = 7;

async function timed<T>(run: () => Promise<T>): Promise<[number, T]> {
  const start = performance.now();
  const value = await run();
  return [performance.now() - start, value];
}

// The page's local storage, for the key setting; node's own Base64 and WebCrypto stand in for the
// web view's (happy-dom's Base64 is written in script and would dominate every figure).
const stored = new Map<string, string>();
(globalThis as { localStorage?: unknown }).localStorage = {
  getItem: (k: string) => stored.get(k) ?? null,
  setItem: (k: string, v: string) => void stored.set(k, v),
};

it('clipboard envelope figures', { timeout: 600_000 }, async () => {
  const keyBytes = crypto.getRandomValues(new Uint8Array(32));
  localStorage.setItem(CLIPBOARD_KEY_SETTING, btoa(String.fromCharCode(...keyBytes)));
  const key = await crypto.subtle.importKey('raw', keyBytes, 'AES-GCM', false, ['encrypt', 'decrypt']);
  const lines = [
    '[bench/clipboard]',
    'records  seal ours/bare ms   ratio   open ours/bare ms   ratio   envelope KiB',
  ];
  for (const size of SIZES) {
    const records = makeWorkload(size).map((r) => ({ ...r })) as ModelPlain[];
    const sealRatios: number[] = [];
    const openRatios: number[] = [];
    const sealOurs: number[] = [];
    const sealBare: number[] = [];
    const openOurs: number[] = [];
    const openBare: number[] = [];
    let envelopeLength = 0;
    for (let round = -1; round < ROUNDS; round++) {
      const [ours, text] = await timed(() => sealClipboardText(records));
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const [bare, sealed] = await timed(async () =>
        crypto.subtle.encrypt(
          { name: 'AES-GCM', iv },
          key,
          new TextEncoder().encode(JSON.stringify(records)),
        ),
      );
      const [oursOpen, opened] = await timed(() => openClipboardText(text));
      const [bareOpen] = await timed(async () =>
        JSON.parse(
          new TextDecoder().decode(await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, sealed)),
        ),
      );
      if (!opened || opened.length !== size) throw new Error('the envelope did not open');
      envelopeLength = text.length;
      if (round < 0) continue;
      sealOurs.push(ours);
      sealBare.push(bare);
      openOurs.push(oursOpen);
      openBare.push(bareOpen);
      sealRatios.push(ours / bare);
      openRatios.push(oursOpen / bareOpen);
    }
    lines.push(
      [
        String(size).padEnd(8),
        `${median(sealOurs).toFixed(1)} / ${median(sealBare).toFixed(1)}`.padEnd(20),
        median(sealRatios).toFixed(2).padEnd(7),
        `${median(openOurs).toFixed(1)} / ${median(openBare).toFixed(1)}`.padEnd(19),
        median(openRatios).toFixed(2).padEnd(7),
        (envelopeLength / 1024).toFixed(0),
      ].join(' '),
    );
  }
  lines.push(`(median of ${ROUNDS} rounds of each, ours and bare in turn in one process)`, '[end]');
  console.log(lines.join('\n'));
});
