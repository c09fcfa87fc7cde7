// The whole frame served by the real host, for the close request, auto-save and command-line
// scenarios. The driver sends commands through go files ("cmd"); the page reports its state and
// every question it shows on the console ("[bridge] {...}").
import { StrictMode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import '../../web/styles.css';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import {
  autoSaveFileName,
  autoSaveKeyForPath,
  listAutoSaves,
  writeAutoSave,
  readAutoSaveThumbnail,
} from '../../web/files/autoSave';
import { projectFingerprintText, serializeCurrentProject } from '../../web/files/documentRecord';
import { useRecentFilesStore } from '../../web/files/recentFilesStore';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { AppRoot } from '../../web/frame/AppRoot';
import { isCloseHandlerInstalled } from '../../web/frame/closeRequest';
import { runMenuAction } from '../../web/frame/menuController';
import { BackupTab } from '../../web/frame/welcomeFileTabs';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { i18n } from '../../web/i18n';
import { appDataDir, join, mkdir, writeTextFile } from '../../web/host/fs';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { registerPendingEditCommitter } from '../../web/state/pendingEdits';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { log, openInbox, sleep, waitGo } from './hostSteps';

let wheelWaiting = false;
registerPendingEditCommitter(() => {
  if (!wheelWaiting) return;
  wheelWaiting = false;
  useObjectStore.getState().commitPendingSnapshot();
});

let panelRoot: Root | null = null;

/** The welcome screen's backups tab over the frame, as the welcome dialog will hold it. */
function showPanel(): void {
  const box = document.createElement('div');
  box.style.cssText = 'position:fixed;left:40px;top:60px;width:680px;height:460px;z-index:50';
  box.className = 'rounded border border-border-input bg-bg-panel p-3';
  document.body.appendChild(box);
  panelRoot = createRoot(box);
  panelRoot.render(
    <BackupTab
      onClose={() => {
        panelRoot?.unmount();
        box.remove();
      }}
    />,
  );
}

function state() {
  return {
    dirty: useEditorStore.getState().isDirty,
    last: useDialogStore.getState().lastSavedPath,
    welcome: useDialogStore.getState().welcomeOpen,
    objects: useObjectStore.getState().objects.map((o) => o.id),
    autoSaving: useEditorStore.getState().isAutoSaving,
    recent: useRecentFilesStore.getState().list.map((e) => e.path),
    messages: [...document.querySelectorAll('[data-testid="snackbar.strip"] [data-severity]')].map((n) =>
      (n.textContent ?? '').trim(),
    ),
  };
}

function lumber(id: string, x: number): ModelPlain {
  return { ...createLumber({ id }), position: { x, y: 0.045, z: 0 } } as ModelPlain;
}

/** Every question the frame shows, as it appears. */
function watchQuestions(): void {
  let shown = '';
  new MutationObserver(() => {
    const dialog = document.querySelector('[role="dialog"]:not([data-testid="welcome.dialog"])');
    const text = dialog?.textContent ?? '';
    if (text === shown) return;
    shown = text;
    if (dialog) log({ step: 'question', text });
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
}

async function command(cmd: string): Promise<void> {
  const space = cmd.indexOf(' ');
  const name = space < 0 ? cmd : cmd.slice(0, space);
  const arg = space < 0 ? '' : cmd.slice(space + 1);
  const store = useObjectStore.getState();
  switch (name) {
    case 'dirty':
      store.addLumber();
      return;
    case 'wheel': {
      // The part moves at once; its step waits for the burst's last notch.
      useEditorStore.getState().setDirty(false);
      const id = store.objects[0]?.id ?? store.addLumber()!;
      useEditorStore.getState().setDirty(false);
      store.saveSnapshot();
      store.updateObject(id, { position: { x: 0.77, y: 0.045, z: 0 } });
      wheelWaiting = true;
      return;
    }
    case 'bind':
      useDialogStore.getState().setLastSavedPath(arg);
      return;
    case 'quit':
      void runMenuAction('menu_quit');
      return;
    case 'answer':
      document.querySelector<HTMLButtonElement>(`[data-testid="confirm.${arg}"]`)?.click();
      return;
    case 'autosave-every-minute':
      useSettingsStore.setState({ autoSaveEnabled: true, autoSaveIntervalMin: 1 });
      return;
    case 'backups': {
      const list = await listAutoSaves();
      const thumbnails = [];
      for (const item of list) thumbnails.push((await readAutoSaveThumbnail(item.path)).slice(0, 22));
      log({ step: 'backups', list, thumbnails });
      return;
    }
    case 'seed-backups': {
      // Older backups of this design, as earlier runs would have left them.
      const folder = await join(await appDataDir(), 'autosave');
      await mkdir(folder, { recursive: true });
      const key = autoSaveKeyForPath(useDialogStore.getState().lastSavedPath);
      const text = projectFingerprintText([]);
      for (let i = 1; i <= Number(arg); i++)
        await writeTextFile(await join(folder, autoSaveFileName(key, 1_600_000_000_000 + i * 60_000)), text);
      return;
    }
    case 'panel':
      showPanel();
      return;
    case 'panel-delete-first':
      document.querySelector<HTMLButtonElement>('[data-testid="welcome.backup.tile"] button')?.click();
      return;
    case 'panel-open-first':
      document.querySelector<HTMLElement>('[data-testid="welcome.backup.tile"]')?.click();
      return;
    case 'panel-state':
      log({
        step: 'panel',
        tiles: document.querySelectorAll('[data-testid="welcome.backup.tile"]').length,
        images: document.querySelectorAll('[data-testid="welcome.backup.tile"] img').length,
        usage: document.querySelector('[data-testid="welcome.backup.usage"]')?.textContent ?? '',
      });
      return;
    case 'write-design': {
      const { json } = serializeCurrentProject([modelFromPlain(lumber('cli-lumber', 0))!]);
      await writeTextFile(arg, json);
      return;
    }
    case 'noop':
      return;
    case 'menu':
      await runMenuAction(arg);
      return;
    case 'crypto':
      log({ step: 'crypto', secure: window.isSecureContext, subtle: typeof crypto.subtle?.encrypt === 'function' });
      return;
    case 'rotate': {
      // Backups of a large design one after another, each a little different, until killed.
      const parts = Array.from({ length: Number(arg) || 3000 }, (_, i) => lumber(`p${i}`, (i % 60) * 0.1));
      store.restoreSnapshot(parts, []);
      const objects = useObjectStore.getState().objects;
      let fingerprint: string | null = null;
      void (async () => {
        for (let round = 1; ; round++) {
          store.updateObject(objects[round % objects.length].id, { position: { x: round, y: 0.045, z: 0 } });
          const result = await writeAutoSave(
            useObjectStore.getState().objects,
            '/rotation/design.brenv4',
            Date.now(),
            5,
            500 * 1024 * 1024,
            fingerprint,
          );
          fingerprint = result.fingerprint;
          log({ step: 'rotated', round });
        }
      })();
      return;
    }
    case 'design':
      store.restoreSnapshot([lumber('a', 0), lumber('b', 0.3)], []);
      useEditorStore.getState().setDirty(true);
      return;
    default:
      log({ step: 'unknown command', cmd });
  }
}

async function run(): Promise<void> {
  await i18n.changeLanguage('en');
  await openInbox();
  while (!EditorViewport.getInstance().controls || !isCloseHandlerInstalled()) await sleep(100);
  // the command-line file task runs beside the others: give it a moment to land
  await sleep(500);
  watchQuestions();
  log({ step: 'loaded', ...state() });
  for (;;) {
    const cmd = await waitGo('cmd');
    await command(cmd.trim());
    await sleep(100);
    log({ step: 'done', cmd: cmd.trim(), ...state() });
  }
}

applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
run().catch((error) => log({ step: 'failed', error: error instanceof Error ? error.stack : String(error) }));
