import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from './browser';

type Counts = { meshes: number; visible: number };
type Lab = Record<'build' | 'deleteTwo' | 'undoAll' | 'redoAll', () => Counts> & { edgesOnly: () => void };

describe('objects drawn from the stores', () => {
  const browser = useBrowser();

  it('adds, hides a folder, deletes, undoes and redoes with one mesh per object', async () => {
    const { page, errors } = await browser.open('/e2e/pages/store-scene.html');
    await page.waitForFunction(() => document.title === 'store scene ready');
    const call = (name: keyof Lab) =>
      page.evaluate((n) => (window as unknown as { storeScene: Lab }).storeScene[n]() as Counts, name);
    expect(await call('build')).toEqual({ meshes: 7, visible: 5 });
    await saveScreenshot(page, 'store-scene-built');
    expect(await call('deleteTwo')).toEqual({ meshes: 5, visible: 3 });
    await saveScreenshot(page, 'store-scene-deleted');
    expect(await call('undoAll')).toEqual({ meshes: 0, visible: 0 });
    expect(await call('redoAll')).toEqual({ meshes: 5, visible: 3 });
    await call('edgesOnly');
    await saveScreenshot(page, 'store-scene-redone-edges');
    expect(errors.filter((e) => !e.includes('SnackbarProvider'))).toEqual([]);
  });
});
