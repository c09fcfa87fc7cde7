// The placement tools with a real pointer and real keys in the real frame.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { letGo } from '../frame/pageReset';
import { keepViewportStart, viewportBackToStart } from '../frame/viewportReset';
import { withSharedPage } from '../sharedPage';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Api = any;
type Point = { x: number; y: number; z: number };

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.lengthUnit', 'metric');
    localStorage.setItem('brenv4.leftPanel.activeTab', 'scene');
    localStorage.setItem('brenv4.leftPanel.mode', 'compact');
  });
};

// The tests share one page: each page start of software WebGL costs seconds of two cores.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await page.waitForFunction(
      () =>
        ((window as never as { viewportTest?: Api }).viewportTest?.EditorViewport.peekInstance()
          ?.framesRendered ?? 0) > 2,
      undefined,
      { timeout: 90_000 },
    );
    await keepViewportStart(page);
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.start.protractorPattern = t.EditorViewport.getInstance().placement.protractor._protractorDispPattern;
    });
  },
  reset: async (page) => {
    await letGo(page);
    if ((await page.getByTestId('viewport.commentEditor').count()) > 0) await page.keyboard.press('Escape');
    await page.getByTestId('viewport.commentEditor').waitFor({ state: 'detached' });
    await viewportBackToStart(page);
    // The protractor keeps its turn across leaving the tool, as a new page would not.
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.EditorViewport.getInstance().placement.protractor._protractorDispPattern = t.start.protractorPattern;
    });
  },
});

/** Puts the records in (made in the page by name) and answers the page positions of world points. */
async function scene(page: Page, parts: { kind: string; over: Record<string, unknown> }[], points: Point[]) {
  return page.evaluate(
    ({ parts, points }) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.setObjects(
        parts.map((p: { kind: string; over: Record<string, unknown> }) => t.plainMakers[p.kind](p.over)),
      );
      t.stores.useEditorStore.getState().clearSelection();
      t.stores.useHistoryStore.getState().clearHistory();
      t.settle();
      const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
      return points.map((p: Point) => {
        const [x, y] = t.project(p);
        return [canvas.left + x, canvas.top + y] as [number, number];
      });
    },
    { parts, points },
  );
}

const state = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const editor = t.stores.useEditorStore.getState();
    const objects = t.stores.useObjectStore.getState().objects.map((o: Api) => o.toPlain());
    return {
      tool: editor.toolMode as string,
      selected: editor.selectedObjectIds as string[],
      objects: objects as Api[],
      steps: t.stores.useHistoryStore.getState().undoStack.length as number,
    };
  });

const newest = (objects: Api[], type: string) => objects.filter((o) => o.type === type);

/** Moves in a few steps so the hover runs at the end point, then clicks there. */
async function clickAt(
  page: Page,
  at: [number, number],
  options: { button?: 'left' | 'right'; shift?: boolean } = {},
) {
  await page.mouse.move(at[0] - 6, at[1] - 6);
  await page.mouse.move(at[0], at[1], { steps: 3 });
  if (options.shift) await page.keyboard.down('Shift');
  await page.mouse.click(at[0], at[1], { button: options.button ?? 'left' });
  if (options.shift) await page.keyboard.up('Shift');
}

async function focusCanvas(page: Page): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur?.());
}

const post = {
  kind: 'createLumber',
  over: { id: 'post', size: { x: 0.1, y: 0.6, z: 0.1 }, position: { x: 0, y: 0.3, z: 0 } },
};
const slab = {
  kind: 'createBoard',
  over: { id: 'slab', size: { x: 0.6, y: 0.02, z: 0.4 }, position: { x: 0.6, y: 0.01, z: -0.6 } },
};

describe('placement tools', () => {
  it(
    'dimension: a point 0.6 m up and empty space end on the floor below; a board face gives its pair',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const [top, empty, slabTop] = await scene(
        page,
        [post, slab],
        [
          { x: 0.05, y: 0.6, z: 0.05 },
          { x: 0.5, y: 0, z: 0.5 },
          // Off the face's centre, which snaps as a point.
          { x: 0.72, y: 0.02, z: -0.5 },
        ],
      );
      await focusCanvas(page);
      await page.keyboard.press('d');
      await clickAt(page, top);
      await page.mouse.move(empty[0], empty[1], { steps: 4 });
      await saveScreenshot(page, 'placement-dimension-preview');
      await page.mouse.click(empty[0], empty[1]);
      let s = await state(page);
      const [dim] = newest(s.objects, 'dimension');
      expect(dim.size.z).toBeCloseTo(0.6, 3);
      expect(s.tool).toBe('move');
      expect(s.selected).toEqual([dim.id]);
      expect(s.steps).toBe(1);

      await page.keyboard.press('d');
      await page.mouse.move(slabTop[0] - 5, slabTop[1] - 5);
      await page.mouse.move(slabTop[0], slabTop[1], { steps: 3 });
      await expect
        .poll(
          () =>
            page.evaluate(
              () =>
                (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance().placement
                  .dimension._dimensionFacePreviewMeshes.length,
            ),
          {
            timeout: 10_000,
            message: 'the whole-face preview of the board',
          },
        )
        .toBe(2);
      await saveScreenshot(page, 'placement-dimension-face-preview');
      await page.mouse.click(slabTop[0], slabTop[1]);
      s = await state(page);
      const dims = newest(s.objects, 'dimension');
      expect(dims).toHaveLength(3);
      expect(s.selected).toEqual([dims[1].id, dims[2].id]);
      // The pair is one undo step.
      expect(s.steps).toBe(2);
      expect(s.tool).toBe('move');
      expect(errors).toEqual([]);
    },
  );

  it(
    'measure: Shift-click adds a dimension and stays; a plain click restarts; Escape forgets, then leaves',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const [a, b, c] = await scene(
        page,
        [post],
        [
          { x: 0.05, y: 0.6, z: 0.05 },
          { x: 0.05, y: 0, z: 0.05 },
          { x: -0.05, y: 0.6, z: 0.05 },
        ],
      );
      await focusCanvas(page);
      await page.keyboard.press('m');
      await clickAt(page, a);
      await page.mouse.move(b[0], b[1], { steps: 4 });
      const labels = () =>
        page.evaluate(() =>
          [...document.querySelectorAll<HTMLElement>('.measure-label')]
            .filter((e) => e.style.display !== 'none')
            .map((e) => e.textContent),
        );
      await expect
        .poll(labels, { timeout: 10_000, message: 'the main label and the one leg along y' })
        .toEqual(['600 mm', 'Y: -600 mm']);
      await saveScreenshot(page, 'placement-measure-one-leg');
      await page.keyboard.down('Shift');
      await page.mouse.click(b[0], b[1]);
      await page.keyboard.up('Shift');
      let s = await state(page);
      expect(newest(s.objects, 'dimension')).toHaveLength(1);
      expect(s.tool).toBe('measureDistance');
      await clickAt(page, c);
      await clickAt(page, a);
      s = await state(page);
      expect(newest(s.objects, 'dimension')).toHaveLength(1);
      await page.keyboard.press('Escape');
      expect((await state(page)).tool).toBe('measureDistance');
      await page.keyboard.press('Escape');
      expect((await state(page)).tool).toBe('move');
      expect(errors).toEqual([]);
    },
  );

  it(
    'comment: Ctrl+Enter adds one, Escape adds none, a focus loss confirms, 300 characters at most',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const [side] = await scene(page, [post], [{ x: 0.05, y: 0.6, z: 0 }]);
      const editor = page.getByTestId('viewport.commentEditor');
      await focusCanvas(page);
      await page.keyboard.press('c');
      await page.mouse.move(side[0] - 4, side[1] - 4);
      await page.mouse.move(side[0], side[1], { steps: 3 });
      await saveScreenshot(page, 'placement-comment-preview');
      await page.mouse.click(side[0], side[1]);
      await editor.waitFor();
      await page.keyboard.type('Hello there');
      await saveScreenshot(page, 'placement-comment-editor');
      await page.keyboard.press('Control+Enter');
      await editor.waitFor({ state: 'detached' });
      let s = await state(page);
      const comments = newest(s.objects, 'comment');
      expect(comments.map((c) => c.text)).toEqual(['Hello there']);
      expect(s.selected).toEqual([comments[0].id]);
      expect(s.tool).toBe('move');
      expect(s.steps).toBe(1);

      await focusCanvas(page);
      await page.keyboard.press('c');
      await clickAt(page, side);
      await editor.waitFor();
      await page.keyboard.type('Never');
      await page.keyboard.press('Escape');
      await editor.waitFor({ state: 'detached' });
      s = await state(page);
      expect(newest(s.objects, 'comment')).toHaveLength(1);
      expect(s.tool).toBe('move');

      await page.keyboard.press('c');
      await clickAt(page, side);
      await editor.waitFor();
      await page.keyboard.insertText('x'.repeat(320));
      expect(await page.locator('[data-testid="viewport.commentEditor"] textarea').inputValue()).toHaveLength(
        300,
      );
      await page.evaluate(() => (document.activeElement as HTMLElement).blur());
      await editor.waitFor({ state: 'detached' });
      s = await state(page);
      expect(newest(s.objects, 'comment').map((c) => c.text.length)).toEqual([11, 300]);
      expect(errors).toEqual([]);
    },
  );

  it(
    'screw: over a board on a lumber the preview takes that mate; a click adds the screw selected',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const lumber = {
        kind: 'createLumber',
        over: { id: 'under', size: { x: 0.2, y: 0.1, z: 0.6 }, position: { x: 0, y: 0.05, z: 0 } },
      };
      const board = {
        kind: 'createBoard',
        over: { id: 'over', size: { x: 0.3, y: 0.02, z: 0.3 }, position: { x: 0, y: 0.11, z: 0 } },
      };
      const lone = {
        kind: 'createBoard',
        over: { id: 'lone', size: { x: 0.3, y: 0.02, z: 0.3 }, position: { x: 0.8, y: 0.01, z: 0 } },
      };
      const [onBoard, onLone] = await scene(
        page,
        [lumber, board, lone],
        [
          { x: 0.03, y: 0.12, z: 0.03 },
          { x: 0.8, y: 0.02, z: 0 },
        ],
      );
      const key = () =>
        page.evaluate(
          () =>
            (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance().placement
              .screw._screwPreviewKey,
        );
      await focusCanvas(page);
      await page.keyboard.press('w');
      await page.mouse.move(onBoard[0] - 5, onBoard[1]);
      await page.mouse.move(onBoard[0], onBoard[1], { steps: 3 });
      await expect
        .poll(key, { timeout: 10_000, message: 'the screw preview on the board over the lumber' })
        .toMatchObject({ objectId: 'over', mateObjectId: 'under' });
      await saveScreenshot(page, 'placement-screw-preview');
      await page.mouse.move(onLone[0], onLone[1], { steps: 4 });
      await expect
        .poll(key, { timeout: 10_000, message: 'the preview on the lone board' })
        .toMatchObject({ objectId: 'lone', mateObjectId: null });
      await clickAt(page, onBoard);
      const s = await state(page);
      const [screw] = newest(s.objects, 'screw');
      // The screw enters at the board's top face.
      expect(screw.position.y).toBeCloseTo(0.12, 3);
      expect(s.selected).toEqual([screw.id]);
      expect(s.tool).toBe('move');
      expect(errors).toEqual([]);
    },
  );

  it(
    'protractor: the right button turns the pattern, kept across leaving the tool; a click adds it',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const [top] = await scene(page, [post], [{ x: 0.05, y: 0.6, z: 0.05 }]);
      const pattern = () =>
        page.evaluate(
          () =>
            (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance().placement
              .protractor._protractorDispPattern,
        );
      await focusCanvas(page);
      await page.keyboard.press('p');
      await clickAt(page, top, { button: 'right' });
      await clickAt(page, top, { button: 'right' });
      expect(await pattern()).toBe(3);
      await page.keyboard.press('v');
      await page.keyboard.press('p');
      expect(await pattern()).toBe(3);
      await clickAt(page, top);
      const s = await state(page);
      const [protractor] = newest(s.objects, 'protractor');
      expect(protractor.position.y).toBeCloseTo(0.6, 3);
      // Pattern 3: half a turn about Y.
      expect(Math.abs(protractor.quaternion.y)).toBeCloseTo(1, 3);
      expect(s.selected).toEqual([protractor.id]);
      expect(errors).toEqual([]);
    },
  );

  it('text boards and pictures go on a face, else on the floor', { timeout: 300_000 }, async () => {
    const { page, errors } = shared;
    const [slabTop, floor] = await scene(
      page,
      [slab],
      [
        { x: 0.6, y: 0.02, z: -0.6 },
        { x: -0.8, y: 0, z: 0.8 },
      ],
    );
    await focusCanvas(page);
    await page.keyboard.press('t');
    await clickAt(page, slabTop);
    await page.keyboard.press('t');
    await clickAt(page, floor);
    let s = await state(page);
    const boards = newest(s.objects, 'textBoard');
    expect(boards.map((b) => Math.round(b.position.y * 1000))).toEqual([20, 0]);
    expect(s.selected).toEqual([boards[1].id]);

    await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      const plain = t.picture(0, 0);
      t.stores.useEditorStore.getState().beginPicturePlacement({
        imageBase64: plain.imageBase64,
        imageMimeType: 'image/png',
        aspectRatio: 2,
      });
    });
    await page.mouse.move(slabTop[0] - 5, slabTop[1]);
    await page.mouse.move(slabTop[0], slabTop[1], { steps: 3 });
    await saveScreenshot(page, 'placement-picture-preview');
    await page.mouse.click(slabTop[0], slabTop[1]);
    s = await state(page);
    const [picture] = newest(s.objects, 'picture');
    // The largest 2:1 rectangle on the 0.6 x 0.4 face.
    expect(picture.size.x).toBeCloseTo(0.6, 4);
    expect(picture.size.z).toBeCloseTo(0.3, 4);
    expect(s.tool).toBe('move');
    expect(s.selected).toEqual([picture.id]);
    expect(errors).toEqual([]);
  });
});
