// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ConfirmDialogHost } from '../frame/dialogs/confirmDialog';
import { i18n } from '../i18n';
import { useEditorStore } from '../state/editorStore';
import type { AppUpdate } from './appUpdate';
import { UpdateAvailableDialog } from './UpdateAvailableDialog';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  useEditorStore.getState().setDirty(false);
});

function show(install: () => Promise<void>, notes: string | null = '## Fixes\n- shelf maths') {
  const update: AppUpdate = {
    version: '4.2.0',
    currentVersion: '4.1.2',
    notes,
    pubDate: null,
    installAndRelaunch: vi.fn(install),
    close: vi.fn(async () => undefined),
  };
  const calls = { later: vi.fn(), failed: vi.fn() };
  render(
    <>
      <UpdateAvailableDialog open update={update} onLater={calls.later} onInstallFailed={calls.failed} />
      <ConfirmDialogHost />
    </>,
  );
  return { update, ...calls };
}

describe('UpdateAvailableDialog', () => {
  it('shows both versions and the notes, or the no-notes text', () => {
    show(async () => undefined);
    expect(screen.getByText('Current version 4.1.2 → New version 4.2.0')).toBeTruthy();
    expect(screen.getByText('shelf maths')).toBeTruthy();
    cleanup();
    show(async () => undefined, null);
    expect(screen.getByText('No release notes are available for this update.')).toBeTruthy();
  });

  it('asks about unsaved changes first; cancelling keeps the dialog and installs nothing', async () => {
    useEditorStore.getState().setDirty(true);
    const { update, later, failed } = show(async () => undefined);
    fireEvent.click(screen.getByTestId('appUpdate.installNow'));
    await screen.findByTestId('confirm.cancel');
    await act(async () => fireEvent.click(screen.getByTestId('confirm.cancel')));
    expect(update.installAndRelaunch).not.toHaveBeenCalled();
    expect([later.mock.calls.length, failed.mock.calls.length]).toEqual([0, 0]);
    expect(screen.getByTestId('appUpdate.dialog')).toBeTruthy();
  });

  it('holds the dialog while installing and reports a program that did not restart', async () => {
    let finish!: () => void;
    const { later, failed } = show(() => new Promise<void>((done) => (finish = done)));
    await act(async () => fireEvent.click(screen.getByTestId('appUpdate.installNow')));
    expect(screen.getByText('Installing...')).toBeTruthy();
    expect((screen.getByTestId('appUpdate.later') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('modal.backdrop'));
    expect(later).not.toHaveBeenCalled();
    await act(async () => finish());
    expect((failed.mock.calls[0][0] as Error).message).toBe('install completed but app did not relaunch');
    expect(later).toHaveBeenCalledOnce();
  });

  it('hands a failed install on and closes', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const refused = new Error('signature does not match the file');
    const { later, failed } = show(async () => Promise.reject(refused));
    await act(async () => fireEvent.click(screen.getByTestId('appUpdate.installNow')));
    expect(failed).toHaveBeenCalledWith(refused);
    expect(later).toHaveBeenCalledOnce();
  });

  it('Later and Escape mean later', () => {
    const { later } = show(async () => undefined);
    fireEvent.click(screen.getByTestId('appUpdate.later'));
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(later).toHaveBeenCalledTimes(2);
  });
});
