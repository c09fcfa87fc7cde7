// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { graphicsQualityValue } from './StatusBar';
import '../viewport/EditorViewport'; // the engine the store actions reach

beforeEach(() => {
  localStorage.clear();
  vi.resetModules();
});

async function freshStore() {
  return import('./panelLayoutStore');
}

describe('usePanelLayoutStore', () => {
  it('starts from the defaults when nothing or something unreadable is stored', async () => {
    localStorage.setItem('brenv4.rightPanel.open', 'yes');
    const { usePanelLayoutStore } = await freshStore();
    const s = usePanelLayoutStore.getState();
    expect([s.alignOpen, s.viewToolbarOpen, s.rightPanelOpen]).toEqual([false, true, true]);
  });

  it('reads stored flags and writes "true" or "false" on every toggle and set', async () => {
    localStorage.setItem('brenv4.rightPanel.open', 'false');
    const { usePanelLayoutStore } = await freshStore();
    expect(usePanelLayoutStore.getState().rightPanelOpen).toBe(false);
    usePanelLayoutStore.getState().toggleRightPanelOpen();
    expect(localStorage.getItem('brenv4.rightPanel.open')).toBe('true');
    usePanelLayoutStore.getState().setAlignOpen(true);
    expect(localStorage.getItem('brenv4.viewToolbar.alignOpen')).toBe('true');
    usePanelLayoutStore.getState().toggleViewToolbarOpen();
    expect(localStorage.getItem('brenv4.viewToolbar.open')).toBe('false');
    expect(usePanelLayoutStore.getState().viewToolbarOpen).toBe(false);
  });
});

describe('side panel width', () => {
  it.each([
    ['150', 320],
    ['abc', 320],
    ['641', 320],
    ['200', 200],
    ['640', 640],
    ['400.7', 400],
  ])('a stored %s starts the panel at %s px', async (stored, width) => {
    localStorage.setItem('brenv4.sidePanelWidth', stored);
    const { readSidePanelWidth } = await freshStore();
    expect(readSidePanelWidth()).toBe(width);
  });

  it('clamps dragged widths to 200..640', async () => {
    const { clampSidePanelWidth } = await freshStore();
    expect([clampSidePanelWidth(10), clampSidePanelWidth(900), clampSidePanelWidth(333.4)]).toEqual([
      200, 640, 333,
    ]);
  });
});

describe('status bar graphics value', () => {
  it.each([
    ['auto', 0, 'Auto'],
    ['manual', 0, '0.75'],
    ['manual', 5, '2.00'],
    ['manual', 9, '1.00'],
  ])('%s at step %s shows %s', (quality, step, shown) => {
    expect(graphicsQualityValue(quality, step, 'Auto')).toBe(shown);
  });
});
