import type { ConsoleMessage, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';

// Every call of the page clears what the one before it showed, so the tests share one page.
const shared = withSharedPage('/e2e/pages/annotations.html', {
  ready: (page) => page.waitForSelector('body[data-ready="true"]').then(() => undefined),
});

/** Share of the canvas that differs from the page background. */
async function drawnShare(page: Page): Promise<number> {
  return page.evaluate(() => {
    const c = document.querySelector('canvas')!;
    const g = document.createElement('canvas');
    g.width = c.width;
    g.height = c.height;
    const ctx = g.getContext('2d')!;
    ctx.drawImage(c, 0, 0);
    const d = ctx.getImageData(0, 0, g.width, g.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4)
      if (Math.abs(d[i] - 244) + Math.abs(d[i + 1] - 244) + Math.abs(d[i + 2] - 240) > 30) n++;
    return n / (d.length / 4);
  });
}

describe('annotation and screw meshes in a real renderer', () => {
  it('leaves renderer memory where it started after building, drawing and freeing every kind 50 times', async () => {
    const { page, errors } = shared;
    const kinds = await page.evaluate(() => window.annoPage.kinds);
    // Warm up: fonts, the glyph atlas, the logo and every program.
    for (const kind of kinds) await page.evaluate((k) => window.annoPage.cycle(k, 2), kind);
    const before = await page.evaluate(() => window.annoPage.memory());
    for (const kind of kinds) {
      await page.evaluate((k) => window.annoPage.cycle(k, 50), kind);
      const after = await page.evaluate(() => window.annoPage.memory());
      expect({ kind, ...after }).toEqual({ kind, ...before });
    }
    expect(errors).toEqual([]);
  }, 300_000);

  it('fits the comment pick plane and selection rectangle to the laid-out text', async () => {
    const { page, errors } = shared;
    const r = await page.evaluate(() => window.annoPage.commentLayout());
    // Until the first layout only the small first plane can be picked.
    expect(r.before.pick).toEqual([0.01, 0.01]);
    expect(r.before.hitAtTextCentre).toBe(false);
    const [bw, bh, cx, cy] = r.after.bounds;
    const s = r.fontSize;
    expect(s).toBeCloseTo(0.028, 9);
    expect(bw).toBeGreaterThan(0.1);
    expect(bh).toBeGreaterThan(s);
    expect(r.after.pick[0]).toBeCloseTo(bw + 0.4 * s, 9);
    expect(r.after.pick[1]).toBeCloseTo(bh + 0.4 * s, 9);
    expect(r.after.rect[0]).toBeCloseTo(bw + 0.2 * s, 9);
    expect(r.after.rect[1]).toBeCloseTo(bh + 0.2 * s, 9);
    expect(r.after.centre).toEqual([cx, cy, cx, cy]);
    // Left and bottom anchors: the block starts at the comment's position and rises from it.
    expect(cx).toBeCloseTo(bw / 2, 6);
    expect(cy).toBeGreaterThan(0);
    expect(r.after.hitAtTextCentre).toBe(true);
    expect(errors).toEqual([]);
  });

  it('letterboxes the logo of an empty picture to its proportions, turned with its content', async () => {
    const { page, errors } = shared;
    const upright = await page.evaluate(() => window.annoPage.logoLetterbox(0));
    const turned = await page.evaluate(() => window.annoPage.logoLetterbox(1));
    // 0.2 wide by 0.3 deep, and 0.3 by 0.2 once turned a quarter.
    expect(upright.width).toBe(Math.round((upright.height * 2) / 3));
    expect(turned.height).toBe(Math.round(turned.width / 1.5));
    expect(turned.width).toBe(upright.height);
    expect(errors).toEqual([]);
  });

  it('picks a dimension through its click plane, never its root', async () => {
    const { page } = shared;
    expect(await page.evaluate(() => window.annoPage.dimensionPick())).toEqual({
      pickTag: true,
      rootHit: false,
    });
  });

  it.each([
    { scene: 'dimensions', file: 'annotations-dimensions' },
    { scene: 'protractors', file: 'annotations-protractors' },
    { scene: 'comments', file: 'annotations-comments' },
    { scene: 'pictures', file: 'annotations-pictures' },
    { scene: 'textBoards', file: 'annotations-text-boards' },
    { scene: 'screws-horizontal', file: 'screws-horizontal' },
    { scene: 'screws-vertical', file: 'screws-vertical' },
  ])('draws the $scene', async ({ scene, file }) => {
    const { page, errors } = shared;
    const gl: string[] = [];
    const onConsole = (msg: ConsoleMessage) => {
      if (msg.text().includes('GL_INVALID')) gl.push(msg.text());
    };
    page.on('console', onConsole);
    try {
      await page.evaluate((s) => window.annoPage.show(s), scene);
      await saveScreenshot(page, file);
    } finally {
      page.off('console', onConsole);
    }
    expect(await drawnShare(page)).toBeGreaterThan(0.003);
    expect(errors).toEqual([]);
    expect(gl).toEqual([]);
  });
});
