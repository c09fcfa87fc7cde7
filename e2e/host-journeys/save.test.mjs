// A design made, saved, changed and closed in the shipped program, then opened again from the
// welcome screen's recent files after a restart: a part added through the standard panel, the
// native save dialog answered by typing, the title bar's close button asking about the change,
// and a second save of the reopened design writing the very same bytes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario } from '../host/harness.mjs';
import {
  PLACES,
  accentButton,
  addLumber,
  answerSaveDialog,
  click,
  closeWelcome,
  dialogBox,
  documents,
  grab,
  isManipulatorGreen,
  isSelectedText,
  isWhite,
  isWood,
  mainWindow,
  parkPointer,
  screenshot,
  spot,
  startProgram,
  titlePixels,
  statusBar,
  typeKeys,
  viewBox,
  waitDesign,
  waitScreen,
  waitSteady,
  waitTitleChange,
  waitWelcome,
} from './journey-harness.mjs';

const SAVE_DIALOG = '名前を付けて保存';

const woodInView = (shot) => spot(shot, isWood);

const sameView = (a, b) =>
  Math.abs(a.n - b.n) <= a.n * 0.1 && Math.abs(a.x - b.x) <= 4 && Math.abs(a.y - b.y) <= 4;

/** Which top-level members of two design texts differ, for a failure's message. */
function differingMembers(a, b) {
  const left = JSON.parse(a.toString('utf8'));
  const right = JSON.parse(b.toString('utf8'));
  const keys = [...new Set([...Object.keys(left), ...Object.keys(right)])];
  return keys.filter((k) => JSON.stringify(left[k]) !== JSON.stringify(right[k]));
}

// The recent files tab lists its tiles from the welcome dialog's top left corner.
const FIRST_TILE = { fromLeft: 67, fromTop: 172 };

await scenario('save, change, close with the question, reopen from the recent files', async () => {
  const { home, remove } = freshHome();
  const file = join(documents(home), 'Shelf.brenv4');
  let run = startProgram(home);
  try {
    let win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));

    await addLumber(win);
    parkPointer(win);
    screenshot('host-journey-save-1-part-added');

    const untitled = titlePixels(grab(win));
    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    await answerSaveDialog(run, win, SAVE_DIALOG, 'Shelf');
    const first = await waitDesign(file, 0, 'after the first save');
    await waitTitleChange(win, untitled, 'the file name in the title bar');
    const saved = titlePixels(grab(win));
    assert.equal(first.design.objects.length, 1);
    const [lumber] = first.design.objects;
    assert.equal(lumber.name, 'SPF 1x4材');
    assert.deepEqual(lumber.size, { x: 0.089, y: 0.019, z: 1.82 });
    assert.equal(lumber.position.x, 0);
    assert.equal(first.design.layers[0].name, 'Shelf', 'the untitled root folder takes the file name');
    screenshot('host-journey-save-2-saved');

    // The change: the part's X position typed into the properties panel.
    const before = spot(grab(win), isManipulatorGreen);
    const field = PLACES.positionX(win);
    click(win, field.x, field.y);
    // The field turns into an input and selects its text a frame later; keys typed before
    // that land in the old text.
    await waitScreen(
      win,
      'the position field to select its text for editing',
      (s) =>
        s.count(
          { left: field.x - 70, right: field.x + 70, top: field.y - 8, bottom: field.y + 8 },
          isSelectedText,
          1,
        ) > 10,
    );
    typeKeys(win, { type: '250' }, 'Return');
    await waitScreen(win, 'the part and its manipulator to move in the view', (s) => {
      const now = spot(s, isManipulatorGreen);
      return now.n > 20 && Math.hypot(now.x - before.x, now.y - before.y) > 10;
    });
    // A click on the bare floor clears the selection, so no outline or manipulator is drawn
    // into the thumbnail of the next save.
    click(win, PLACES.emptyFloor.x, PLACES.emptyFloor.y);
    const changed = await waitScreen(win, 'the selection to clear', (s) =>
      s.count(viewBox(win), isManipulatorGreen) === 0 ? s : null,
    );
    const viewBeforeClose = woodInView(changed);
    await waitTitleChange(win, saved, 'the mark of a change in the title bar');
    screenshot('host-journey-save-3-changed');

    const close = PLACES.closeButton(win);
    click(win, close.x, close.y);
    const answer = await waitSteady(win, 'the question about the unsaved change', (s) => {
      const box = dialogBox(s);
      return box && accentButton(s, box);
    });
    screenshot('host-journey-save-4-question');
    click(win, answer.x, answer.y);
    const exit = await Promise.race([run.exited, sleep(20000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, 'saving from the question closes the program');
    const closing = await waitDesign(file, first.mtimeMs, 'saved from the question');
    assert.equal(closing.design.objects[0].position.x, 0.25, 'the typed position is in the file');
    run.assertNoConsoleError();

    // Started again: the design comes back from the recent files tab.
    run = startProgram(home);
    win = await mainWindow(run);
    const welcome = await waitWelcome(win);
    const tile = { x: welcome.left + FIRST_TILE.fromLeft, y: welcome.top + FIRST_TILE.fromTop };
    await waitScreen(win, 'the recent file tile with its picture', (s) => {
      const area = { left: tile.x - 40, right: tile.x + 40, top: tile.y - 40, bottom: tile.y + 40 };
      return s.count(area, (p) => !isWhite(p)) > 500;
    });
    screenshot('host-journey-save-5-recent');
    // As with the close button, a press while the screen starts up may go unheard: press the
    // tile again only while the welcome screen is still up.
    for (let attempt = 0; attempt < 4 && dialogBox(grab(win)); attempt += 1) {
      click(win, tile.x, tile.y);
      parkPointer(win);
      await waitScreen(
        win,
        'the welcome screen to give way to the design',
        (s) => statusBar(s) === 'clear',
        5000,
      ).catch(() => false);
    }
    const reopened = await waitScreen(win, 'the design drawn as it was closed', (s) =>
      statusBar(s) === 'clear' && sameView(viewBeforeClose, woodInView(s)) ? s : null,
    );
    assert.equal(reopened.count(viewBox(win), isManipulatorGreen), 0, 'nothing is selected after opening');
    screenshot('host-journey-save-6-reopened');

    // Saving the unchanged design again writes what the close wrote: records, camera, thumbnail.
    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    const again = await waitDesign(file, closing.mtimeMs, 'saved again');
    assert.deepEqual(again.design.camera, closing.design.camera, 'the camera');
    assert.deepEqual(again.design.objects, closing.design.objects, 'the records');
    assert.ok(
      again.bytes.equals(closing.bytes),
      `the bytes differ in ${JSON.stringify(differingMembers(again.bytes, closing.bytes))}`,
    );
    screenshot('host-journey-save-7-saved-again');
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-save-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
