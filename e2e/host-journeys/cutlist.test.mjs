// What a woodworker does after the first part, in the shipped program: a lumber added from the
// standard panel and its length typed into the properties panel, a second lumber, the design
// saved, the cut-list mode with both parts on their stock, its PDF saved through the native
// dialog and read back with pdfinfo, then the settings dialog's language switched to English:
// the frame and the host's dialogs follow, and the design saved again holds the same records.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { explainFailure, findDialog } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario, waitFor } from '../host/harness.mjs';
import {
  PLACES,
  addLumber,
  answerSaveDialog,
  click,
  closeWelcome,
  dialogBox,
  documents,
  grab,
  isAccent,
  isSelectedText,
  isWood,
  mainWindow,
  parkPointer,
  screenshot,
  startProgram,
  statusBar,
  typeKeys,
  viewBox,
  waitDesign,
  waitScreen,
  waitSteady,
  waitWelcome,
} from './journey-harness.mjs';

// Fixed places at the first start's window size (1400 x 900): the length field of the
// properties panel, the cut-list mode tab and the settings gear in the title bar, the cut-list
// toolbar's "PDF 出力", the sheet's first two stock bars, and the save button of the page's PDF
// dialog; in the settings dialog, from its top left corner, the language tab and "English".
const LENGTH = (win) => ({ x: win.width - 108, y: 456 });
const CUTLIST_TAB = { x: 742, y: 21 };
const SETTINGS = { x: 1259, y: 21 };
const EXPORT_PDF = { x: 1063, y: 63 };
const SHEET = { left: 373, right: 1012, top: 154, bottom: 249 };
const PDF_SAVE = { x: 1015, y: 820 };
// The stock bars at the top of the preview's first page.
const PREVIEW_BARS = { left: 386, right: 808, top: 174, bottom: 240 };
// The save button's left edge, clear of the label: the accent once it is on, washed out while it is off.
const PDF_SAVE_FILL = { x: 991, y: 820 };
const LANGUAGE_TAB = { fromLeft: 24, fromTop: 237 };
const ENGLISH = { fromLeft: 421, fromTop: 97 };
// The design mode's tab, above its label, in English.
const DESIGN_TAB_EN = { x: 575, y: 11 };
// The File menu in English, its "Save As..." row and that row's "Ctrl+Shift+S", which shows
// only while the menu is open.
const FILE_MENU_EN = { x: 59, y: 21 };
const SAVE_AS_EN = { x: 95, y: 214 };
const SAVE_AS_KEYS_EN = { left: 160, right: 236, top: 206, bottom: 220 };
const isMenuKeyText = (p) => p[0] < 180 && Math.abs(p[0] - p[2]) < 20;
// The page's menus at the title bar's left.
const MENUS = { left: 30, right: 320, top: 8, bottom: 34 };

// The selection's red tint on the chosen part and the move manipulator's red arrow.
const isSelectionRed = (p) => p[0] > 150 && p[1] < 110 && p[2] < 110;

function pixels(shot, box) {
  const values = [];
  for (let py = box.top; py < box.bottom; py += 1)
    for (let px = box.left; px < box.right; px += 1) values.push(...shot.at(px, py));
  return Buffer.from(values);
}

/** Clicks a place until `check` holds on the screen: a press while the page is busy may go unheard. */
async function clickUntil(win, place, what, check, attempts = 4) {
  for (let attempt = 0; attempt < attempts; attempt += 1) {
    click(win, place.x, place.y);
    const done = await waitScreen(win, what, check, 8000).catch(() => false);
    if (done) return done;
  }
  throw new Error(`${what}: not after ${attempts} clicks`);
}

function pdfInfo(path) {
  const info = execFileSync('pdfinfo', [path], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]),
    size: /^Page size:\s+(.*)$/m.exec(info)?.[1],
    title: /^Title:\s+(.*)$/m.exec(info)?.[1]?.trim(),
  };
}

await scenario('a small design, its cut-list PDF and the switch to English', async () => {
  const { home, remove } = freshHome();
  const design = join(documents(home), 'Bench.brenv4');
  const run = startProgram(home);
  try {
    const win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));

    await addLumber(win);
    const field = LENGTH(win);
    const longRed = grab(win).count(viewBox(win), isSelectionRed);
    click(win, field.x, field.y);
    await waitScreen(
      win,
      'the length field to select its text for editing',
      (s) =>
        s.count(
          { left: field.x - 70, right: field.x + 70, top: field.y - 8, bottom: field.y + 8 },
          isSelectedText,
          1,
        ) > 10,
    );
    typeKeys(win, { type: '600' }, 'Return');
    await waitScreen(
      win,
      'the selected lumber drawn shorter',
      (s) => s.count(viewBox(win), isSelectionRed) < longRed * 0.7,
    );
    parkPointer(win);
    screenshot('host-journey-cutlist-1-length');

    await addLumber(win);
    parkPointer(win);
    screenshot('host-journey-cutlist-2-second-part');

    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    await answerSaveDialog(run, win, '名前を付けて保存', 'Bench');
    const saved = await waitDesign(design, 0, 'after the first save');
    assert.deepEqual(
      saved.design.objects.map((o) => [o.name, o.size.z]),
      [
        ['SPF 1x4材', 0.6],
        ['SPF 1x4材', 1.82],
      ],
      'the typed length and the second lumber are in the file',
    );

    // The cut-list mode: both lumbers laid out on their stock bars.
    const jaMenus = pixels(grab(win), MENUS);
    await clickUntil(
      win,
      CUTLIST_TAB,
      'the cut-list mode with its sheet',
      (s) => isAccent(s.at(CUTLIST_TAB.x, CUTLIST_TAB.y - 10)) && s.count(SHEET, isWood) > 500,
    );
    parkPointer(win);
    screenshot('host-journey-cutlist-3-sheet');

    click(win, EXPORT_PDF.x, EXPORT_PDF.y);
    // The page's PDF dialog turns its save button on once the preview is made.
    await waitScreen(
      win,
      'the PDF preview with the stock bars drawn, ready to save',
      (s) => isAccent(s.at(PDF_SAVE_FILL.x, PDF_SAVE_FILL.y)) && s.count(PREVIEW_BARS, isWood) > 100,
      90000,
    );
    screenshot('host-journey-cutlist-4-pdf-preview');
    const pdf = join(documents(home), 'cutlist.pdf');
    click(win, PDF_SAVE.x, PDF_SAVE.y);
    await answerSaveDialog(run, win, 'PDF を保存', 'cutlist.pdf');
    const info = await waitFor('the PDF on disk', () => {
      try {
        return pdfInfo(pdf);
      } catch {
        return null; // not there or still being written
      }
    });
    assert.deepEqual(info, { pages: 1, size: '595.28 x 841.89 pts (A4)', title: 'Bench' });
    await waitScreen(win, 'the PDF dialog to close', (s) => statusBar(s) === 'clear');
    parkPointer(win);
    screenshot('host-journey-cutlist-5-pdf-saved');

    // Settings, language, English.
    click(win, SETTINGS.x, SETTINGS.y);
    const box = await waitSteady(win, 'the settings dialog', (s) => dialogBox(s));
    click(win, box.left + LANGUAGE_TAB.fromLeft, box.top + LANGUAGE_TAB.fromTop);
    const english = { x: box.left + ENGLISH.fromLeft, y: box.top + ENGLISH.fromTop };
    await clickUntil(win, english, 'English chosen', (s) => isAccent(s.at(english.x, english.y)));
    parkPointer(win);
    screenshot('host-journey-cutlist-6-settings-english');
    typeKeys(win, 'Escape');
    // The status bar's middle shows an English hint's key cap now: not dimmed is what tells.
    await waitScreen(win, 'the settings dialog to close', (s) => statusBar(s) !== 'dimmed');
    assert.ok(!pixels(grab(win), MENUS).equals(jaMenus), 'the menus are drawn anew in the other language');
    screenshot('host-journey-cutlist-7-english');

    // Back in the design with Escape, then File > Save As...: the host's dialog takes its title
    // from the page, "Save as" now. Saving under a new name writes the same records.
    typeKeys(win, 'Escape');
    await waitScreen(win, 'the design mode again', (s) => isAccent(s.at(DESIGN_TAB_EN.x, DESIGN_TAB_EN.y)));
    await clickUntil(
      win,
      FILE_MENU_EN,
      'the File menu with its Save As row',
      (s) => s.count(SAVE_AS_KEYS_EN, isMenuKeyText, 1) > 10,
    );
    click(win, SAVE_AS_EN.x, SAVE_AS_EN.y);
    await waitFor('the dialog "Save as"', () => findDialog(run.child.pid, win.id, 'Save as'));
    screenshot('host-journey-cutlist-8-save-as');
    await answerSaveDialog(run, win, 'Save as', 'Bench-en');
    const again = await waitDesign(join(documents(home), 'Bench-en.brenv4'), 0, 'saved after the switch');
    assert.deepEqual(again.design.objects, saved.design.objects, 'the records');
    assert.deepEqual(again.design.layers, saved.design.layers, 'the folders');
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-cutlist-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
