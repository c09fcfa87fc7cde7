// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
  vi.resetModules();
});

async function freshDialogStore() {
  vi.resetModules();
  return (await import('./dialogStore')).useDialogStore;
}

describe('useDialogStore', () => {
  it.each([
    ['false', false],
    ['true', true],
    ['no', true],
    [null, true],
  ])('a stored welcome choice of %j opens the welcome screen: %s', async (stored, open) => {
    if (stored !== null) localStorage.setItem('brenv4.welcomeShowOnStartup', stored);
    expect((await freshDialogStore()).getState().welcomeOpen).toBe(open);
  });

  it('an unreadable storage opens the welcome screen', async () => {
    vi.stubGlobal('localStorage', {
      getItem: () => {
        throw new Error('denied');
      },
    });
    expect((await freshDialogStore()).getState().welcomeOpen).toBe(true);
  });

  it('remembers the settings tab while the settings dialog is open', async () => {
    const store = await freshDialogStore();
    store.getState().openSettings('units');
    expect(store.getState()).toMatchObject({ settingsOpen: true, pendingSettingsTab: 'units' });
    store.getState().closeSettings();
    expect(store.getState()).toMatchObject({ settingsOpen: false, pendingSettingsTab: null });
    store.getState().openSettings();
    expect(store.getState().pendingSettingsTab).toBeNull();
    store.getState().suppressWelcomeForFileOpen();
    expect(store.getState().welcomeOpen).toBe(false);
  });
});
