// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { registerPendingEditCommitter } from '../state/pendingEdits';
import { useSettingsStore } from '../state/settingsStore';
import { resetEditorState } from '../state/testing';
import { resetAutoSaveState, runAutoSaveTick, startAutoSaveTimer } from './autoSaveTimer';
import { handleCloseRequest, resetCloseRequestState } from './closeRequest';
import { ConfirmDialogHost } from './dialogs/confirmDialog';
import { SnackbarProvider } from './dialogs/snackbar';

const DATA = '/data';
let host: FakeHost;
let writes: { path: string; at: number }[];
let writeDelayMs = 0;

beforeEach(async () => {
  resetEditorState();
  resetAutoSaveState();
  resetCloseRequestState();
  await i18n.changeLanguage('en');
  writes = [];
  writeDelayMs = 0;
  host = new FakeHost().install();
  host.answer('path.appDataDir', () => DATA);
  host.answer('fs.readDir', () => []);
  host.answer('fs.writeTextFile', async ({ path, contents }) => {
    if (writeDelayMs > 0) await new Promise((r) => setTimeout(r, writeDelayMs));
    writes.push({ path: String(path), at: Date.now() });
    host.files.set(String(path), new TextEncoder().encode(String(contents)));
    return null;
  });
  host.answer('window.destroy', () => null);
  host.answer('window.close', () => null);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  host.uninstall();
  resetEditorState();
  vi.restoreAllMocks();
});

const editor = () => useEditorStore.getState();
const MINUTE = 60 * 1000;

describe('the auto-save timer', () => {
  beforeEach(() => vi.useFakeTimers({ now: 1_700_000_000_000 }));

  it('a clean document writes nothing; a dirty one writes once until it changes again', async () => {
    useSettingsStore.setState({ autoSaveEnabled: true, autoSaveIntervalMin: 1 });
    const stop = startAutoSaveTimer();
    useObjectStore.getState().addObject('lumber');
    editor().setDirty(false);
    await vi.advanceTimersByTimeAsync(3 * MINUTE);
    expect(writes).toHaveLength(0);
    editor().setDirty(true);
    await vi.advanceTimersByTimeAsync(MINUTE);
    expect(writes.map((w) => w.path)).toEqual([
      `${DATA}/autosave/unsaved__${1_700_000_000_000 + 4 * MINUTE}.brenv4`,
    ]);
    // dirty still, but the design is the same: skipped
    await vi.advanceTimersByTimeAsync(2 * MINUTE);
    expect(writes).toHaveLength(1);
    useObjectStore.getState().addObject('board');
    await vi.advanceTimersByTimeAsync(MINUTE);
    expect(writes).toHaveLength(2);
    expect(editor().isDirty).toBe(true);
    stop();
  });

  it('follows the settings: the interval, switched off, switched on', async () => {
    useSettingsStore.setState({ autoSaveEnabled: true, autoSaveIntervalMin: 10 });
    const stop = startAutoSaveTimer();
    useObjectStore.getState().addObject('lumber');
    await vi.advanceTimersByTimeAsync(9 * MINUTE);
    expect(writes).toHaveLength(0);
    useSettingsStore.setState({ autoSaveIntervalMin: 2 });
    await vi.advanceTimersByTimeAsync(2 * MINUTE);
    expect(writes).toHaveLength(1);
    useSettingsStore.setState({ autoSaveEnabled: false });
    useObjectStore.getState().addObject('board');
    await vi.advanceTimersByTimeAsync(30 * MINUTE);
    expect(writes).toHaveLength(1);
    useSettingsStore.setState({ autoSaveEnabled: true });
    await vi.advanceTimersByTimeAsync(2 * MINUTE);
    expect(writes).toHaveLength(2);
    stop();
    useObjectStore.getState().addObject('board');
    await vi.advanceTimersByTimeAsync(30 * MINUTE);
    expect(writes).toHaveLength(2);
  });

  it('a quick write shows the indicator for 600 ms; a tick during a slow write is skipped', async () => {
    useObjectStore.getState().addObject('lumber');
    const tick = runAutoSaveTick();
    await vi.advanceTimersByTimeAsync(0);
    expect(editor().isAutoSaving).toBe(true);
    await vi.advanceTimersByTimeAsync(599);
    expect(editor().isAutoSaving).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await tick;
    expect(editor().isAutoSaving).toBe(false);

    writeDelayMs = 5000;
    useObjectStore.getState().addObject('board');
    const slow = runAutoSaveTick();
    await vi.advanceTimersByTimeAsync(100);
    await runAutoSaveTick();
    await vi.advanceTimersByTimeAsync(5000);
    await slow;
    expect(writes).toHaveLength(2);
    expect(editor().isAutoSaving).toBe(false);
  });

  it('a failed write logs, keeps the document dirty and tries again next tick', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    host.answer('fs.writeTextFile', () => {
      throw new Error('disk full');
    });
    useObjectStore.getState().addObject('lumber');
    const failed = runAutoSaveTick();
    await vi.advanceTimersByTimeAsync(600);
    await failed;
    expect(editor().isAutoSaving).toBe(false);
    expect(warn).toHaveBeenCalledWith('[App] auto-save failed', expect.any(Error));
    expect(editor().isDirty).toBe(true);
    host.answer('fs.writeTextFile', ({ path }) => {
      writes.push({ path: String(path), at: Date.now() });
      return null;
    });
    const tick = runAutoSaveTick();
    await vi.advanceTimersByTimeAsync(600);
    await tick;
    expect(writes).toHaveLength(1);
  });
});

describe('the close request', () => {
  beforeEach(() => {
    render(
      <SnackbarProvider>
        <ConfirmDialogHost />
      </SnackbarProvider>,
    );
  });

  const request = () => {
    const event = { prevented: false, preventDefault: () => (event.prevented = true) };
    return event;
  };
  const answer = async (label: string) =>
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: label }));
  const windowCalls = () => host.calls.filter((c) => c.cmd.startsWith('window.')).map((c) => c.cmd);

  it('a clean window closes without a question', async () => {
    const event = request();
    await handleCloseRequest(event);
    expect(event.prevented).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    { label: 'Cancel', calls: [] as string[] },
    { label: "Don't save", calls: ['window.destroy'] },
  ])('a dirty window asks: $label', async ({ label, calls }) => {
    useObjectStore.getState().addObject('lumber');
    const event = request();
    await handleCloseRequest(event);
    expect(event.prevented).toBe(true);
    await answer(label);
    await vi.waitFor(() => expect(windowCalls()).toEqual(calls));
    expect(useObjectStore.getState().objects).toHaveLength(1);
  });

  it('the window waits for a backup being written', async () => {
    writeDelayMs = 300;
    useObjectStore.getState().addObject('lumber');
    const writing = runAutoSaveTick();
    let writtenWhenDestroyed = -1;
    host.answer('window.destroy', () => {
      writtenWhenDestroyed = writes.length;
      return null;
    });
    await handleCloseRequest(request());
    await answer("Don't save");
    await vi.waitFor(() => expect(windowCalls()).toEqual(['window.destroy']));
    expect(writtenWhenDestroyed).toBe(1);
    await writing;
  });

  it('an edit still waiting to commit makes a clean window ask', async () => {
    useObjectStore.getState().addObject('lumber');
    editor().setDirty(false);
    const unregister = registerPendingEditCommitter(() => editor().setDirty(true));
    const event = request();
    await handleCloseRequest(event);
    expect(event.prevented).toBe(true);
    await answer('Cancel');
    unregister();
  });

  it('save writes the file, then the window goes; a failing destroy falls back to close', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    useSettingsStore.setState({ overlapCheckOnSave: false });
    useDialogStore.getState().setLastSavedPath('/docs/a.brenv4');
    host.answer('window.destroy', () => {
      throw new Error('gone');
    });
    useObjectStore.getState().addObject('lumber');
    await handleCloseRequest(request());
    await answer('Save');
    await vi.waitFor(() => expect(windowCalls()).toEqual(['window.destroy', 'window.close']));
    expect(writes.map((w) => w.path)).toEqual(['/docs/a.brenv4']);
    expect(error).toHaveBeenCalledWith('[App] window.destroy() failed', expect.any(Error));
    // the fallback close raises the request again: it goes through without asking twice
    const again = request();
    await handleCloseRequest(again);
    expect(again.prevented).toBe(false);
  });
});
