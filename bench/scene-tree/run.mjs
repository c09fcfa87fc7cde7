// The scene tree and property panel on a large design in headless Chromium: prints the figures of
// bench/scene-tree/page.tsx. Arguments: objects, rounds, selected lumbers.
import { ratioText, withBenchPage } from '../browserPage.mjs';

const objects = Number(process.argv[2] ?? 5000);
const rounds = Number(process.argv[3] ?? 5);
const selected = Number(process.argv[4] ?? 2000);

await withBenchPage('bench/scene-tree/page.html', 'runSceneTreeBench', async (page) => {
  const f = await page.evaluate((a) => window.runSceneTreeBench(...a), [objects, rounds, selected]);
  console.log(`scene tree, ${f.objects} objects in ${f.folders} folders (${f.rows} rows unfolded; first render shows ${f.firstRows}); ${f.rounds} rounds`);
  console.log('interactions through DOM events, each timed to the end of the next task and a forced layout; peers: a bare React list of');
  console.log('the same rows (memoised, the same window; for Enter with the same updateLayer call), moveObjectToLayer alone,');
  console.log('the same updateObject + rebuildMesh calls in one bracket');
  console.log(['case'.padEnd(34), 'ours ms'.padEnd(9), 'peer ms'.padEnd(9), 'ratio'.padEnd(18), 'target'].join(' '));
  for (const c of f.cases)
    console.log([c.name.padEnd(34), c.oursMs.toFixed(1).padEnd(9), c.bareMs.toFixed(1).padEnd(9), ratioText(c.ratio).padEnd(18), `<= ${c.target}`].join(' '));
  console.log('renders of one write (counters in the rows and the panel: React\'s profiler is off in a production build)');
  for (const r of f.renders) console.log(`${r.name.padEnd(42)} ${String(r.rows).padStart(3)} tree rows, ${r.panel} property panels`);
}, { width: 1400, height: 1000 });
