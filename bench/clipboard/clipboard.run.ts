// Figures of the clipboard envelope; prints them, asserts no time.
import { it } from 'vitest';
import type { ModelPlain } from '../../web/document/recordTypes';
import {
  CLIPBOARD_KEY_SETTING,
  openClipboardText,
  sealClipboardText,
} from '../../web/state/clipboardEnvelope';
import { makeWorkload } from '../history/workload';
import { median, spread } from '../stats';

const SIZES = [1000, 5000];
// CLIPBOARD_ROUNDS gives more rounds on a loaded machine; with 15 the medians of the same code
// wandered by a tenth from run to run.
const ROUNDS = Number(process.env.CLIPBOARD_ROUNDS ?? 31);
// Untimed rounds first at each size: the engine compiles script loops only once they are hot and
// the heap grows to each size, and after a single round the first timed ones were still slow.
const WARM_UP_ROUNDS = 3;

function ratioText(ratios: readonly number[]): string {
  const { median: mid, min, max } = spread(ratios);
  return `${mid.toFixed(2)} [${min.toFixed(2)}-${max.toFixed(2)}]`;
}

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
    'records  seal ours/bare ms   ratio [min-max]      open ours/bare ms   ratio [min-max]      envelope KiB',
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
    for (let round = -WARM_UP_ROUNDS; round < ROUNDS; round++) {
      // each side goes first every other round, so neither always meets the other's garbage
      const oursFirst = round % 2 === 0;
      const sealOursTimed = () => timed(() => sealClipboardText(records));
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const sealBareTimed = () =>
        timed(async () =>
          crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(JSON.stringify(records))),
        );
      let ours: number, text: string, bare: number, sealed: ArrayBuffer;
      if (oursFirst) {
        [ours, text] = await sealOursTimed();
        [bare, sealed] = await sealBareTimed();
      } else {
        [bare, sealed] = await sealBareTimed();
        [ours, text] = await sealOursTimed();
      }
      // Each side answers only how many records it opened, so neither side's records are still
      // held, for every collection to copy, while the other side works.
      const openOursTimed = () => timed(async () => (await openClipboardText(text))?.length);
      const openBareTimed = () =>
        timed(
          async () =>
            (
              JSON.parse(
                new TextDecoder().decode(await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, sealed)),
              ) as unknown[]
            ).length,
        );
      let oursOpen: number, oursCount: number | undefined, bareOpen: number, bareCount: number;
      if (oursFirst) {
        [oursOpen, oursCount] = await openOursTimed();
        [bareOpen, bareCount] = await openBareTimed();
      } else {
        [bareOpen, bareCount] = await openBareTimed();
        [oursOpen, oursCount] = await openOursTimed();
      }
      if (oursCount !== size) throw new Error('the envelope did not open');
      if (bareCount !== size) throw new Error('the bare ciphertext did not open');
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
        ratioText(sealRatios).padEnd(20),
        `${median(openOurs).toFixed(1)} / ${median(openBare).toFixed(1)}`.padEnd(19),
        ratioText(openRatios).padEnd(20),
        (envelopeLength / 1024).toFixed(0),
      ].join(' '),
    );
  }
  lines.push(
    `(median of ${ROUNDS} rounds of each after ${WARM_UP_ROUNDS} untimed, ours and bare in turn in one process, each first every other round)`,
    '[end]',
  );
  console.log(lines.join('\n'));
});
