// The real frame with the menu dispatcher and keys reachable from the browser tests, and the
// backups tab over an in-page stand-in for the host (?backups).
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { autoSaveFileName, autoSaveKeyForPath } from '../../web/files/autoSave';
import { projectFingerprintText } from '../../web/files/documentRecord';
import { AppRoot } from '../../web/frame/AppRoot';
import { ConfirmDialogHost } from '../../web/frame/dialogs/confirmDialog';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { runMenuAction } from '../../web/frame/menuController';
import { BackupTab } from '../../web/frame/welcomeFileTabs';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { FakeHost } from '../../web/host/fakeHost';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useObjectStore } from '../../web/state/objectStore';
import { commitPendingEdits, registerPendingEditCommitter } from '../../web/state/pendingEdits';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
registerInterfaceFont();

const DATA = '/home/me/.local/share/brenvo';

/** A stand-in host whose autosave folder holds a few backups with drawn thumbnails. */
function backupHost(): FakeHost {
  const host = new FakeHost().install();
  host.answer('path.appDataDir', () => DATA);
  host.answer('fs.readDir', ({ path }) =>
    [...host.files.keys()]
      .filter((p) => p.startsWith(`${String(path)}/`))
      .map((p) => ({ name: p.split('/').pop()!, isDirectory: false, isFile: true, isSymlink: false })),
  );
  host.answer('fs.stat', ({ path }) => ({
    size: host.files.get(String(path))?.length ?? 0,
    isFile: true,
    isDirectory: false,
    mtime: null,
  }));
  host.answer('fs.remove', ({ path }) => {
    host.files.delete(String(path));
    return null;
  });
  const colours = ['#c8874a', '#5a8fd0', '#6cbf6c', '#d0604a'];
  const now = Date.UTC(2026, 11, 16, 9, 30);
  colours.forEach((colour, i) => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 128;
    const ctx = canvas.getContext('2d')!;
    ctx.fillStyle = '#f4f1ea';
    ctx.fillRect(0, 0, 128, 128);
    ctx.fillStyle = colour;
    ctx.fillRect(20 + i * 6, 40, 88 - i * 12, 50);
    const key = i === 3 ? 'unsaved' : autoSaveKeyForPath(`/home/me/Documents/brenvo-v4/design${i}.brenv4`);
    const design = JSON.parse(projectFingerprintText([])) as Record<string, unknown>;
    const text = JSON.stringify({
      ...design,
      thumbnail: canvas.toDataURL('image/png'),
      note: 'x'.repeat(i * 40000),
    });
    host.files.set(
      `${DATA}/autosave/${autoSaveFileName(key, now - i * 600_000)}`,
      new TextEncoder().encode(text),
    );
  });
  return host;
}

function BackupsPage() {
  return (
    <SnackbarProvider>
      <div
        className="m-4 h-[460px] w-[680px] rounded border border-border-input bg-bg-panel p-3"
        data-testid="backups-box"
      >
        <BackupTab onClose={() => document.body.setAttribute('data-welcome-closed', 'true')} />
      </div>
      <ConfirmDialogHost />
    </SnackbarProvider>
  );
}

let wheelEdit: { id: string; x: number } | null = null;

const api = {
  runMenuAction,
  stores: { useObjectStore, useEditorStore, useDialogStore, useHistoryStore, useSettingsStore },
  EditorViewport,
  /** Two identical lumbers at one place and a third elsewhere; answers their ids. */
  coincidentPair(): string[] {
    const lumber = (x: number) =>
      createLumber({
        position: { x, y: 0.045, z: 0 },
        size: { x: 0.089, y: 0.089, z: 0.9 },
      } as never) as ModelPlain;
    useObjectStore.getState().restoreSnapshot([lumber(0), lumber(0), lumber(0.4)], []);
    useHistoryStore.getState().clearHistory();
    useEditorStore.getState().setDirty(true);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  /** A wheel burst: the part moves at once, its step is committed only after the last notch. */
  startWheelBurst(id: string, x: number): void {
    const store = useObjectStore.getState();
    store.saveSnapshot();
    store.updateObject(id, { position: { x, y: 0.045, z: 0 } });
    wheelEdit = { id, x };
  },
  positions(): number[] {
    return useObjectStore.getState().objects.map((o) => o.position.x);
  },
  history(): number {
    return useHistoryStore.getState().undoStack.length;
  },
};

registerPendingEditCommitter(() => {
  if (!wheelEdit) return;
  wheelEdit = null;
  useObjectStore.getState().commitPendingSnapshot();
});

(window as unknown as { actionsPage: typeof api }).actionsPage = api;

const element = document.getElementById('root')!;
if (new URLSearchParams(location.search).has('backups')) {
  backupHost();
  createRoot(element).render(<BackupsPage />);
} else {
  useDialogStore.setState({ welcomeOpen: false });
  createRoot(element).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
document.body.setAttribute('data-ready', 'true');

// For the tests that share one page: commits what still waits, as a save or New would, so that
// the next test starts without a burst of the last one.
Object.assign(api, { commitPendingEdits });
