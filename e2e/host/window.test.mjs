// Window "main": no decorations, 1400 x 900 at first, never below 1000 x 700; size, position and
// maximised state come back after a restart; a position off every screen comes back on screen.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  closeGracefully,
  freshHome,
  geometry,
  kill,
  launch,
  property,
  readJson,
  scenario,
  settle,
  startStub,
  writeJson,
  x,
} from './harness.mjs';

const SCREEN = { width: 1920, height: 1080 };

function assertUndecorated(id) {
  // Motif hints: flags with the decorations bit, and no decorations.
  const motif = property(id, '_MOTIF_WM_HINTS');
  const [flags, , decorations] = motif
    .split('=')[1]
    .split(',')
    .map((v) => Number(v.trim()));
  assert.ok(flags & 2, motif);
  assert.equal(decorations, 0, motif);
  assert.match(property(id, '_NET_FRAME_EXTENTS'), /= 0, 0, 0, 0/);
}

await scenario('window size, limits, decorations and kept state', async () => {
  const stub = await startStub();
  const { home, stateFile, remove } = freshHome();
  const runs = [];
  const start = async () => {
    const run = launch({ home, stub });
    runs.push(run);
    return { run, id: await run.window() };
  };
  try {
    // First start: the configured size, no title bar or frame, the minimum size declared.
    let { run, id } = await start();
    let g = await settle(id, (g) => g.width === 1400 && g.height === 900, '1400 x 900');
    assertUndecorated(id);
    assert.match(property(id, 'WM_NORMAL_HINTS'), /program specified minimum size: 1000 by 700/);

    // Cannot shrink below the minimum.
    x('xdotool', 'windowsize', id, '600', '400');
    await sleep(700);
    g = geometry(id);
    assert.ok(g.width >= 1000 && g.height >= 700, JSON.stringify(g));

    // Size and position come back.
    x('xdotool', 'windowsize', id, '1200', '800');
    x('xdotool', 'windowmove', id, '100', '120');
    await settle(id, (g) => g.width === 1200 && g.height === 800 && g.x === 100 && g.y === 120, 'moved');
    await sleep(600);
    assert.equal((await closeGracefully(run, id)).code, 0);
    const saved = readJson(stateFile);
    assert.deepEqual(
      { ...saved.main },
      { width: 1200, height: 800, x: 100, y: 120, maximized: false, visible: true, fullscreen: false },
    );
    assert.ok(!JSON.stringify(saved).includes('decorat'), 'decorations are never kept');

    ({ run, id } = await start());
    g = await settle(id, (g) => g.width === 1200 && g.height === 800, '1200 x 800 again');
    assert.deepEqual({ x: g.x, y: g.y }, { x: 100, y: 120 });
    assertUndecorated(id);

    // Maximised comes back, and un-maximising gives the kept size.
    x('wmctrl', '-i', '-r', id, '-b', 'add,maximized_vert,maximized_horz');
    await settle(id, (g) => g.width === SCREEN.width, 'maximised');
    await sleep(600);
    assert.equal((await closeGracefully(run, id)).code, 0);
    assert.equal(readJson(stateFile).main.maximized, true);

    ({ run, id } = await start());
    await settle(id, (g) => g.width === SCREEN.width && g.height === SCREEN.height, 'maximised again');
    assert.match(
      property(id, '_NET_WM_STATE'),
      /_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT/,
    );
    x('wmctrl', '-i', '-r', id, '-b', 'remove,maximized_vert,maximized_horz');
    await settle(id, (g) => g.width === 1200 && g.height === 800, 'restored size');
    await sleep(600);
    assert.equal((await closeGracefully(run, id)).code, 0);

    // A position on a screen that is gone opens on this one.
    writeJson(stateFile, {
      main: {
        width: 1400,
        height: 900,
        x: 5000,
        y: 4000,
        maximized: false,
        visible: true,
        fullscreen: false,
      },
    });
    ({ run, id } = await start());
    g = await settle(id, (g) => g.width === 1400, 'placed');
    assert.ok(
      g.x >= 0 && g.y >= 0 && g.x + g.width <= SCREEN.width && g.y + g.height <= SCREEN.height,
      JSON.stringify(g),
    );
    assert.equal((await closeGracefully(run, id)).code, 0);

    // Full screen comes back; decorations written into the file do not.
    writeJson(stateFile, {
      main: {
        width: 1300,
        height: 850,
        x: 40,
        y: 30,
        maximized: false,
        visible: true,
        fullscreen: true,
        decorated: true,
      },
    });
    ({ run, id } = await start());
    await settle(id, (g) => g.width === SCREEN.width && g.height === SCREEN.height, 'full screen');
    assert.match(property(id, '_NET_WM_STATE'), /_NET_WM_STATE_FULLSCREEN/);
    assertUndecorated(id);
    assert.equal((await closeGracefully(run, id)).code, 0);

    // A damaged state file is ignored.
    writeJson(stateFile, { main: 'garbage' });
    ({ run, id } = await start());
    await settle(id, (g) => g.width === 1400 && g.height === 900, 'configured size after a damaged file');
    assert.equal((await closeGracefully(run, id)).code, 0);
  } finally {
    for (const run of runs) await kill(run);
    stub.close();
    remove();
  }
});
