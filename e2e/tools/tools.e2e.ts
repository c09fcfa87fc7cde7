import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';

type Lab = Window['lab'];
type Setup = Parameters<Lab['setup']>[0];

/** Waits for frames drawn after what the page did last: the handles take their place and size there. */
async function afterFrames(page: Page): Promise<void> {
  const before = await page.evaluate(() => window.lab.state().frames);
  await page.waitForFunction((n) => window.lab.state().frames > n + 3, before);
}

async function setUp(page: Page, setup: Setup): Promise<void> {
  await page.evaluate((s) => window.lab.setup(s), setup);
  await afterFrames(page);
}

// One page for the file: each test begins with a set-up, which replaces the part, the tool mode,
// the handles, the camera and what the page recorded.
const shared = withSharedPage('/e2e/pages/tools.html', {
  ready: (page) =>
    page
      .waitForFunction(() => window.labReady === true && window.lab.state().frames > 2, null, { timeout: 60_000 })
      .then(() => undefined),
  // Out of the view, so no handle is left hovered from the test before.
  reset: (page) => page.mouse.move(1, 1),
});

async function toolsPage(setup: Setup): Promise<{ page: Page; errors: string[] }> {
  await setUp(shared.page, setup);
  return shared;
}

const state = (page: Page) => page.evaluate(() => window.lab.state());

async function handle(page: Page, name: string): Promise<{ x: number; y: number }> {
  const p = await page.evaluate((n) => window.lab.handle(n), name);
  expect(p, `handle ${name} is shown`).not.toBeNull();
  return p!;
}

/** A real press, a drag in steps and a release. */
async function drag(
  page: Page,
  from: { x: number; y: number },
  to: { x: number; y: number },
  steps = 12,
): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
}

const BEAM: Setup = {
  kind: 'lumber',
  mode: 'edge',
  record: {
    size: { x: 0.09, y: 0.045, z: 0.6 },
    edgeCuts: [{ edgeIndex: 8, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }],
  },
  eye: [0.45, 0.35, 0.55],
};

describe('edge tools with the real mouse and keys', () => {
  it('types a distance over cone B, tabs to A, and Escape keeps A; no field key reaches the viewport', async () => {
    const { page, errors } = await toolsPage(BEAM);
    const overB = await handle(page, 'coneB');
    await page.mouse.move(overB.x, overB.y);
    await expect.poll(async () => (await state(page)).hoveredCone, { message: 'cone B hovered' }).toBe('B');
    await page.keyboard.press('5');
    const fieldB = page.locator('.edge-tool-panel input[data-value-key="B"]');
    await expect.poll(() => fieldB.inputValue(), { message: 'B field open with the digit' }).toBe('5');
    await page.keyboard.press('Tab');
    await expect
      .poll(async () => (await state(page)).edgeCuts, { message: 'B committed as 5 mm' })
      .toEqual([{ edgeIndex: 8, mode: 'cut', faceADist: 0.01, faceBDist: 0.005 }]);
    const fieldA = page.locator('.edge-tool-panel input[data-value-key="A"]');
    await expect.poll(() => fieldA.inputValue(), { message: 'A field open after Tab' }).toBe('10.0');
    await page.keyboard.type('33');
    await page.keyboard.press('Escape');
    await expect.poll(() => fieldA.count(), { message: 'A field closed' }).toBe(0);
    const after = await state(page);
    expect(after.edgeCuts).toEqual([{ edgeIndex: 8, mode: 'cut', faceADist: 0.01, faceBDist: 0.005 }]);
    expect(after.keysSeen).toEqual(['5']);
    expect(await page.locator('.edge-tool-panel').innerText()).toContain('B: 5.0 mm');
    await saveScreenshot(page, 'tools-edge-panel-en');
    await page.evaluate(() => window.lab.setup({ ...window.lab.lastSetup!, language: 'ja' }));
    await expect.poll(() => page.locator('.edge-tool-panel').innerText()).toContain('角度カット');
    await saveScreenshot(page, 'tools-edge-panel-ja');
    expect(errors).toEqual([]);
  }, 300_000);

  it('drags cone A across the top face and writes the cut on the 0.5 mm grid', async () => {
    const { page, errors } = await toolsPage(BEAM);
    const from = await handle(page, 'coneA');
    // Cone A of edge 8 runs across the top face towards −x.
    const towards = await page.evaluate(() => window.lab.local(-0.045, 0.0225, 0));
    await drag(page, from, {
      x: from.x + (towards.x - from.x) * 0.5,
      y: from.y + (towards.y - from.y) * 0.5,
    });
    const s = await state(page);
    const cut = s.edgeCuts.find((c) => c.edgeIndex === 8)!;
    expect(cut.faceADist).toBeGreaterThan(0.015);
    expect(cut.faceADist).toBeLessThanOrEqual(0.09);
    expect(Math.abs(cut.faceADist / 0.0005 - Math.round(cut.faceADist / 0.0005))).toBeLessThan(1e-6);
    expect(cut.faceBDist).toBe(0.01);
    expect(s.dragging).toBe(false);
    await saveScreenshot(page, 'tools-edge-dragged');
    expect(errors).toEqual([]);
  }, 300_000);

  it.each([
    { shift: false, expected: 15 },
    { shift: true, expected: 14 },
  ])(
    'drags a slant cone to 14°: $expected° (Shift $shift)',
    async ({ shift, expected }) => {
      const { page, errors } = await toolsPage({
        kind: 'tube',
        mode: 'edge',
        record: { size: { x: 0.06, y: 0.06, z: 0.8 } },
        eye: [0.05, 0.9, 0.75],
        target: [0, 0, 0.3],
      });
      const from = await handle(page, 'slantA+');
      const depth = 0.06 * Math.tan((14 * Math.PI) / 180);
      const to = await page.evaluate((d) => window.lab.local(0.03, 0, 0.4 - d), depth);
      if (shift) await page.keyboard.down('Shift');
      await drag(page, from, to, 16);
      if (shift) await page.keyboard.up('Shift');
      const cuts = (await state(page)).slantCuts;
      expect(cuts).toHaveLength(1);
      expect(cuts[0]).toMatchObject({ end: 0, axis: 'y' });
      expect(cuts[0].angleDeg).toBeCloseTo(expected, 0);
      if (!shift) expect(cuts[0].angleDeg).toBe(15);
      await saveScreenshot(page, `tools-slant-cap-${shift ? 'shift' : 'snap'}`);
      expect(errors).toEqual([]);
    },
    300_000,
  );
});

describe('handles as drawn', () => {
  const LONG: Setup['record'] = { size: { x: 0.09, y: 0.045, z: 1.2 } };

  it('draws each mode’s handles, hovered where a hover shows more', async () => {
    const { page, errors } = await toolsPage({
      kind: 'lumber',
      mode: 'move',
      record: LONG,
      eye: [1.1, 0.9, 1.5],
    });
    expect((await state(page)).referenceCubes).toBe(true);
    await saveScreenshot(page, 'tools-move-arrows-plates-cubes');

    await setUp(page, {
      kind: 'lumber',
      mode: 'rotate',
      record: { size: { x: 0.09, y: 0.045, z: 1.2 } },
      eye: [1.1, 0.9, 1.5],
    });
    const arc = await handle(page, 'arc1');
    await page.mouse.move(arc.x, arc.y);
    await expect.poll(async () => (await state(page)).anyHovered, { message: 'an arc hovered' }).toBe(true);
    await saveScreenshot(page, 'tools-rotation-arc-rings');

    await setUp(page, {
      kind: 'lumber',
      mode: 'scale',
      record: { size: { x: 0.09, y: 0.045, z: 1.2 } },
      eye: [1.1, 0.9, 1.5],
    });
    await saveScreenshot(page, 'tools-resize-arrows');

    await page.evaluate(() => window.lab.showProtractorHandle(0.3, 60));
    await afterFrames(page);
    const arrow = await handle(page, 'protractor');
    await page.mouse.move(arrow.x, arrow.y);
    await expect
      .poll(async () => (await state(page)).anyHovered, { message: 'the protractor arrow hovered' })
      .toBe(true);
    await saveScreenshot(page, 'tools-protractor-angle-handle');

    await setUp(page, {
      kind: 'cylinder',
      mode: 'edge',
      record: {
        size: { x: 0.08, y: 0.08, z: 0.5 },
        roundEdgeCuts: [{ edgeIndex: 0, mode: 'round', faceADist: 0.01, faceBDist: 0.01 }],
      },
      eye: [0.45, 0.5, 0.7],
    });
    await saveScreenshot(page, 'tools-round-rim');

    await setUp(page, {
      kind: 'waveBoard',
      mode: 'edge',
      record: { size: { x: 0.6, y: 0.02, z: 1.2 }, slantCuts: [{ end: 0, axis: 'y', angleDeg: 20 }] },
      eye: [0.5, 1.5, 2.4],
      target: [0, 0, 0.4],
    });
    await saveScreenshot(page, 'tools-sheet-band');
    expect(errors).toEqual([]);
  }, 600_000);
});
