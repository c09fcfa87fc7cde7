// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialogHost } from '../frame/dialogs/confirmDialog';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n';
import { useSettingsStore } from '../state/settingsStore';
import { BackupPanel } from './BackupPanel';

const FOLDER = '/data/autosave';
let host: FakeHost;
let thumbnailReads: string[];
let releaseReads: (() => void) | null;

function file(name: string, thumbnail: string, size: number): void {
  const text = JSON.stringify({ thumbnail, pad: 'x'.repeat(Math.max(0, size - 40)) });
  host.files.set(`${FOLDER}/${name}`, new TextEncoder().encode(text));
}

beforeEach(async () => {
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ autoSaveMaxSizeMb: 50 });
  thumbnailReads = [];
  releaseReads = null;
  host = new FakeHost().install();
  host.answer('path.appDataDir', () => '/data');
  host.answer('fs.readDir', () =>
    [...host.files.keys()].map((p) => ({
      name: p.split('/').pop()!,
      isDirectory: false,
      isFile: true,
      isSymlink: false,
    })),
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
  host.answer('fs.readTextFile', async ({ path }) => {
    thumbnailReads.push(String(path).split('/').pop()!);
    if (releaseReads === null) await new Promise<void>((resolve) => (releaseReads = resolve));
    return new TextDecoder().decode(host.files.get(String(path)));
  });
  file('unsaved__1700000000000.brenv4', 'data:image/png;base64,AAAA', 2048);
  file('2b606__1700000600000.brenv4', '', 3000);
});
afterEach(() => {
  cleanup();
  host.uninstall();
});

describe('BackupPanel', () => {
  it('lists newest first with labels and usage, then fills thumbnails one by one', async () => {
    render(<BackupPanel onClose={() => undefined} onOpenBackup={() => undefined} />);
    expect(screen.getByText('Loading backups...')).toBeTruthy();
    const tiles = await screen.findAllByRole('button', { name: 'Open this backup' });
    expect(tiles).toHaveLength(2);
    expect(within(tiles[1]).getByText('Unsaved project')).toBeTruthy();
    expect(within(tiles[0]).queryByText('Unsaved project')).toBeNull();
    expect(within(tiles[0]).getByText('3 KB')).toBeTruthy();
    expect(screen.getByTestId('welcome.backup.usage').textContent).toContain('5 KB / 50 MB (2)');
    // one read at a time: the second waits for the first
    expect(thumbnailReads).toEqual(['2b606__1700000600000.brenv4']);
    expect(screen.getAllByTestId('welcome.backup.placeholder')).toHaveLength(2);
    await act(async () => releaseReads?.());
    await vi.waitFor(() => expect(screen.queryAllByTestId('welcome.backup.placeholder')).toHaveLength(0));
    expect(thumbnailReads).toHaveLength(2);
    expect(tiles[1].querySelector('img')?.getAttribute('src')).toBe('data:image/png;base64,AAAA');
  });

  it('leaving the tab stops the reading', async () => {
    const { unmount } = render(<BackupPanel onClose={() => undefined} onOpenBackup={() => undefined} />);
    await screen.findAllByRole('button', { name: 'Open this backup' });
    unmount();
    await act(async () => releaseReads?.());
    expect(thumbnailReads).toHaveLength(1);
  });

  it('a tile opens through the backups flow after closing the welcome screen; Enter works too', async () => {
    releaseReads = () => undefined;
    const order: string[] = [];
    render(
      <BackupPanel onClose={() => order.push('close')} onOpenBackup={(path) => order.push(`open ${path}`)} />,
    );
    const tiles = await screen.findAllByRole('button', { name: 'Open this backup' });
    fireEvent.click(tiles[0]);
    fireEvent.keyDown(tiles[1], { key: 'Enter' });
    expect(order).toEqual([
      'close',
      `open ${FOLDER}/2b606__1700000600000.brenv4`,
      'close',
      `open ${FOLDER}/unsaved__1700000000000.brenv4`,
    ]);
  });

  it('delete asks; no keeps the file, yes deletes it and lists again', async () => {
    releaseReads = () => undefined;
    render(
      <>
        <BackupPanel onClose={() => undefined} onOpenBackup={() => undefined} />
        <ConfirmDialogHost />
      </>,
    );
    const removeButtons = await screen.findAllByRole('button', { name: 'Delete this backup' });
    fireEvent.click(removeButtons[0]);
    let dialog = await screen.findByRole('dialog');
    expect(dialog.textContent).toContain('Delete this backup?');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(host.files.size).toBe(2);
    fireEvent.click(removeButtons[0]);
    dialog = await screen.findByRole('dialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await vi.waitFor(() =>
      expect(screen.getAllByRole('button', { name: 'Open this backup' })).toHaveLength(1),
    );
    expect([...host.files.keys()]).toEqual([`${FOLDER}/unsaved__1700000000000.brenv4`]);
  });

  it('no backups: the empty texts; a failing list is logged and empty', async () => {
    host.files.clear();
    host.answer('fs.readDir', () => {
      throw new Error('denied');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    render(<BackupPanel onClose={() => undefined} onOpenBackup={() => undefined} />);
    expect(await screen.findByText('No backups yet')).toBeTruthy();
    expect(warn).toHaveBeenCalledWith('[BackupPanel] listAutoSaves に失敗:', expect.any(Error));
    warn.mockRestore();
  });
});
