// Figures of the user parts: prints them, asserts no time.
import { it } from 'vitest';
import { median, time } from '../stats';
import { readUserPartFile } from '../../web/library/userPartFiles';
import { partFileTexts } from './workload';

const FILES = 100;
const ROUNDS = 7;

it('user part start-up reading', { timeout: 900_000 }, () => {
  const texts = partFileTexts(FILES);
  const megabytes = texts.reduce((n, t) => n + t.length, 0) / 1e6;
  let sink = 0;
  const ours = () => {
    for (const [i, text] of texts.entries()) {
      const verdict = readUserPartFile(text, `f${i}.json`, '');
      if (verdict.kind === 'part') sink += verdict.part.mesh.vertices.length;
    }
  };
  const bare = () => {
    for (const text of texts) sink += (JSON.parse(text) as { part: { mesh: { vertices: unknown[] } } }).part.mesh.vertices.length;
  };
  ours();
  bare();
  const ratios: number[] = [];
  const oursMs: number[] = [];
  const bareMs: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const b = time(bare);
    const o = time(ours);
    bareMs.push(b);
    oursMs.push(o);
    ratios.push(o / b);
  }
  console.log('[bench/userparts]');
  console.log(`start-up read of ${FILES} part files (${megabytes.toFixed(0)} MB of text), ${ROUNDS} rounds`);
  console.log(`  JSON.parse alone      median ${median(bareMs).toFixed(0)} ms`);
  console.log(`  with the file checks  median ${median(oursMs).toFixed(0)} ms`);
  console.log(`  ratio (ours / bare)   median ${median(ratios).toFixed(2)}  (target <= 1.5)`);
  console.log(`[end] ${sink > 0 ? '' : 'nothing read'}`);
});
