// The whole frame with its viewport and the design-file flows. Served by the real host, it runs
// the flows step by step against the host's dialogs and files, reporting on the console
// ("[bridge] {...}") and waiting for go files in the application data folder for the steps that
// need the driver. In a plain browser it offers the flows to the browser tests instead.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { rootFolderName } from '../../web/files/documentRecord';
import { userDocumentsDir } from '../../web/files/documents';
import {
  applyLoadedProject,
  newDocument,
  openProject,
  readProjectContent,
  saveProject,
} from '../../web/files/projectFlows';
import { useRecentFilesStore } from '../../web/files/recentFilesStore';
import { restoreProjectCamera } from '../../web/files/viewportCamera';
import { AppRoot } from '../../web/frame/AppRoot';
import { notify } from '../../web/frame/dialogs/snackbar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { isDesktopShell } from '../../web/host/bridge';
import { i18n } from '../../web/i18n/index';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport, HOME_CAMERA_POSITION } from '../../web/viewport/EditorViewport';
import { log, openInbox, sleep, waitGo } from './hostSteps';

const round = (v: { x: number; y: number; z: number }) => ({
  x: Math.round(v.x * 1000) / 1000,
  y: Math.round(v.y * 1000) / 1000,
  z: Math.round(v.z * 1000) / 1000,
});

function state() {
  const viewport = EditorViewport.getInstance();
  return {
    last: useDialogStore.getState().lastSavedPath,
    dirty: useEditorStore.getState().isDirty,
    root: rootFolderName(),
    objects: useObjectStore.getState().objects.map((o) => o.id),
    recent: useRecentFilesStore
      .getState()
      .list.map((e) => ({ path: e.path, name: e.name, thumbnail: e.thumbnail?.slice(0, 11) ?? null })),
    camera: {
      position: round(viewport.camera.position),
      target: round(viewport.getCameraTarget()),
    },
    messages: [...document.querySelectorAll('[data-testid="snackbar.strip"] [data-severity]')].map((n) => ({
      severity: n.getAttribute('data-severity'),
      text: (n.textContent ?? '').trim(),
    })),
  };
}

/** Waits (at most ten seconds, the machine may be busy) until `check` holds. */
async function until(check: () => boolean): Promise<void> {
  const deadline = Date.now() + 10_000;
  while (!check() && Date.now() < deadline) await sleep(50);
}

const showing = (text: string) => () => state().messages.some((m) => m.text === text);

// What the menu's Save and Save As do around the flow: clear the dirty flag and say how it went.
async function menuSave(saveAs: boolean): Promise<void> {
  let message: string;
  try {
    const path = await saveProject(useObjectStore.getState().objects, undefined, saveAs);
    if (path === null) return;
    useEditorStore.getState().setDirty(false);
    message = i18n.t(saveAs ? 'notify.savedAs' : 'notify.saved');
    notify(message, { severity: 'success' });
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    message = i18n.t('notify.saveFailed', { reason });
    notify(message, { severity: 'error', duration: 0 });
  }
  await until(showing(message));
}

async function menuOpen(): Promise<void> {
  try {
    const loaded = await openProject();
    if (loaded) applyLoadedProject(loaded);
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.fileOpenFailedReason', { reason }), { severity: 'error', duration: 0 });
  }
}

function dismissMessages(): void {
  for (const button of document.querySelectorAll<HTMLButtonElement>('[data-testid="snackbar.strip"] button'))
    button.click();
}

async function viewportReady(): Promise<void> {
  while (!EditorViewport.getInstance().controls) await sleep(100);
}

const SAVED_VIEW = { position: { x: 1.2, y: 0.9, z: -1.6 }, target: { x: 0.1, y: 0.3, z: 0.2 } };

async function run(): Promise<void> {
  await openInbox();
  await viewportReady();
  log({ step: 'loaded', docs: await userDocumentsDir(), language: i18n.language });

  const leg = { ...createLumber({ id: 'leg' }), position: { x: 0, y: 0.045, z: 0 } };
  const top = { ...createBoard({ id: 'top' }), position: { x: 0.3, y: 0.4, z: 0 } };
  useObjectStore.getState().restoreSnapshot([leg, top] as ModelPlain[], []);
  restoreProjectCamera(SAVED_VIEW);
  useEditorStore.getState().setDirty(true);
  await sleep(300);
  const saveTitle = i18n.t('dialog.fileSaveAsTitle');

  log({ expect: 'save-untitled', dialog: saveTitle, before: state() });
  await menuSave(false);
  log({ step: 'saved-untitled', ...state() });
  await waitGo('save-again');
  dismissMessages();

  useObjectStore.getState().addLumber();
  log({ step: 'changed', ...state() });
  await menuSave(false);
  log({ step: 'saved-again', ...state() });
  await waitGo('save-as');
  dismissMessages();

  log({ expect: 'save-as', dialog: saveTitle });
  await menuSave(true);
  log({ step: 'saved-as', ...state() });
  await waitGo('save-fails');
  dismissMessages();

  useObjectStore.getState().addLumber();
  const before = state();
  await menuSave(false);
  log({ step: 'save-failed', before, after: state() });
  await waitGo('new');
  dismissMessages();

  newDocument();
  await until(() => EditorViewport.getInstance().camera.position.distanceTo(HOME_CAMERA_POSITION) < 1e-6);
  log({ step: 'new', ...state() });
  await waitGo('open');

  log({ expect: 'open', dialog: i18n.t('dialog.fileOpenProjectTitle') });
  await menuOpen();
  await sleep(300);
  log({ step: 'opened', ...state() });
}

const browserApi = {
  ready: viewportReady,
  /** Opens a design file's text as the open flow does after reading it. */
  async open(text: string, fileName: string): Promise<void> {
    applyLoadedProject(await readProjectContent(text, fileName));
  },
  newDocument,
  state,
  /** The objects whose meshes hang in the drawn scene. */
  drawnIds: () =>
    useObjectStore
      .getState()
      .objects.filter((o) => EditorViewport.getInstance().getMesh(o.id)?.parent)
      .map((o) => o.id),
};

declare global {
  interface Window {
    filesHost: typeof browserApi;
  }
}

applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
if (isDesktopShell()) {
  run().catch((error) =>
    log({ step: 'failed', error: error instanceof Error ? error.stack : String(error) }),
  );
} else {
  window.filesHost = browserApi;
}
