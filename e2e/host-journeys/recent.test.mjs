// A design with a cut-list layout and a view of its own, saved in the shipped program, changed,
// and closed by the title bar's close button without saving the change; after a restart it is
// opened from File > recent projects as it was saved, and a save writes the same records, layout
// and picture.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario, x } from '../host/harness.mjs';
import {
  FILE_ROWS,
  FILE_SUBMENUS,
  PLACES,
  accentButton,
  addLumber,
  answerSaveDialog,
  click,
  closeWelcome,
  dialogBox,
  documents,
  fileMenuRow,
  isAccent,
  isManipulatorGreen,
  isWood,
  mainWindow,
  parkPointer,
  pointTo,
  screenshot,
  spot,
  startProgram,
  statusBar,
  typeField,
  viewBox,
  waitDesign,
  waitScreen,
  waitSteady,
  waitWelcome,
} from './journey-harness.mjs';

// Fixed places at the first start's window size (1400 x 900): the mode tabs, the cut-list
// toolbar's kerf field and its sheet; in the question about unsaved changes, "保存しない" lies
// this far left of the accent-coloured "保存する".
const CUTLIST_TAB = { x: 742, y: 21 };
const DESIGN_TAB = { x: 540, y: 21 };
const KERF = { x: 100, y: 63 };
const SHEET = { left: 373, right: 1012, top: 154, bottom: 600 };
const DONT_SAVE_LEFT_OF_SAVE = 183;

const woodInView = (shot) => spot(shot, isWood);
const sameView = (a, b) =>
  a.n > 0 && Math.abs(a.n - b.n) <= a.n * 0.1 && Math.abs(a.x - b.x) <= 4 && Math.abs(a.y - b.y) <= 4;

/** Which top-level members of two design texts differ, for a failure's message. */
function differingMembers(a, b) {
  const left = JSON.parse(a.toString('utf8'));
  const right = JSON.parse(b.toString('utf8'));
  const keys = [...new Set([...Object.keys(left), ...Object.keys(right)])];
  return keys.filter((k) => JSON.stringify(left[k]) !== JSON.stringify(right[k]));
}

await scenario('a design closed without its change and opened again from File > recent projects', async () => {
  const { home, remove } = freshHome();
  const file = join(documents(home), 'Shelf.brenv4');
  let run = startProgram(home);
  try {
    let win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));
    await addLumber(win);
    await addLumber(win);
    // Apart from the first, or the save's overlap check stops at the pair.
    await typeField(win, PLACES.positionX(win), '200');

    // The cut-list layout: both lumbers on their stock, packed again for a 6 mm kerf.
    click(win, CUTLIST_TAB.x, CUTLIST_TAB.y);
    await waitScreen(
      win,
      'the cut-list mode with both lumbers on their stock',
      (s) => isAccent(s.at(CUTLIST_TAB.x, CUTLIST_TAB.y - 10)) && s.count(SHEET, isWood) > 500,
      60000,
    );
    // Each lumber fills a stock bar of its own, so the wider kerf shows only in the file.
    await typeField(win, KERF, '6');
    parkPointer(win);
    screenshot('host-journey-recent-1-kerf');

    // The view of its own: back in the design, nothing selected, six wheel notches closer.
    click(win, DESIGN_TAB.x, DESIGN_TAB.y);
    parkPointer(win);
    await waitScreen(win, 'the design mode', (s) => isAccent(s.at(DESIGN_TAB.x, DESIGN_TAB.y - 10)));
    click(win, PLACES.emptyFloor.x, PLACES.emptyFloor.y);
    const far = woodInView(
      await waitScreen(win, 'the selection to clear', (s) =>
        s.count(viewBox(win), isManipulatorGreen) === 0 ? s : null,
      ),
    );
    const middle = viewBox(win);
    pointTo(win, (middle.left + middle.right) / 2, (middle.top + middle.bottom) / 2);
    for (let notch = 0; notch < 6; notch += 1) x('xdotool', 'click', '4');
    await waitScreen(win, 'the view to come closer', (s) => !sameView(far, woodInView(s)));
    parkPointer(win);
    // The wheel's zoom eases in: the view is read once it stands still.
    const saved = await waitSteady(win, 'the view to stand still', (s) => woodInView(s));

    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    await answerSaveDialog(run, win, '名前を付けて保存', 'Shelf');
    const first = await waitDesign(file, 0, 'after the save');
    assert.equal(first.design.objects.length, 2);
    assert.equal(first.design.cutList.cutWidthMm, 6, 'the kerf is in the file');
    assert.ok(first.design.cutList.layouts.length > 0, 'the layout is in the file');
    screenshot('host-journey-recent-2-saved');

    // The change, then the close: the question appears, and "保存しない" leaves the file alone.
    await addLumber(win);
    parkPointer(win);
    screenshot('host-journey-recent-3-changed');
    const close = PLACES.closeButton(win);
    click(win, close.x, close.y);
    const save = await waitSteady(win, 'the question about the unsaved change', (s) => {
      const box = dialogBox(s);
      return box && accentButton(s, box);
    });
    screenshot('host-journey-recent-4-question');
    click(win, save.x - DONT_SAVE_LEFT_OF_SAVE, save.y);
    const exit = await Promise.race([run.exited, sleep(20000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, '"保存しない" closes the program');
    assert.equal(statSync(file).mtimeMs, first.mtimeMs, 'the file is as the save left it');
    run.assertNoConsoleError();

    // Started again: the welcome screen closed, then File > recent projects > the design.
    run = startProgram(home);
    win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));
    await fileMenuRow(win, FILE_SUBMENUS.recent, FILE_ROWS.firstRecent);
    parkPointer(win);
    const reopened = await waitScreen(win, 'the design drawn as it was saved', (s) =>
      statusBar(s) === 'clear' && sameView(saved, woodInView(s)) ? s : null,
    );
    assert.equal(reopened.count(viewBox(win), isManipulatorGreen), 0, 'nothing is selected after opening');
    screenshot('host-journey-recent-5-reopened');

    // Saving the reopened design writes what the first save wrote: records, view, layout, picture.
    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    const again = await waitDesign(file, first.mtimeMs, 'saved again');
    assert.deepEqual(again.design.objects, first.design.objects, 'the records');
    assert.deepEqual(again.design.cutList, first.design.cutList, 'the cut-list layout');
    // Every member byte for byte, the view a wheel zoom left included.
    assert.deepEqual(again.design.camera, first.design.camera, 'the view');
    assert.deepEqual(differingMembers(again.bytes, first.bytes), [], 'the members that differ');
    click(win, CUTLIST_TAB.x, CUTLIST_TAB.y);
    await waitScreen(
      win,
      'the cut-list mode of the reopened design',
      (s) => isAccent(s.at(CUTLIST_TAB.x, CUTLIST_TAB.y - 10)) && s.count(SHEET, isWood) > 500,
      60000,
    );
    parkPointer(win);
    screenshot('host-journey-recent-6-cutlist-again');
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-recent-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
