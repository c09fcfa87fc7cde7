// The same recording figures inside the desktop host: the test build of the program opens the
// export check page in its own web view (GStreamer's encoders) under the X server of
// scripts/with-xvfb, runs the page's bench and reports through the console.
// Arguments: frames per recording, rounds.
import { existsSync } from 'node:fs';
import {
  freshHome,
  kill,
  launch,
  startStub,
  startWindowManager,
  stopWindowManager,
  testBuild,
  waitFor,
} from '../../e2e/host/harness.mjs';
import { printVideoFigures } from './report.mjs';

const frames = Number(process.argv[2] ?? 30);
const rounds = Number(process.argv[3] ?? 5);
if (!existsSync(testBuild)) throw new Error(`${testBuild} is missing: build the host first (make host)`);

// Runs at document start in the page: the settings of the Chromium mode, then the bench once the
// viewport has its renderer.
const probe = `
localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
localStorage.setItem('brenv4.graphicsQuality', 'manual');
localStorage.setItem('brenv4.manualPixelRatioStep', '1');
localStorage.setItem('brenv4.lang', 'en');
(async () => {
  const say = (value) => console.log('[probe] ' + JSON.stringify(value));
  try {
    while (!window.exportsTest?.EditorViewport.getInstance().getRenderer()) await new Promise((r) => setTimeout(r, 200));
    window.exportsTest.slideDesign();
    say({ started: true });
    say({ bench: await window.exportsTest.benchVideo(1280, 720, 30, ${frames}, ${rounds}) });
  } catch (error) {
    say({ failed: String(error && error.stack || error) });
  }
})();
`;

const stub = await startStub();
const { home, remove } = freshHome();
await startWindowManager();
let run;
try {
  run = launch({ home, stub, probe, capFrames: false, glThreads: null, env: { BRENVO_TEST_START_PAGE: '/e2e/pages/exports.html' } });
  await run.window();
  await waitFor(
    'the page to start the bench',
    () => run.probes().find((p) => p && (p.started || p.failed)),
    180_000,
  );
  // A recording of 30 frames takes about half a minute on two loaded cores; the rounds run three each.
  const answer = await waitFor(
    'the bench',
    () => run.probes().find((p) => p && (p.bench || p.failed)),
    (rounds + 1) * frames * 10_000,
  );
  if (answer.failed) throw new Error(`the page's bench failed: ${answer.failed}`);

  printVideoFigures(answer.bench, { frames, rounds, where: 'desktop host, WebKitGTK' });
} catch (error) {
  if (run) console.error((run.stdout + run.stderr).slice(-3000));
  throw error;
} finally {
  if (run) await kill(run);
  stopWindowManager();
  stub.close();
  remove();
}
