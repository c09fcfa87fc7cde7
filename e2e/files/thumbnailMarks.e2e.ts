// The thumbnail a save stores shows the design, not what the user had picked or pointed at.
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import type { Mesh, Object3D } from 'three';
import { describe, expect, it } from 'vitest';
import { SCREENSHOT_DIR, saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';

const thumbnail = (page: Page): Promise<string> => page.evaluate(() => window.panelsTest.thumbnail());
const frames = (page: Page): Promise<number> =>
  page.evaluate(() => window.panelsTest.EditorViewport.peekInstance()?.framesRendered ?? 0);

/** The thumbnail once two in a row agree (textures in). */
async function settledThumbnail(page: Page): Promise<string> {
  let last = '';
  await expect
    .poll(
      async () => {
        const now = await thumbnail(page);
        const same = now !== '' && now === last;
        last = now;
        return same;
      },
      { message: 'two thumbnails in a row the same', timeout: 60_000, interval: 300 },
    )
    .toBe(true);
  return last;
}

function keepPng(name: string, url: string): void {
  mkdirSync(SCREENSHOT_DIR, { recursive: true });
  writeFileSync(resolve(SCREENSHOT_DIR, `${name}.png`), Buffer.from(url.split(',')[1]!, 'base64'));
}

describe('the design thumbnail', () => {
  const browser = useBrowser();

  it('leaves out the selection and hover looks and the handles, and gives them back to the view', async () => {
    const { page, errors } = await openPanels(browser);
    const [board, rail] = await page.evaluate(() => {
      const { createBoard, createLumber } = window.panelsTest.records;
      return window.panelsTest.setObjects([
        createBoard({ name: 'Top', size: { x: 0.8, y: 0.018, z: 0.4 }, position: { x: 0, y: 0.3, z: 0 } }),
        createLumber({ name: 'Rail', size: { x: 0.089, y: 0.038, z: 0.9 }, position: { x: 0, y: 0.019, z: 0.3 } }),
      ]);
    });
    const plain = await settledThumbnail(page);
    keepPng('thumbnail-nothing-selected', plain);

    const marks = () =>
      page.evaluate(() => {
        const objects = window.panelsTest.stores.useObjectStore.getState().objects;
        const viewport = window.panelsTest.EditorViewport.getInstance();
        return {
          selected: objects.filter((o: { isSelected(): boolean }) => o.isSelected()).map((o: { id: string }) => o.id),
          hovered: objects.filter((o: { isHovered(): boolean }) => o.isHovered()).map((o: { id: string }) => o.id),
          handles: (viewport.manipulator?.sceneGroups() ?? []).some((group: Object3D) => {
            let drawn = false;
            group.traverseVisible((node) => {
              if ((node as Mesh).isMesh) drawn = true;
            });
            return drawn;
          }),
          store: window.panelsTest.stores.useEditorStore.getState().selectedObjectIds,
        };
      });
    const cases = [
      { what: 'one part selected', marked: { selected: [board], hovered: [], handles: true, store: [board] } },
      { what: 'both parts selected', marked: { selected: [board, rail], hovered: [], handles: true, store: [board, rail] } },
      { what: 'a part hovered', marked: { selected: [], hovered: [rail], handles: false, store: [] } },
      { what: 'nothing marked', marked: { selected: [], hovered: [], handles: false, store: [] } },
    ] as const;
    for (const { what, marked } of cases) {
      await page.evaluate(
        ([step, ids]) => {
          const editor = window.panelsTest.stores.useEditorStore.getState();
          const viewport = window.panelsTest.EditorViewport.getInstance();
          if (step === 'one part selected') editor.selectObjects([ids[0]]);
          else if (step === 'both parts selected') editor.selectObjects(ids);
          else editor.clearSelection();
          viewport.setHoveredObject(step === 'a part hovered' ? ids[1] : null);
        },
        [what, [board, rail]] as const,
      );
      const drawn = await frames(page);
      await expect.poll(() => frames(page), { message: `the view drawn with ${what}` }).toBeGreaterThan(drawn + 1);
      if (what === 'both parts selected') await saveScreenshot(page, 'thumbnail-view-with-selection');
      const shot = await thumbnail(page);
      keepPng(`thumbnail-${what.replace(/ /g, '-')}`, shot);
      expect(shot, `the thumbnail with ${what}`).toBe(plain);
      // The view keeps its marks: the looks are back on the objects, the handles shown again.
      expect(await marks(), `the marks after the thumbnail with ${what}`).toEqual(marked);
    }
    expect(errors).toEqual([]);
  });
});
