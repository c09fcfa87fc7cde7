// Test page served by the real host: drives every native operation through the page's own host
// wrappers and reports on the console ("[bridge] {...}"), which the host writes to its output.
// Steps that need the outside world (xclip, the window manager, dialogs) wait for a go file the
// test driver drops into the application data folder.
import { isDesktopShell } from '../../web/host/bridge';
import {
  dirname,
  exists,
  join,
  mkdir,
  readDir,
  readFile,
  readTextFile,
  remove,
  stat,
  writeFile,
  writeTextFile,
} from '../../web/host/fs';
import {
  checkForUpdate,
  copyRgbaToClipboard,
  getMatches,
  getVersion,
  imageFromRgba,
  openUrl,
  readClipboardText,
  setZoom,
  writeClipboardText,
} from '../../web/host/system';
import * as win from '../../web/host/window';
import {
  chooseFolder,
  openMeshBytes,
  openProjectDialog,
  readProjectByPath,
  saveProjectDialog,
} from '../../web/files/fileDialogs';
import { ensureUserDocumentsDir } from '../../web/files/documents';
import { i18n } from '../../web/i18n/index';
import { log, openInbox, sleep, waitGo } from './hostSteps';

async function attempt<T>(run: () => Promise<T>): Promise<{ ok: boolean; value?: T; error?: string }> {
  try {
    return { ok: true, value: await run() };
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

async function sha256(bytes: Uint8Array): Promise<string> {
  const copy = new Uint8Array(bytes);
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', copy));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function files(docs: string) {
  const folder = await join(docs, 'テスト フォルダ', '下の階層');
  await mkdir(folder, { recursive: true });
  const textPath = await join(folder, '設計 図面.brenv4');
  const text = '{"名前":"本棚","長さ":"1820mm ✓"}';
  await writeTextFile(textPath, text);
  const textBack = await readTextFile(textPath);

  const big = new Uint8Array(1024 * 1024 + 3);
  for (let i = 0; i < big.length; i += 1) big[i] = (i * 7 + 3) & 255;
  const binPath = await join(folder, 'バイナリ.bin');
  await writeFile(binPath, big);
  const binBack = await readFile(binPath);
  const info = await stat(binPath);
  const outside = await readFile(await join(docs, 'from-outside.bin'));
  const names = (await readDir(folder)).map((e) => e.name).sort();
  const removable = await join(folder, '消す.txt');
  await writeTextFile(removable, 'x');
  const existedBefore = await exists(removable);
  await remove(removable);
  log({
    step: 'files',
    textSame: textBack === text,
    binSame: binBack.length === big.length && binBack.every((b, i) => b === big[i]),
    size: info.size,
    mtime: info.mtime?.getTime() ?? null,
    outsideSha: await sha256(outside),
    outsideLength: outside.length,
    names,
    existedBefore,
    existsAfter: await exists(removable),
    missingRead: await attempt(() => readTextFile(removable)),
    binPath,
  });
}

async function refusals(docs: string, home: string) {
  const tries: Record<string, () => Promise<unknown>> = {
    outsideRead: () => readTextFile('/etc/hostname'),
    outsideWrite: () => writeFile(`${home}/outside/new.bin`, new Uint8Array([1])),
    dotDotEscape: () => readTextFile(`${docs}/../../outside/secret.txt`),
    linkEscapeRead: () => readTextFile(`${docs}/link/secret.txt`),
    linkEscapeWrite: () => writeTextFile(`${docs}/link/planted.txt`, 'x'),
    hostOwnFile: () => readTextFile(`${home}/.config/com.kaltor.brenvo.desktop/granted-paths.json`),
    webLink: () => openUrl('https://example.com/shelf?q=1'),
    mailLink: () => openUrl('mailto:someone@example.com'),
    fileLink: () => openUrl('file:///etc/passwd'),
    scriptLink: () => openUrl('javascript:alert(1)'),
    shareLink: () => openUrl('smb://host/share'),
    badPixels: () => imageFromRgba(new Uint8Array(10), 2, 2),
    zeroImage: () => imageFromRgba(new Uint8Array(0), 0, 5),
    hugeImage: () => imageFromRgba(new Uint8Array(4), 4_000_000_000, 4_000_000_000),
    ungrantedDecorations: () =>
      (
        window as unknown as {
          webkit: { messageHandlers: { brenvo: { postMessage(m: unknown): Promise<unknown> } } };
        }
      ).webkit.messageHandlers.brenvo.postMessage({ id: 1, cmd: 'window.setDecorations', args: {} }),
  };
  const results: Record<string, unknown> = {};
  for (const [name, run] of Object.entries(tries)) results[name] = await attempt(run);
  log({ step: 'refusals', results });
}

async function clipboard() {
  const text = 'クリップボード ✂ text';
  await writeClipboardText(text);
  const outside = await waitGo('clip-text');
  log({ step: 'clipboard-text', readBack: await readClipboardText(), expected: outside });

  const pixels = new Uint8Array([
    255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 255,
  ]);
  await copyRgbaToClipboard(pixels, 3, 2);
  log({ step: 'clipboard-image' });
  await waitGo('clip-image');
}

async function dialogs(docs: string) {
  const saveTitle = i18n.t('dialog.fileSaveAsTitle');
  log({ dialog: saveTitle, expect: 'save-new' });
  const first = await saveProjectDialog('名前');
  if (first) await writeTextFile(first, '{"first":true}');
  log({ dialog: saveTitle, expect: 'save-existing' });
  const second = await saveProjectDialog('名前');
  log({ dialog: i18n.t('dialog.fileOpenProjectTitle'), expect: 'open' });
  const opened = await openProjectDialog();
  log({ dialog: i18n.t('dialog.folderSelectTitle'), expect: 'cancel' });
  const folder = await chooseFolder();
  log({ dialog: i18n.t('dialog.fileOpen3dModelTitle'), expect: 'mesh' });
  const mesh = await openMeshBytes();
  const modelFolder = mesh ? await dirname(mesh.path) : '';
  const sidecar = mesh ? await mesh.sidecarResolver('../textures/chair.bin') : null;
  log({
    step: 'dialogs',
    first,
    second,
    opened,
    folder,
    docs,
    mesh: mesh ? { fileName: mesh.fileName, length: mesh.bytes.length } : null,
    sidecar: sidecar ? [...new Uint8Array(sidecar)] : null,
    sideWrite: await attempt(() => writeTextFile(`${modelFolder}/planted.txt`, 'x')),
    sideDeeper: await attempt(() => readTextFile(`${modelFolder}/sub/deep.txt`)),
  });
}

/** Polls until `check` holds or five seconds pass; answers whether it held. */
async function within5s(check: () => boolean | Promise<boolean>): Promise<boolean> {
  for (let i = 0; i < 50; i += 1) {
    if (await check()) return true;
    await sleep(100);
  }
  return check();
}

async function windowOps() {
  const before = { maximized: await win.isMaximized(), fullscreen: await win.isFullscreen() };
  const unmaximizedWidth = window.innerWidth;
  await win.toggleMaximize();
  const maximized = await within5s(() => win.isMaximized());
  await win.toggleMaximize();
  const restored = await within5s(async () => !(await win.isMaximized()));
  // The window manager reports the restore before the page has its old size back.
  await within5s(() => window.innerWidth === unmaximizedWidth);
  const width1 = window.innerWidth;
  await setZoom(1.25);
  await within5s(() => window.innerWidth !== width1);
  const width125 = window.innerWidth;
  await setZoom(1);
  const badZoom = await attempt(() => setZoom(-1));
  log({ step: 'window', before, maximized, restored, zoomRatio: width1 / width125, badZoom });
  await win.minimize();
  log({ step: 'minimized' });
  await waitGo('restored');
  log({ step: 'drag-ready' });
  const afterDrag = await waitGo('dragged');
  log({ step: 'drag', afterDrag, maximizedAfterDoubleClick: await win.isMaximized() });
  await waitGo('drag-done');
  await win.toggleMaximize();
}

async function closeRequests() {
  const seen: string[] = [];
  const stop = await win.onCloseRequested((event) => {
    event.preventDefault();
    seen.push('prevented');
    log({ step: 'close-prevented', count: seen.length });
  });
  await waitGo('close-from-manager');
  await win.close();
  await sleep(500);
  log({ step: 'close-prevented-twice', seen });
  await waitGo('allow-close');
  stop();
  await win.onCloseRequested(async () => {
    await sleep(200);
    log({ step: 'close-allowed' });
  });
  log({ step: 'close-armed' });
}

async function main(docs: string, home: string) {
  const matches = await getMatches();
  const fileArg = matches.args.file?.value ?? null;
  log({
    step: 'paths',
    desktop: isDesktopShell(),
    marker: (window as unknown as { __BRENVO_DESKTOP__?: boolean }).__BRENVO_DESKTOP__ === true,
    docs,
    version: await getVersion(),
    matches,
    fileArgText: fileArg ? ((await readProjectByPath(fileArg))?.text ?? null) : null,
  });
  await files(docs);
  await refusals(docs, home);
  await clipboard();
  await dialogs(docs);
  await windowOps();
  await closeRequests();
}

async function closeScenario(kind: string) {
  if (kind === 'hung') {
    await win.onCloseRequested(() => {
      log({ step: 'hanging' });
      const until = Date.now() + 60_000;
      while (Date.now() < until) {
        // stuck on purpose
      }
    });
  } else if (kind === 'busy') {
    await win.onCloseRequested(async () => {
      log({ step: 'busy-start' });
      await sleep(7000);
      log({ step: 'busy-done' });
    });
  }
  log({ step: 'close-armed' });
}

async function update() {
  for (;;) {
    const next = await waitGo('update');
    if (next === 'end') return;
    const checked = await attempt(() => checkForUpdate());
    const found = checked.value ?? null;
    const install = found ? await attempt(() => found.downloadAndInstall()) : null;
    log({
      step: 'update',
      mode: next,
      ok: checked.ok,
      error: checked.error,
      version: found?.version ?? null,
      currentVersion: found?.currentVersion ?? null,
      date: found?.date ?? null,
      body: found?.body ?? null,
      install,
    });
  }
}

async function run() {
  const scenario = new URLSearchParams(location.search).get('scenario') ?? 'main';
  await openInbox();
  const docs = (await ensureUserDocumentsDir()) ?? '';
  const home = (await join(docs, '..', '..')) ?? '';
  log({ step: 'loaded', scenario });
  if (scenario === 'main') await main(docs, home);
  else if (scenario === 'update') await update();
  else await closeScenario(scenario);
}

run().catch((error) => log({ step: 'failed', error: String(error?.message ?? error) }));
