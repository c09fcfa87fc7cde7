// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialogHost } from '../frame/dialogs/confirmDialog';
import { i18n } from '../i18n/index';
import { RecentFilesPanel } from './RecentFilesPanel';
import { useRecentFilesStore } from './recentFilesStore';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
beforeEach(() => useRecentFilesStore.setState({ list: [] }));
afterEach(() => cleanup());

function renderPanel() {
  const calls = { close: vi.fn(), open: vi.fn(), create: vi.fn(), other: vi.fn() };
  render(
    <>
      <RecentFilesPanel
        onClose={calls.close}
        onOpenPath={calls.open}
        onNewProject={calls.create}
        onOpenOther={calls.other}
      />
      <ConfirmDialogHost />
    </>,
  );
  return calls;
}

describe('RecentFilesPanel', () => {
  it('says there is nothing yet, and still offers new and open', () => {
    const calls = renderPanel();
    expect(screen.getByText('No projects yet')).toBeTruthy();
    expect(screen.getByText('Start a new project, or open an existing one.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'New project' }));
    expect(calls.close).toHaveBeenCalledOnce();
    expect(calls.create).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole('button', { name: 'Open another project...' }));
    expect(calls.other).toHaveBeenCalledOnce();
  });

  it('shows one tile per entry and opens its path by click or key', () => {
    useRecentFilesStore.setState({
      list: [
        {
          path: '/d/b.brenv4',
          name: 'b.brenv4',
          openedAt: Date.UTC(2026, 0, 2, 3, 4),
          thumbnail: 'data:image/webp;base64,AA',
        },
        { path: '/d/a.brenv4', name: 'a.brenv4', openedAt: Date.UTC(2026, 0, 1) },
      ],
    });
    const calls = renderPanel();
    const tiles = screen.getAllByRole('button', { name: /\.brenv4$/ });
    expect(tiles.map((t) => t.getAttribute('title'))).toEqual(['/d/b.brenv4', '/d/a.brenv4']);
    expect(tiles[0].querySelector('img')?.getAttribute('src')).toBe('data:image/webp;base64,AA');
    expect(tiles[1].textContent).toContain('▢');
    expect(tiles[0].textContent).toMatch(/2026/);
    fireEvent.click(tiles[0]);
    fireEvent.keyDown(tiles[1], { key: 'Enter' });
    fireEvent.keyDown(tiles[1], { key: ' ' });
    expect(calls.open.mock.calls).toEqual([['/d/b.brenv4'], ['/d/a.brenv4'], ['/d/a.brenv4']]);
    expect(calls.close).toHaveBeenCalledTimes(3);
  });

  it('removes an entry from the list after asking, never the file', async () => {
    useRecentFilesStore.setState({ list: [{ path: '/d/a.brenv4', name: 'a.brenv4', openedAt: 1 }] });
    const calls = renderPanel();
    fireEvent.click(screen.getByRole('button', { name: 'Remove from list' }));
    expect(await screen.findByText(/Remove "a.brenv4" from the recent projects list\?/)).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Remove' }));
    });
    expect(useRecentFilesStore.getState().list).toEqual([]);
    expect(calls.open).not.toHaveBeenCalled();
  });
});
