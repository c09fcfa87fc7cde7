// The view's capture in the shipped program: the toolbar's capture mode, an area dragged over
// the view with the real pointer, and the picture read back from the system clipboard as PNG.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario, waitFor, x } from '../host/harness.mjs';
import {
  PLACES,
  addLumber,
  click,
  closeWelcome,
  grab,
  isAccent,
  isManipulatorGreen,
  isWood,
  mainWindow,
  parkPointer,
  pointTo,
  screenshot,
  startProgram,
  viewBox,
  waitScreen,
  waitWelcome,
} from './journey-harness.mjs';

// The dragged area, window-relative: around the added lumber, its lower right corner on the
// bare floor where the logo goes.
const FROM = { x: 560, y: 380 };
const TO = { x: 1010, y: 680 };

const brightness = (p) => p[0] + p[1] + p[2];

function clipboardTargets() {
  try {
    return execFileSync('xclip', ['-selection', 'clipboard', '-t', 'TARGETS', '-o'], {
      encoding: 'utf8',
      timeout: 5000,
      stdio: ['ignore', 'pipe', 'ignore'],
    });
  } catch {
    return '';
  }
}

/** The clipboard's PNG as RGBA pixels, by ImageMagick. */
function clipboardPicture() {
  const png = execFileSync('xclip', ['-selection', 'clipboard', '-t', 'image/png', '-o'], {
    timeout: 5000,
    maxBuffer: 1 << 26,
  });
  const [width, height] = execFileSync('identify', ['-format', '%w %h', 'png:-'], {
    input: png,
    encoding: 'utf8',
  })
    .split(' ')
    .map(Number);
  const rgba = execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], {
    input: png,
    maxBuffer: 1 << 26,
  });
  const at = (px, py) => [...rgba.subarray((py * width + px) * 4, (py * width + px) * 4 + 4)];
  return { png, width, height, at };
}

const pointer = (win, p) => pointTo(win, p.x, p.y);

await scenario('the view captured to the clipboard', async () => {
  const { home, remove } = freshHome();
  const run = startProgram(home);
  try {
    const win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));
    await addLumber(win);
    // The capture shows the view as it is: without the selection's outline and manipulator.
    click(win, PLACES.emptyFloor.x, PLACES.emptyFloor.y);
    await waitScreen(win, 'the selection to clear', (s) => s.count(viewBox(win), isManipulatorGreen) === 0);
    assert.ok(!clipboardTargets().includes('image/png'), 'no picture on the clipboard before the capture');

    click(win, PLACES.captureButton.x, PLACES.captureButton.y);
    await waitScreen(win, 'the capture button to show the mode', (s) =>
      isAccent(s.at(PLACES.captureButton.x + 10, PLACES.captureButton.y)),
    );
    parkPointer(win);
    const floor = grab(win).at(TO.x + 40, TO.y + 40);

    // The press, then a first short move: the page shades the view outside the area it draws.
    pointer(win, FROM);
    x('xdotool', 'mousedown', '1');
    pointer(win, { x: FROM.x + 20, y: FROM.y + 20 });
    await waitScreen(
      win,
      'the area to show while dragging',
      (s) => brightness(s.at(TO.x + 40, TO.y + 40)) < brightness(floor) - 60,
    );
    pointer(win, TO);
    await waitScreen(
      win,
      'the area to reach the end of the drag',
      (s) => brightness(s.at(TO.x - 8, TO.y - 8)) > brightness(floor) - 40,
    );
    screenshot('host-journey-capture-1-dragging');
    x('xdotool', 'mouseup', '1');

    await waitFor('a picture on the clipboard', () => clipboardTargets().includes('image/png'), 30000);
    await waitScreen(
      win,
      'the capture mode to end',
      (s) => !isAccent(s.at(PLACES.captureButton.x + 10, PLACES.captureButton.y)),
    );
    screenshot('host-journey-capture-2-copied');

    const picture = clipboardPicture();
    const dragged = { width: TO.x - FROM.x, height: TO.y - FROM.y };
    // The view draws at a pixel ratio that the automatic quality lowers on a slow machine: the
    // picture has the area's shape at that ratio, never more pixels than the area.
    assert.ok(
      picture.width <= dragged.width && picture.height <= dragged.height,
      `${picture.width}x${picture.height}`,
    );
    assert.ok(picture.width >= dragged.width / 4, `${picture.width}x${picture.height}`);
    assert.ok(
      Math.abs(picture.width / picture.height - dragged.width / dragged.height) < 0.03,
      `${picture.width}x${picture.height} for ${dragged.width}x${dragged.height}`,
    );
    let wood = 0;
    for (let py = 0; py < picture.height; py += 2)
      for (let px = 0; px < picture.width; px += 2) if (isWood(picture.at(px, py))) wood += 1;
    assert.ok(wood > 50, `the lumber is in the picture (${wood} wood pixels)`);
    // The logo in the lower right corner: orange, unlike the grey floor.
    let logo = 0;
    for (let py = Math.round(picture.height * 0.75); py < picture.height; py += 1)
      for (let px = Math.round(picture.width * 0.6); px < picture.width; px += 1) {
        const [r, g, b] = picture.at(px, py);
        if (r > 180 && r - b > 80 && g > 80 && g < 190) logo += 1;
      }
    assert.ok(logo > 10, `the logo in the corner (${logo} orange pixels)`);
    execFileSync('convert', ['png:-', 'test-results/screenshots/host-journey-capture-3-clipboard.png'], {
      input: picture.png,
    });
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-capture-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
