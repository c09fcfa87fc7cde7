// @vitest-environment happy-dom
import {
  act,
  cleanup,
  fireEvent,
  getDefaultNormalizer,
  render,
  screen,
  waitFor,
  within,
} from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createExtrude, createLumber } from '../document/records';
import { useRecentFilesStore } from '../files/recentFilesStore';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { registerDragProbe, registerPendingEditCommitter } from '../state/pendingEdits';
import { useSettingsStore } from '../state/settingsStore';
import { resetEditorState } from '../state/testing';
import { ConfirmDialogHost } from './dialogs/confirmDialog';
import { SnackbarProvider } from './dialogs/snackbar';
import { MenuActionId } from './menuActionIds';
import { isMenuActionRegistered, registerMenuAction, runMenuAction } from './menuController';
import { runOverlapCheck } from './overlapCheck';
import {
  confirmSaveIfDirty,
  openFromMenu,
  openProjectFromPath,
  saveFromMenu,
  type UnsavedReason,
} from './saveFlows';

const DOCS = '/home/me/Documents/brenvo-v4';
let host: FakeHost | null = null;
const dialogPaths: (string | null)[] = [];
const store = () => useObjectStore.getState();
const editor = () => useEditorStore.getState();

function desktop(): FakeHost {
  host = new FakeHost().install();
  host.answer('dialog.save', () => dialogPaths.shift() ?? null);
  host.answer('dialog.open', () => dialogPaths.shift() ?? null);
  return host;
}

beforeEach(async () => {
  resetEditorState();
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ sfxEnabled: false });
  dialogPaths.length = 0;
  render(
    <SnackbarProvider>
      <ConfirmDialogHost />
    </SnackbarProvider>,
  );
});
afterEach(() => {
  cleanup();
  host?.uninstall();
  host = null;
  resetEditorState();
  vi.restoreAllMocks();
});

async function answer(label: string): Promise<void> {
  const dialog = await screen.findByRole('dialog');
  fireEvent.click(within(dialog).getByRole('button', { name: label }));
}

const noDialog = () => expect(screen.queryByRole('dialog')).toBeNull();
const shown = (text: string) =>
  screen.findByText(text, { normalizer: getDefaultNormalizer({ collapseWhitespace: false }) });

/** Two lumbers at the same place; the second one grouped with a third part elsewhere. */
function coincidentPair(): string[] {
  const a = store().addObject('lumber')!;
  const b = store().addObject('lumber')!;
  const c = store().addObject('board')!;
  store().updateObject(b, { position: { x: 0, y: 0, z: 0 }, groupId: 7 });
  store().updateObject(a, { position: { x: 0, y: 0, z: 0 } });
  store().updateObject(c, { groupId: 7 });
  return [a, b, c];
}

describe('the action table', () => {
  it('defines all 35 ids, each once', () => {
    const ids = Object.values(MenuActionId);
    expect(ids).toHaveLength(35);
    for (const id of ids) expect(isMenuActionRegistered(id)).toBe(true);
    expect(() => registerMenuAction(MenuActionId.Save, () => undefined)).toThrow(/registered twice/);
  });

  it('an unknown id only warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    store().addObject('lumber');
    const before = JSON.stringify(store().objects.map((o) => o.toPlain()));
    await runMenuAction('menu_fly');
    expect(warn).toHaveBeenCalledWith('[menuController] unknown action id:', 'menu_fly');
    expect(JSON.stringify(store().objects.map((o) => o.toPlain()))).toBe(before);
    noDialog();
  });

  it.each([
    [MenuActionId.ExportStl, 'stlExportOpen'],
    [MenuActionId.ExportMp4, 'mp4ExportOpen'],
    [MenuActionId.ExportLaser, 'laserExportOpen'],
    [MenuActionId.OpenSettings, 'settingsOpen'],
    [MenuActionId.OpenShortcuts, 'shortcutsOpen'],
    [MenuActionId.OpenDeflection, 'deflectionOpen'],
    [MenuActionId.About, 'aboutOpen'],
    [MenuActionId.OpenWelcome, 'welcomeOpen'],
  ] as const)('%s opens its dialog (%s)', async (id, flag) => {
    useDialogStore.setState({ welcomeOpen: false });
    await runMenuAction(id);
    expect(useDialogStore.getState()[flag]).toBe(true);
    if (id === MenuActionId.OpenSettings) expect(useDialogStore.getState().pendingSettingsTab).toBeNull();
  });

  it('undo and redo go through the viewport; select all selects', async () => {
    const id = store().addObject('lumber')!;
    await runMenuAction(MenuActionId.Undo);
    expect(store().objects).toHaveLength(0);
    await runMenuAction(MenuActionId.Redo);
    expect(store().objects.map((o) => o.id)).toEqual([id]);
    await runMenuAction(MenuActionId.SelectAll);
    expect(editor().selectedObjectIds).toEqual([id]);
  });

  it('undo first commits a waiting edit, then takes it back whole; nothing happens mid-drag', async () => {
    const id = store().addObject('lumber')!;
    let waiting = true;
    const unregister = registerPendingEditCommitter(() => {
      if (!waiting) return;
      waiting = false;
      store().saveSnapshot();
      store().updateObject(id, { position: { x: 2, y: 0, z: 0 } });
      store().commitPendingSnapshot();
    });
    let dragging = true;
    const unprobe = registerDragProbe(() => dragging);
    await runMenuAction(MenuActionId.Undo);
    expect(waiting).toBe(true);
    expect(store().objects).toHaveLength(1);
    dragging = false;
    await runMenuAction(MenuActionId.Undo);
    expect(waiting).toBe(false);
    expect(store().objects[0].position.x).toBe(0);
    unregister();
    unprobe();
  });

  it('group and ungroup act on the selection', async () => {
    const ids = [store().addObject('lumber')!, store().addObject('board')!];
    editor().selectObjects(ids);
    await runMenuAction(MenuActionId.Group);
    const [g1, g2] = store().objects.map((o) => o.groupId);
    expect(g1).not.toBe(0);
    expect(g2).toBe(g1);
    await runMenuAction(MenuActionId.Ungroup);
    expect(store().objects.map((o) => o.groupId)).toEqual([0, 0]);
  });

  it('hide selected is one step that clears the selection; without one it warns', async () => {
    await runMenuAction(MenuActionId.HideSelected);
    await shown('Nothing selected');
    const [a, b] = [store().addObject('lumber')!, store().addObject('board')!];
    editor().selectObjects([a, b]);
    const steps = useHistoryStore.getState().undoStack.length;
    editor().setDirty(false);
    await runMenuAction(MenuActionId.HideSelected);
    expect(store().objects.map((o) => o.visible)).toEqual([false, false]);
    expect(editor().selectedObjectIds).toEqual([]);
    expect(useHistoryStore.getState().undoStack.length).toBe(steps + 1);
    expect(editor().isDirty).toBe(true);
  });

  it('show all leaves hidden folders alone and counts the objects it showed', async () => {
    const folder = useLayerStore.getState().addLayer('f').id;
    useLayerStore.getState().updateLayer(folder, { visible: false });
    await runMenuAction(MenuActionId.ShowAll);
    await shown('No hidden objects');
    const a = store().addObject('lumber')!;
    store().updateObject(a, { visible: false });
    await runMenuAction(MenuActionId.ShowAll);
    await shown('Showed 1');
    expect(store().objects[0].visible).toBe(true);
    expect(useLayerStore.getState().layers.find((l) => l.id === folder)?.visible).toBe(false);
  });

  it('a failing action is logged, not thrown', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    useDialogStore.setState({
      openAbout: () => {
        throw new Error('boom');
      },
    });
    await expect(runMenuAction(MenuActionId.About)).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith('[menuController] menu_about failed', expect.any(Error));
  });
});

describe('new and open with unsaved changes', () => {
  it.each([
    { label: 'Cancel', kept: true },
    { label: "Don't save", kept: false },
  ])('New when dirty: $label', async ({ label, kept }) => {
    store().addObject('lumber');
    const done = runMenuAction(MenuActionId.New);
    await shown('The current project has unsaved changes.\nSave before creating a new project?');
    await answer(label);
    await done;
    expect(store().objects.length).toBe(kept ? 1 : 0);
    expect(editor().isDirty).toBe(kept);
  });

  it('New when dirty: Escape keeps the document', async () => {
    store().addObject('lumber');
    const done = runMenuAction(MenuActionId.New);
    await screen.findByRole('dialog');
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await done;
    expect(store().objects).toHaveLength(1);
  });

  it('New on a clean document asks nothing', async () => {
    store().addObject('lumber');
    editor().setDirty(false);
    await runMenuAction(MenuActionId.New);
    expect(store().objects).toHaveLength(0);
    noDialog();
  });
});

describe('confirmSaveIfDirty', () => {
  it.each<{ reason: UnsavedReason; message: string }>([
    { reason: 'close', message: 'The current project has unsaved changes.\nSave before closing?' },
    {
      reason: 'new',
      message: 'The current project has unsaved changes.\nSave before creating a new project?',
    },
    {
      reason: 'open',
      message: 'The current project has unsaved changes.\nSave before opening another project?',
    },
  ])('asks with the text for $reason', async ({ reason, message }) => {
    store().addObject('lumber');
    const answered = confirmSaveIfDirty(reason);
    await shown(message);
    await answer('Cancel');
    expect(await answered).toBe(false);
  });

  it.each([
    { name: 'saved', path: `${DOCS}/a.brenv4`, write: true, go: true, dirty: false },
    { name: 'save dialog cancelled', path: null, write: true, go: false, dirty: true },
    { name: 'write failed', path: `${DOCS}/a.brenv4`, write: false, go: false, dirty: true },
  ])('Save in the host: $name', async ({ path, write, go, dirty }) => {
    const fake = desktop();
    useSettingsStore.setState({ overlapCheckOnSave: false });
    if (!write)
      fake.answer('fs.writeTextFile', () => {
        throw new Error('disk full');
      });
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    dialogPaths.push(path);
    store().addObject('lumber');
    const answered = confirmSaveIfDirty('close');
    await answer('Save');
    expect(await answered).toBe(go);
    expect(editor().isDirty).toBe(dirty);
    if (!write) {
      await shown('Save failed');
      expect(error).toHaveBeenCalledWith('saveProject failed', expect.any(Error));
    }
    if (go) expect(fake.files.has(path!)).toBe(true);
  });

  it('commits a waiting edit before it reads the dirty flag', async () => {
    const id = store().addObject('lumber')!;
    editor().setDirty(false);
    store().saveSnapshot();
    store().updateObject(id, { position: { x: 1, y: 0, z: 0 } });
    const unregister = registerPendingEditCommitter(() => undefined);
    const answered = confirmSaveIfDirty('close');
    await answer('Cancel');
    expect(await answered).toBe(false);
    unregister();
  });

  it('a clean document answers true at once', async () => {
    expect(await confirmSaveIfDirty('open')).toBe(true);
    noDialog();
  });
});

describe('saveFromMenu', () => {
  it('in a plain browser always ends saved, with the download', async () => {
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
    store().addObject('lumber');
    expect(await saveFromMenu(false)).toBe('saved');
    expect(click).toHaveBeenCalled();
    expect(editor().isDirty).toBe(false);
    await shown('Saved');
  });

  it('Save As cancelled answers cancelled, keeps the dirty flag and shows nothing', async () => {
    desktop();
    dialogPaths.push(`${DOCS}/a.brenv4`);
    store().addObject('lumber');
    expect(await saveFromMenu(false)).toBe('saved');
    store().addObject('board');
    dialogPaths.push(null);
    expect(await saveFromMenu(true)).toBe('cancelled');
    expect(editor().isDirty).toBe(true);
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/a.brenv4`);
  });

  it('with the overlap check on: the duplicate leaves its group, the dialog says 1, one step, then the file', async () => {
    const fake = desktop();
    dialogPaths.push(`${DOCS}/pair.brenv4`);
    const [a, b, c] = coincidentPair();
    const steps = useHistoryStore.getState().undoStack.length;
    const saving = saveFromMenu(false);
    await shown('Detected and selected 1 overlap(s).');
    // the dialog has only its OK button
    expect(within(screen.getByRole('dialog')).queryByRole('button', { name: 'Cancel' })).toBeNull();
    expect(fake.files.size).toBe(0);
    expect(useHistoryStore.getState().undoStack.length).toBe(steps + 1);
    await answer('OK');
    expect(await saving).toBe('saved');
    expect(editor().selectedObjectIds).toEqual([a]);
    expect(store().objects.map((o) => [o.id, o.groupId])).toEqual([
      [a, 0],
      [b, 7],
      [c, 7],
    ]);
    const written = JSON.parse(new TextDecoder().decode(fake.files.get(`${DOCS}/pair.brenv4`)));
    expect(written.objects).toHaveLength(3);
  });
});

describe('runOverlapCheck on the stores', () => {
  it('a group of three keeps two members, a group of two is dissolved; undo restores', async () => {
    const add = (group: number, x: number) => {
      const id = store().addObject('lumber')!;
      store().updateObject(id, { groupId: group, position: { x, y: 0, z: 0 } });
      return id;
    };
    const e = add(9, 1);
    const f = add(9, 2);
    const [p, q, r] = [add(2, 3), add(2, 4), add(2, 1)];
    const [s, u] = [add(3, 5), add(3, 2)];
    const before = store().objects.map((o) => o.toPlain());
    act(() => editor().setToolMode('rotate'));
    const checked = runOverlapCheck();
    await answer('OK');
    expect(await checked).toBe(2);
    const groups = Object.fromEntries(store().objects.map((o) => [o.id, o.groupId]));
    expect(groups).toEqual({ [e]: 9, [f]: 9, [p]: 2, [q]: 2, [r]: 0, [s]: 0, [u]: 0 });
    expect(editor().selectedObjectIds).toEqual([r, u]);
    expect(editor().isDirty).toBe(true);
    expect(editor().toolMode).toBe('move');
    await runMenuAction(MenuActionId.Undo);
    expect(store().objects.map((o) => o.toPlain())).toEqual(before);
  });

  it('without duplicates it says so, unless silent', async () => {
    store().addObject('lumber');
    expect(await runOverlapCheck({ silentWhenNone: true })).toBe(0);
    expect(screen.queryByText('No overlapping materials found.')).toBeNull();
    await runMenuAction(MenuActionId.CheckOverlap);
    await shown('No overlapping materials found.');
  });
});

describe('openProjectFromPath', () => {
  it('a missing file says so and keeps the document', async () => {
    desktop();
    store().addObject('lumber');
    editor().setDirty(false);
    expect(await openProjectFromPath(`${DOCS}/gone.brenv4`)).toBe(false);
    await shown('Project file not found');
    expect(store().objects).toHaveLength(1);
  });

  it('with unsaved changes asks the yes-or-no question; no keeps everything', async () => {
    desktop();
    store().addObject('lumber');
    const opening = openProjectFromPath(`${DOCS}/gone.brenv4`);
    await shown('There are unsaved changes.\nDiscard and open?');
    await answer('Cancel');
    expect(await opening).toBe(false);
    expect(store().objects).toHaveLength(1);
  });
});

describe('a design the reader takes but whose parts cannot be built', () => {
  const MINE = `${DOCS}/mine.brenv4`;
  const BROKEN = `${DOCS}/broken.brenv4`;
  const brokenText = JSON.stringify({
    version: 1,
    objects: [createLumber({ id: 'theirs' }), { ...createExtrude({ id: 'odd' }), extrudeShape: 'spiral' }],
  });
  const idsIn = (path: string) =>
    (
      JSON.parse(new TextDecoder().decode(host!.files.get(path))) as { objects: { id: string }[] }
    ).objects.map((o) => o.id);

  it.each([
    ['from the menu', "Don't save", () => (dialogPaths.push(BROKEN), openFromMenu())],
    ['by path', 'Discard and open', () => openProjectFromPath(BROKEN)],
  ])(
    '%s says why, keeps the document bound to its own file, and a save goes there',
    async (_, discard, open) => {
      desktop();
      useRecentFilesStore.setState({ list: [] });
      host!.files.set(BROKEN, new TextEncoder().encode(brokenText));
      store().addObject('lumber');
      dialogPaths.push(MINE);
      expect(await saveFromMenu(false, { direct: true })).toBe('saved');
      store().addObject('board');
      const ids = store().objects.map((o) => o.id);
      expect(editor().isDirty).toBe(true);

      const opening = open();
      await answer(discard);
      await opening;
      await shown(
        i18n.t('dialog.fileOpenFailedReason', { reason: 'buildExtrudeGeometry: unsupported shape spiral' }),
      );
      expect(store().objects.map((o) => o.id)).toEqual(ids);
      expect(editor().isDirty).toBe(true);
      expect(useDialogStore.getState().lastSavedPath).toBe(MINE);
      expect(useRecentFilesStore.getState().list.map((e) => e.path)).toEqual([MINE]);

      expect(await saveFromMenu(false, { direct: true })).toBe('saved');
      expect(host!.callsOf('dialog.save')).toHaveLength(1);
      expect(idsIn(MINE)).toEqual(ids);
      expect(idsIn(BROKEN)).toEqual(['theirs', 'odd']);
    },
  );
});

describe('waits', () => {
  it('the unsaved question shows once at a time', async () => {
    store().addObject('lumber');
    const first = confirmSaveIfDirty('new');
    const second = confirmSaveIfDirty('open');
    expect(await first).toBe(false);
    await answer('Cancel');
    expect(await second).toBe(false);
    await waitFor(() => noDialog());
  });
});
