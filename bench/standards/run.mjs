// A keystroke in the standard editor's size form in headless Chromium: prints the figures of
// bench/standards/page.tsx. Arguments: standards, sizes per genre, rounds, keystrokes per round.
import { ratioText, withBenchPage } from '../browserPage.mjs';

const count = Number(process.argv[2] ?? 2000);
const perGenre = Number(process.argv[3] ?? 50);
const rounds = Number(process.argv[4] ?? 7);
const perRound = Number(process.argv[5] ?? 8);

await withBenchPage('bench/standards/page.html', 'runStandardsBench', async (page) => {
  const f = await page.evaluate((a) => window.runStandardsBench(...a), [count, perGenre, rounds, perRound]);
  console.log(`size form keystroke, ${f.standards} standards (${f.rows} rows shown: genres + the open genre's sizes); ${f.rounds} rounds x ${perRound}`);
  console.log('each timed from the input event to the end of the next task and a forced layout; ratio = median of per-round ratios');
  console.log(['keystroke'.padEnd(34), 'ours ms'.padEnd(9), 'bare ms'.padEnd(9), 'ratio'.padEnd(18), 'ours p90 ms'].join(' '));
  console.log(['a typed character (field text)'.padEnd(34), f.typeMs.toFixed(2).padEnd(9), f.bareMs.toFixed(2).padEnd(9), ratioText(f.typeRatio).padEnd(18), ''].join(' '));
  console.log(['Enter (the size written to the set)'.padEnd(34), f.enterMs.toFixed(2).padEnd(9), f.bareMs.toFixed(2).padEnd(9), ratioText(f.enterRatio).padEnd(18), f.enterP90Ms.toFixed(2)].join(' '));
  console.log(`(bare = the same rows in a list of memoised rows, one changed; bare p90 ${f.bareP90Ms.toFixed(2)} ms; a frame is 16.7 ms)`);
}, { width: 1500, height: 1000 });
