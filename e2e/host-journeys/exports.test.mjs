// The exports of a small design in the shipped program, each through the program's own menus
// and the native save dialog, each file read back by another program: the STL by admesh, the
// laser outline as SVG drawn by rsvg-convert and as DXF read by ezdxf, and a short turntable
// video by ffprobe.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario, waitFor } from '../host/harness.mjs';
import {
  FILE_ROWS,
  FILE_SUBMENUS,
  PLACES,
  addLumber,
  addStandard,
  answerSaveDialog,
  click,
  closeWelcome,
  dialogBox,
  documents,
  fileMenuRow,
  isAccent,
  isManipulatorGreen,
  isSelectedText,
  isWood,
  mainWindow,
  parkPointer,
  screenshot,
  startProgram,
  statusBar,
  typeField,
  typeKeys,
  viewBox,
  waitDesign,
  waitScreen,
  waitSteady,
  waitWelcome,
} from './journey-harness.mjs';

const SAVE_DIALOG = '名前を付けて保存';
const SHOTS = join(process.cwd(), 'test-results', 'screenshots');

// Fixed places at the first start's window size (1400 x 900): the standard panel's board
// category and its "シナベニヤ" group, the properties panel's width and length fields, the
// cut-list mode's tab and its first stock sheet, and the design mode's tab.
const BOARD_CATEGORY = { x: 122, y: 185 };
const PLYWOOD_ROW = { x: 59, y: 395 };
const WIDTH = (win) => ({ x: win.width - 108, y: 403 });
const LENGTH = (win) => ({ x: win.width - 108, y: 456 });
const CUTLIST_TAB = { x: 742, y: 21 };
const DESIGN_TAB = { x: 540, y: 11 };
const SHEET = { left: 373, right: 1012, top: 154, bottom: 600 };
// In the dialogs, from their corners: the STL dialog's "保存...", the laser dialog's preview, its
// DXF choice (its left edge, clear of the label) and "出力"; in the video dialog the left edges
// of "6秒", "30 fps" and "小", the custom length, and "録画を開始".
const STL_SAVE = { fromRight: 44, fromBottom: 22 };
const LASER_PREVIEW = { fromLeft: 184, toLeft: 823, fromTop: 76, toTop: 396 };
const LASER_DXF = { fromLeft: 526, fromTop: 444 };
const LASER_EXPORT = { fromRight: 40, fromBottom: 22 };
const VIDEO_SIX_SECONDS = { fromLeft: 57, fromTop: 185 };
const VIDEO_30_FPS = { fromLeft: 18, fromTop: 262 };
const VIDEO_SMALL = { fromLeft: 81, fromTop: 415 };
const VIDEO_CUSTOM_LENGTH = { fromLeft: 227, fromTop: 185 };
const VIDEO_START = { fromRight: 59, fromBottom: 22 };

const isOutlineRed = (p) => p[0] > 200 && p[1] < 90 && p[2] < 90;

const fromCorner = (box, place) => ({
  x: place.fromLeft !== undefined ? box.left + place.fromLeft : box.right - place.fromRight,
  y: place.fromTop !== undefined ? box.top + place.fromTop : box.bottom - place.fromBottom,
});

/** Waits until `file` exists and its size has stood still for a moment: the host writes it whole. */
async function waitFile(file, what) {
  let last = -1;
  await waitFor(
    what,
    () => {
      if (!existsSync(file)) return false;
      const size = statSync(file).size;
      const steady = size > 0 && size === last;
      last = size;
      return steady;
    },
    30000,
  ).catch((error) => {
    throw new Error(`${error.message}; the folder holds ${JSON.stringify(readdirSync(dirname(file)))}`);
  });
}

/** A page dialog standing still in place, once it shows. */
const waitPageDialog = (win, what, timeoutMs) => waitSteady(win, what, (s) => dialogBox(s), timeoutMs);

/** What admesh says of an STL: facets, separate parts, volume and bounds. */
function admesh(file) {
  const text = execFileSync('admesh', [file], { encoding: 'utf8' });
  const number = (label) => Number(new RegExp(`${label}\\s*:\\s*(-?[\\d.]+)`).exec(text)?.[1]);
  // float coordinates, to the micrometre (and no negative zero)
  const micrometres = (v) => Math.round(v * 1000) / 1000 + 0;
  const bounds = (axis) => [
    micrometres(Number(new RegExp(`Min ${axis} = \\s*(-?[\\d.]+)`).exec(text)?.[1])),
    micrometres(Number(new RegExp(`Max ${axis} = \\s*(-?[\\d.]+)`).exec(text)?.[1])),
  ];
  return {
    type: /File type\s*:\s*(.*)/.exec(text)?.[1].trim(),
    facets: number('Number of facets'),
    parts: number('Number of parts'),
    volume: number('Volume'),
    bounds: { x: bounds('X'), y: bounds('Y'), z: bounds('Z') },
    disconnected: number('Total disconnected facets'),
  };
}

/** The outline's extent in millimetres from a list of [x, y] points. */
function extent(points) {
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const round = (v) => Math.round(v * 1000) / 1000;
  return {
    width: round(Math.max(...xs) - Math.min(...xs)),
    height: round(Math.max(...ys) - Math.min(...ys)),
  };
}

function ffprobe(file) {
  const out = JSON.parse(
    execFileSync(
      'ffprobe',
      ['-v', 'error', '-count_frames', '-show_entries',
        'stream=codec_name,width,height,nb_read_frames:format=duration', '-of', 'json', file],
      { encoding: 'utf8' },
    ),
  );
  const video = out.streams.find((s) => s.width);
  return {
    codec: video.codec_name,
    width: video.width,
    height: video.height,
    frames: Number(video.nb_read_frames),
    duration: Number(out.format.duration),
  };
}

/** How many pixels of a PNG (read by ImageMagick) pass `test`. */
function countPng(file, test) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' })
    .split(' ')
    .map(Number);
  const rgb = execFileSync('convert', [file, '-background', 'white', '-flatten', '-depth', '8', 'rgb:-'], {
    maxBuffer: 1 << 26,
  });
  let n = 0;
  for (let i = 0; i < width * height * 3; i += 3) if (test([rgb[i], rgb[i + 1], rgb[i + 2]])) n += 1;
  return n;
}

/** Opens the laser dialog from the File menu and waits until its preview draws the part's outline. */
async function openLaserDialog(win) {
  await fileMenuRow(win, FILE_SUBMENUS.export, FILE_ROWS.laser);
  const box = await waitPageDialog(win, 'the laser export dialog');
  const preview = {
    left: box.left + LASER_PREVIEW.fromLeft,
    right: box.left + LASER_PREVIEW.toLeft,
    top: box.top + LASER_PREVIEW.fromTop,
    bottom: box.top + LASER_PREVIEW.toTop,
  };
  await waitScreen(win, "the board's outline in the laser preview", (s) => s.count(preview, isOutlineRed) > 100);
  return box;
}

await scenario('STL, laser outline and turntable video saved through the menus and read back', async () => {
  const { home, remove } = freshHome();
  const docs = documents(home);
  const run = startProgram(home);
  try {
    const win = await mainWindow(run);
    await closeWelcome(win, await waitWelcome(win));

    // A lumber, and beside it a 300 x 400 mm plywood board made from the panel's first size.
    await addLumber(win);
    await addStandard(win, PLYWOOD_ROW, BOARD_CATEGORY);
    await typeField(win, WIDTH(win), '300');
    await typeField(win, LENGTH(win), '400');
    await typeField(win, PLACES.positionX(win), '300');
    // With nothing selected the exports take the whole design.
    click(win, PLACES.emptyFloor.x, PLACES.emptyFloor.y);
    await waitScreen(win, 'the selection to clear', (s) => s.count(viewBox(win), isManipulatorGreen) === 0);
    parkPointer(win);
    screenshot('host-journey-exports-1-parts');

    click(win, PLACES.saveButton.x, PLACES.saveButton.y);
    await answerSaveDialog(run, win, SAVE_DIALOG, 'Bench');
    await waitDesign(join(docs, 'Bench.brenv4'), 0, 'Bench.brenv4');

    // STL: the dialog's defaults (the whole scene, binary, Z up, millimetres); the save dialog's
    // offered name follows the design's.
    await fileMenuRow(win, FILE_SUBMENUS.export, FILE_ROWS.stl);
    const stlBox = await waitPageDialog(win, 'the STL export dialog');
    screenshot('host-journey-exports-2-stl-dialog');
    const stlSave = fromCorner(stlBox, STL_SAVE);
    click(win, stlSave.x, stlSave.y);
    await answerSaveDialog(run, win, SAVE_DIALOG);
    const stl = join(docs, 'Bench.stl');
    await waitFile(stl, 'Bench.stl on disk');
    await waitScreen(win, 'the STL dialog to close', (s) => statusBar(s) === 'clear');
    const mesh = admesh(stl);
    assert.deepEqual({ ...mesh, volume: Math.round(mesh.volume) }, {
      type: 'Binary STL file',
      // two closed boxes of twelve facets, apart from each other
      facets: 24,
      parts: 2,
      volume: 89 * 19 * 1820 + 300 * 4 * 400,
      bounds: { x: [-44.5, 450], y: [-910, 910], z: [0, 19] },
      disconnected: 0,
    });

    // The laser outline: the board's sheet is laid out by the cut-list mode.
    click(win, CUTLIST_TAB.x, CUTLIST_TAB.y);
    await waitScreen(
      win,
      'the cut-list mode with both parts on their stock',
      (s) => isAccent(s.at(CUTLIST_TAB.x, CUTLIST_TAB.y - 10)) && s.count(SHEET, isWood) > 500,
      60000,
    );
    parkPointer(win);
    screenshot('host-journey-exports-3-cutlist');

    let laserBox = await openLaserDialog(win);
    screenshot('host-journey-exports-4-laser-dialog');
    let exportButton = fromCorner(laserBox, LASER_EXPORT);
    click(win, exportButton.x, exportButton.y);
    await answerSaveDialog(run, win, SAVE_DIALOG);
    const svg = join(docs, 'Bench_ シナベニヤ.svg');
    await waitFile(svg, 'the SVG on disk');
    await waitScreen(win, 'the laser dialog to close', (s) => statusBar(s) === 'clear');
    const svgText = readFileSync(svg, 'utf8');
    // The sheet at its full size, and one outline: the board, grown by half the kerf all round.
    assert.match(svgText, /<svg [^>]*width="1820mm" height="910mm"/);
    const polygons = [...svgText.matchAll(/<polygon points="([^"]+)"/g)];
    assert.equal(polygons.length, 1, 'one outline');
    const svgPoints = polygons[0][1].trim().split(/\s+/).map((pair) => pair.split(',').map(Number));
    assert.deepEqual(extent(svgPoints), { width: 400.15, height: 300.15 });
    mkdirSync(SHOTS, { recursive: true });
    const svgPicture = join(SHOTS, 'host-journey-exports-5-laser-svg.png');
    // The cutter's hairline (0.1 mm) drawn 4 mm wide, so that a picture of the sheet shows it.
    const wide = join(home, 'wide-outline.css');
    writeFileSync(wide, 'polygon { stroke-width: 4 }\n');
    execFileSync('rsvg-convert', ['-w', '910', '-b', 'white', '-s', wide, '-o', svgPicture, svg]);
    const drawn = countPng(svgPicture, isOutlineRed);
    assert.ok(drawn > 300, `rsvg-convert draws the outline (${drawn} red pixels)`);

    laserBox = await openLaserDialog(win);
    const dxfChoice = fromCorner(laserBox, LASER_DXF);
    click(win, dxfChoice.x, dxfChoice.y);
    // away from the button, whose hover shade is not the accent
    parkPointer(win);
    await waitScreen(win, 'DXF chosen', (s) => isAccent(s.at(dxfChoice.x, dxfChoice.y)));
    screenshot('host-journey-exports-6-laser-dxf');
    exportButton = fromCorner(laserBox, LASER_EXPORT);
    click(win, exportButton.x, exportButton.y);
    await answerSaveDialog(run, win, SAVE_DIALOG);
    const dxf = join(docs, 'Bench_ シナベニヤ.dxf');
    await waitFile(dxf, 'the DXF on disk');
    await waitScreen(win, 'the laser dialog to close', (s) => statusBar(s) === 'clear');
    // Debian's own interpreter, which holds python3-ezdxf.
    const read = JSON.parse(
      execFileSync('/usr/bin/python3', [resolve(import.meta.dirname, '..', 'exports', 'readDxf.py'), dxf], {
        encoding: 'utf8',
      }),
    );
    assert.equal(read.insunits, 4, 'millimetres');
    assert.deepEqual(
      read.entities.map((e) => [e.type, e.layer, e.closed]),
      [['LWPOLYLINE', 'CUT', true]],
    );
    assert.deepEqual(extent(read.entities[0].points), { width: 400.15, height: 300.15 });
    assert.deepEqual(read.entities[0].points, svgPoints, 'the DXF outline is the SVG one');

    // A one-second turntable at 30 frames a second and the small size, from the design mode.
    click(win, DESIGN_TAB.x, DESIGN_TAB.y + 10);
    parkPointer(win);
    await waitScreen(win, 'the design mode', (s) => isAccent(s.at(DESIGN_TAB.x, DESIGN_TAB.y)));
    await fileMenuRow(win, FILE_SUBMENUS.export, FILE_ROWS.video);
    const videoBox = await waitPageDialog(win, 'the video export dialog');
    for (const [place, what] of [
      [VIDEO_30_FPS, '30 fps chosen'],
      [VIDEO_SMALL, 'the small size chosen'],
    ]) {
      const at = fromCorner(videoBox, place);
      click(win, at.x, at.y);
      parkPointer(win);
      await waitScreen(win, what, (s) => isAccent(s.at(at.x, at.y)));
    }
    const custom = fromCorner(videoBox, VIDEO_CUSTOM_LENGTH);
    click(win, custom.x, custom.y);
    const around = { left: custom.x - 30, right: custom.x + 30, top: custom.y - 8, bottom: custom.y + 8 };
    await waitScreen(win, 'the custom length to select its text', (s) => s.count(around, isSelectedText, 1) > 10);
    const six = fromCorner(videoBox, VIDEO_SIX_SECONDS);
    typeKeys(win, { type: '1' }, 'Return');
    await waitScreen(win, 'the custom length chosen over 6 s', (s) => !isAccent(s.at(six.x, six.y)));
    parkPointer(win);
    screenshot('host-journey-exports-7-video-dialog');
    const start = fromCorner(videoBox, VIDEO_START);
    const recording = Date.now();
    click(win, start.x, start.y);
    // The save dialog comes once every frame is made.
    await answerSaveDialog(run, win, SAVE_DIALOG, undefined, 120000);
    console.log(`# the turntable took ${((Date.now() - recording) / 1000).toFixed(1)} s to record`);
    const video = join(docs, 'Bench.mp4');
    await waitFile(video, 'Bench.mp4 on disk');
    await waitScreen(win, 'the video dialog to close', (s) => statusBar(s) === 'clear');
    parkPointer(win);
    screenshot('host-journey-exports-8-video-saved');
    const probed = ffprobe(video);
    assert.deepEqual({ ...probed, duration: Math.round(probed.duration * 100) / 100 }, {
      codec: 'h264',
      width: 640,
      height: 360,
      frames: 30,
      duration: 1,
    });
    const frame = join(SHOTS, 'host-journey-exports-9-video-frame.png');
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-ss', '0.5', '-i', video, '-frames:v', '1', frame]);
    const wood = countPng(frame, isWood);
    assert.ok(wood > 200, `the parts in the middle frame (${wood} wood pixels)`);
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-exports-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
