// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { useAppModeStore } from '../state/appModeStore';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { resetEditorState } from '../state/testing';
import { onKeyDown } from '../viewport/editorKeys';
import { linkKeyFlows } from '../viewport/keyLinks';
import { ConfirmDialogHost } from './dialogs/confirmDialog';
import { SnackbarProvider } from './dialogs/snackbar';
import { linkEditorKeyFlows } from './keyFlows';

const DOCS = '/home/me/Documents/brenvo-v4';
let host: FakeHost;
const dialogPaths: (string | null)[] = [];
const store = () => useObjectStore.getState();
const editor = () => useEditorStore.getState();

beforeEach(async () => {
  resetEditorState();
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ sfxEnabled: false });
  dialogPaths.length = 0;
  host = new FakeHost().install();
  host.answer('dialog.save', () => dialogPaths.shift() ?? null);
  host.answer('dialog.open', () => dialogPaths.shift() ?? null);
  linkEditorKeyFlows();
  render(
    <SnackbarProvider>
      <ConfirmDialogHost />
    </SnackbarProvider>,
  );
});
afterEach(() => {
  cleanup();
  host.uninstall();
  linkKeyFlows(null);
  resetEditorState();
  vi.restoreAllMocks();
});

function key(text: string): KeyboardEvent {
  const parts = text.split('+');
  const value = parts.pop()!;
  const event = new KeyboardEvent('keydown', {
    key: value,
    code: /^[a-z]$/i.test(value) ? `Key${value.toUpperCase()}` : value,
    ctrlKey: parts.includes('Ctrl'),
    shiftKey: parts.includes('Shift'),
    altKey: parts.includes('Alt'),
    cancelable: true,
  });
  onKeyDown(event);
  return event;
}

const dialog = () => screen.findByRole('dialog');
const click = async (label: string) =>
  fireEvent.click(within(await dialog()).getByRole('button', { name: label }));
const bodyText = (element: HTMLElement) => element.textContent ?? '';

describe('save, open and new by key', () => {
  it('Ctrl+S writes to the file without the overlap check, clears the dirty flag and says so', async () => {
    useDialogStore.getState().setLastSavedPath(`${DOCS}/a.brenv4`);
    const a = store().addObject('lumber')!;
    const b = store().addObject('lumber')!;
    store().updateObject(b, { position: store().objects.find((o) => o.id === a)!.position });
    const event = key('Ctrl+s');
    expect(event.defaultPrevented).toBe(true);
    await screen.findByText('Saved');
    expect(host.files.has(`${DOCS}/a.brenv4`)).toBe(true);
    expect(editor().isDirty).toBe(false);
    expect(host.callsOf('dialog.save')).toHaveLength(0);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('a failing write logs and shows a notification that stays', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.answer('fs.writeTextFile', () => {
      throw new Error('read-only');
    });
    useDialogStore.getState().setLastSavedPath(`${DOCS}/a.brenv4`);
    store().addObject('lumber');
    key('Ctrl+s');
    await screen.findByText('Save failed');
    expect(error).toHaveBeenCalledWith('saveProject failed', expect.any(Error));
    expect(editor().isDirty).toBe(true);
  });

  it('Ctrl+Shift+S asks for a new name even when the document has a file', async () => {
    useDialogStore.getState().setLastSavedPath(`${DOCS}/a.brenv4`);
    host.files.set(`${DOCS}/a.brenv4`, new TextEncoder().encode('old'));
    store().addObject('lumber');
    dialogPaths.push(`${DOCS}/b.brenv4`);
    key('Ctrl+Shift+S');
    await screen.findByText('Saved');
    expect(host.callsOf('dialog.save')).toHaveLength(1);
    expect(new TextDecoder().decode(host.files.get(`${DOCS}/a.brenv4`))).toBe('old');
    expect(host.files.has(`${DOCS}/b.brenv4`)).toBe(true);
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/b.brenv4`);
  });

  it('Ctrl+N when dirty asks; Cancel keeps, yes starts anew', async () => {
    store().addObject('lumber');
    key('Ctrl+n');
    expect(bodyText(await dialog())).toContain('You have unsaved changes.');
    await click('Cancel');
    expect(store().objects).toHaveLength(1);
    key('Ctrl+n');
    await click('Discard and create new');
    await vi.waitFor(() => expect(store().objects).toHaveLength(0));
    expect(editor().isDirty).toBe(false);
  });

  it('Ctrl+O when dirty asks as menu Open does; Cancel opens no file dialog', async () => {
    store().addObject('lumber');
    key('Ctrl+o');
    expect(bodyText(await dialog())).toContain('Save before opening another project?');
    await click('Cancel');
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(host.callsOf('dialog.open')).toHaveLength(0);
    expect(store().objects).toHaveLength(1);
  });

  it('Ctrl+Q does nothing, not even prevent the default', () => {
    store().addObject('lumber');
    const event = key('Ctrl+q');
    expect(event.defaultPrevented).toBe(false);
    expect(host.calls.filter((c) => c.cmd.startsWith('window.'))).toEqual([]);
  });
});

describe('editing keys', () => {
  it('hide and show all, tools, Escape and Delete', async () => {
    const [a, b] = [store().addObject('lumber')!, store().addObject('board')!];
    editor().selectObjects([a]);
    key('Ctrl+h');
    expect(store().objects.map((o) => o.visible)).toEqual([false, true]);
    key('Ctrl+Shift+H');
    await screen.findByText('Showed 1');
    expect(store().objects.every((o) => o.visible)).toBe(true);
    key('r');
    expect(editor().toolMode).toBe('rotate');
    key('Shift+V');
    expect(editor().toolMode).toBe('rotate');
    key('d');
    key('Escape');
    expect(editor().toolMode).toBe('move');
    editor().selectObjects([b]);
    key('Escape');
    expect(editor().selectedObjectIds).toEqual([]);
    editor().selectObjects([b]);
    key('Delete');
    expect(store().objects.map((o) => o.id)).toEqual([a]);
  });

  it('in the cut-list mode Ctrl+Z does nothing; in the movable mode Delete does nothing', () => {
    const id = store().addObject('lumber')!;
    useAppModeStore.getState().setAppMode('cutlist');
    expect(key('Ctrl+z').defaultPrevented).toBe(false);
    expect(store().objects).toHaveLength(1);
    useAppModeStore.getState().setAppMode('movable');
    editor().selectObjects([id]);
    key('Delete');
    expect(store().objects).toHaveLength(1);
    key('Ctrl+z');
    expect(store().objects).toHaveLength(0);
  });
});
