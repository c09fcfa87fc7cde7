// The built product page as a user meets it: a fresh profile, the welcome feeds answered
// offline, and the ways a user reads the design back (the saved file, what the screen shows).
import { mkdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { decode } from 'fast-png';
import { PerspectiveCamera, Vector3 } from 'three';
import type { BrowserContextOptions, Download, Page } from 'playwright-core';
import { expect } from 'vitest';
import { saveScreenshot, type PageSession, type useBrowser } from '../browser';

export const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'journeys');
export const MAC_USER_AGENT =
  'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36';

type Browser = ReturnType<typeof useBrowser>;

/** The maker's feeds, answered empty: the welcome screen stays offline and logs no failed load. */
const FEEDS = /^https:\/\/(assets\.brenvo\.app|brenvo\.app|www\.googleapis\.com)\//;

/** Opens the product page with an empty profile; other hosts than the feeds are refused and noted. */
export async function openProduct(
  browser: Browser,
  options: BrowserContextOptions = {},
): Promise<PageSession & { strays: string[] }> {
  const strays: string[] = [];
  const session = await browser.open(
    '/',
    async (ctx) => {
      await ctx.route(FEEDS, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: '{"items":[],"categories":[]}' }),
      );
      ctx.on('request', (request) => {
        const { protocol, hostname } = new URL(request.url());
        if (protocol.startsWith('http') && hostname !== '127.0.0.1' && !FEEDS.test(request.url()))
          strays.push(request.url());
      });
    },
    { locale: 'en-US', acceptDownloads: true, ...options },
  );
  session.page.on('dialog', (dialog) => {
    session.errors.push(`a ${dialog.type()} box opened: ${dialog.message()}`);
    void dialog.dismiss();
  });
  await session.page.getByTestId('app').waitFor();
  return { ...session, strays };
}

/** Closes the welcome screen by its ×, as a first start shows it. */
export async function closeWelcome(page: Page, screenshot?: string): Promise<void> {
  const welcome = page.getByTestId('welcome.dialog');
  await expect
    .poll(() => welcome.count(), { message: 'the welcome screen at the first start', timeout: 60_000 })
    .toBe(1);
  if (screenshot) await saveScreenshot(page, `journey-${screenshot}`);
  await page.getByTestId('welcome.close').click();
  await expect.poll(() => welcome.count(), { message: 'the welcome screen to close' }).toBe(0);
}

export async function openMenu(page: Page, label: string): Promise<void> {
  await page.click(`[role=menubar] [data-menu-button="${label}"]`);
  await expect
    .poll(() => page.locator(`[role=menu][aria-label="${label}"]`).count(), { message: `menu ${label} open` })
    .toBe(1);
}

/** The row of the open menus that starts with this text. */
export function menuRow(page: Page, text: string) {
  return page
    .locator('[role=menu] [role^=menuitem]')
    .filter({ hasText: new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`) })
    .first();
}

/** The scene tree's object rows as the user reads them: kind and name. */
export function treeRows(page: Page): Promise<string[]> {
  return page
    .locator('[data-testid^="tree.object."]')
    .evaluateAll((rows) => rows.map((r) => r.textContent ?? ''));
}

/** The value a property-panel number field shows (its button reads "label: value"). */
export async function fieldValue(page: Page, label: string): Promise<string> {
  const text = await page
    .getByTestId('right-panel')
    .getByRole('button', { name: new RegExp(`^${label}: `) })
    .first()
    .textContent();
  return (text ?? '').replace(`${label}:`, '').trim();
}

/** Types a value into a property-panel number field: click, replace the text, Enter. */
export async function typeField(page: Page, label: string, value: string): Promise<void> {
  await page
    .getByTestId('right-panel')
    .getByRole('button', { name: new RegExp(`^${label}: `) })
    .first()
    .click();
  const input = page.getByTestId('right-panel').getByRole('textbox', { name: label, exact: true });
  await input.waitFor();
  await page.keyboard.press('Control+a');
  await page.keyboard.type(value);
  await page.keyboard.press('Enter');
  await expect.poll(() => input.count(), { message: `the ${label} field to close after Enter` }).toBe(0);
}

export const viewCanvas = (page: Page) => page.locator('[data-testid="viewport"] canvas').first();

export async function canvasBox(
  page: Page,
): Promise<{ x: number; y: number; width: number; height: number }> {
  const box = await viewCanvas(page).boundingBox();
  if (!box) throw new Error('the 3D view has no canvas');
  return box;
}

type Rgb = (r: number, g: number, b: number) => boolean;

/**
 * Where the screen shows the largest patch of a colour inside the 3D view: its pixel count and
 * middle point. A handle is one patch; thin lines of the same colour (a selected part's edges,
 * an axis) are others, and must not pull the point off the handle.
 */
export async function findColour(
  page: Page,
  match: Rgb,
  region?: { x: number; y: number; width: number; height: number },
): Promise<{ count: number; x: number; y: number }> {
  const area = region ?? (await canvasBox(page));
  const image = decode(await page.screenshot());
  const { width, channels, data } = image;
  const x0 = Math.max(0, Math.floor(area.x));
  const y0 = Math.max(0, Math.floor(area.y));
  const x1 = Math.min(width, Math.ceil(area.x + area.width));
  const y1 = Math.min(image.height, Math.ceil(area.y + area.height));
  const w = x1 - x0;
  const h = y1 - y0;
  // 1: matches, not yet visited; 0: no match or visited.
  const open = new Uint8Array(Math.max(0, w * h));
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const i = ((y + y0) * width + x + x0) * channels;
      if (match(data[i], data[i + 1], data[i + 2])) open[y * w + x] = 1;
    }
  let best = { count: 0, x: NaN, y: NaN };
  const stack: number[] = [];
  for (let start = 0; start < open.length; start++) {
    if (!open[start]) continue;
    open[start] = 0;
    stack.push(start);
    let count = 0;
    let sx = 0;
    let sy = 0;
    while (stack.length) {
      const at = stack.pop()!;
      const x = at % w;
      const y = (at - x) / w;
      count += 1;
      sx += x;
      sy += y;
      for (const next of [
        x > 0 ? at - 1 : -1,
        x < w - 1 ? at + 1 : -1,
        y > 0 ? at - w : -1,
        y < h - 1 ? at + w : -1,
      ])
        if (next >= 0 && open[next]) {
          open[next] = 0;
          stack.push(next);
        }
    }
    if (count > best.count) best = { count, x: x0 + sx / count, y: y0 + sy / count };
  }
  return best;
}

/** Waits until two screenshots of the 3D view in a row are the same: a camera move has ended. */
export async function waitViewSettled(page: Page, what: string): Promise<void> {
  let last = '';
  await expect
    .poll(
      async () => {
        const shot = (await page.screenshot({ clip: await canvasBox(page) })).toString('base64');
        const same = shot === last;
        last = shot;
        return same;
      },
      { message: `the view to settle after ${what}`, timeout: 60_000, interval: 400 },
    )
    .toBe(true);
}

/** Drags with the real mouse in small steps, as a hand does. */
export async function drag(
  page: Page,
  from: { x: number; y: number },
  to: { x: number; y: number },
): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.move(from.x + 1, from.y + 1);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x * 3 + to.x) / 4, (from.y * 3 + to.y) / 4, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
}

/** Saves a download under test-results/journeys and answers its path. */
export async function keep(download: Download, name: string): Promise<string> {
  mkdirSync(OUT, { recursive: true });
  const path = resolve(OUT, name);
  await download.saveAs(path);
  return path;
}

export interface SavedDesign {
  text: string;
  objects: Record<string, unknown>[];
  layers: unknown[];
}

/** Saves the design the user's way in a browser (Ctrl+S, the download) and reads the file. */
export async function saveDesign(page: Page, name: string): Promise<SavedDesign> {
  const download = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  const path = await keep(await download, name);
  const text = readFileSync(path, 'utf8');
  const parsed = JSON.parse(text) as { objects: Record<string, unknown>[]; layers: unknown[] };
  return { text, objects: parsed.objects, layers: parsed.layers };
}

/** Toolbar buttons by their accessible name (the first bar that has it). */
export const toolButton = (page: Page, name: string) =>
  page.getByRole('button', { name, exact: true }).first();

/** A step's screenshot, named after the journey and the step. */
export const shot = (page: Page, step: string) => saveScreenshot(page, `journey-${step}`);
export const selectedLine = (page: Page) =>
  page
    .getByTestId('right-panel')
    .getByText(/^\d+ items?/)
    .first()
    .textContent();

/** Opens a tab of the left panel unless it is open already (a second click folds it). */
export async function openTab(page: Page, name: string): Promise<void> {
  const tab = page.getByTestId('left-panel').getByRole('tab', { name });
  if ((await tab.getAttribute('aria-selected')) !== 'true') await tab.click();
  await expect
    .poll(() => tab.getAttribute('aria-selected'), { message: `the ${name} tab open` })
    .toBe('true');
}

/** Adds the first size of a standard group from the standard panel's tab. */
export async function addStandard(page: Page, tab: RegExp, group: string): Promise<void> {
  await openTab(page, 'Add material');
  const left = page.getByTestId('left-panel');
  await left.getByText(tab).first().click();
  await left.getByText(group, { exact: true }).click();
  const add = left.getByRole('button', { name: 'Add to scene' });
  await expect.poll(() => add.isEnabled(), { message: `a size of ${group} picked` }).toBe(true);
  await add.click();
  await expect
    .poll(() => page.getByTestId('right-panel').getByText(group, { exact: true }).count(), {
      message: `the new ${group} selected in the property panel`,
      timeout: 60_000,
    })
    .toBeGreaterThan(0);
}

/** Centres the view on the selection and zooms in towards it with Ctrl and the wheel. */
export async function focusAndZoom(page: Page, notches: number): Promise<void> {
  await toolButton(page, 'Focus').click();
  await waitViewSettled(page, 'the focus');
  await wheelZoom(page, notches);
}

/** Ctrl and the wheel at the view's centre: notches in, or out when negative. */
export async function wheelZoom(page: Page, notches: number): Promise<void> {
  const box = await canvasBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.keyboard.down('Control');
  for (let i = 0; i < Math.abs(notches); i++) await page.mouse.wheel(0, notches > 0 ? -200 : 200);
  await page.keyboard.up('Control');
  await waitViewSettled(page, 'the zoom');
}

export const treeLevels = (page: Page) =>
  page
    .getByTestId('tree.list')
    .locator('[aria-level]')
    .evaluateAll((rows) => rows.map((r) => `${r.getAttribute('aria-level')} ${r.textContent}`));

export async function canvasCentre(page: Page): Promise<{ x: number; y: number }> {
  const box = await canvasBox(page);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export const isGreen: (r: number, g: number, b: number) => boolean = (r, g, b) => g > 160 && r < 80 && b < 80;
export const isRed: (r: number, g: number, b: number) => boolean = (r, g, b) => r > 200 && g < 50 && b < 50;

/** Moves the mouse onto a point in two steps, so the last move lands on the point itself. */
export async function hoverAt(page: Page, point: { x: number; y: number }): Promise<void> {
  await page.mouse.move(point.x - 3, point.y - 2);
  await page.mouse.move(point.x, point.y, { steps: 2 });
}

/** The value balloon's collapsed text while it is shown, else null. */
export const balloonText = (page: Page) =>
  page.evaluate(() => {
    const wrapper = document.querySelector<HTMLElement>('[data-testid="viewport.valueBalloon"]');
    if (wrapper?.style.display !== 'block') return null;
    return wrapper.querySelector('.manipulator-balloon-collapsed')?.textContent ?? '';
  });

/** A point of the 3D view near its bottom left corner, away from parts and handles. */
export async function quietPoint(page: Page): Promise<[number, number]> {
  const box = await canvasBox(page);
  return [box.x + 40, box.y + box.height - 40];
}

/** The edge tool's hover mark (its yellow) as the screen shows it. */
const isHoverMark: Rgb = (r, g, b) => r > 200 && g > 150 && g < 230 && b < 90;

/**
 * With the edge tool on, hovers a point of a face and answers the first point of the face's marked
 * outline straight above (-1) or below (1) it.
 */
export async function edgeFrom(
  page: Page,
  start: { x: number; y: number },
  direction: -1 | 1,
): Promise<{ x: number; y: number }> {
  const box = await canvasBox(page);
  await hoverAt(page, start);
  let found: { x: number; y: number } | null = null;
  await expect
    .poll(
      async () => {
        const image = decode(await page.screenshot());
        const x = Math.round(start.x);
        found = null;
        for (let y = Math.round(start.y); y > box.y && y < box.y + box.height; y += direction) {
          const i = (y * image.width + x) * image.channels;
          if (isHoverMark(image.data[i], image.data[i + 1], image.data[i + 2])) {
            found = { x, y };
            break;
          }
        }
        return found !== null;
      },
      { message: `the hovered face's outline ${direction < 0 ? 'above' : 'below'} the pointer` },
    )
    .toBe(true);
  return found!;
}

/** Types distance A into the edge tool's panel: a click on its value, the text, Enter. */
export async function typeEdgeDistance(page: Page, value: string): Promise<void> {
  const panel = page.locator('.edge-tool-panel');
  await panel.getByText(/^A: /).click();
  await page.keyboard.press('Control+a');
  await page.keyboard.type(value);
  await page.keyboard.press('Enter');
  await expect
    .poll(() => panel.textContent(), { message: `distance A ${value} taken in the edge panel` })
    .toContain(`A: ${value}"`);
}

/** The home view's camera: where the Home button puts it, the weak perspective's field of view. */
const HOME_OFFSET = new Vector3(3, 2.5, 3);
const WEAK_FOV_DEG = 20;

/**
 * Where a point (metres) shows on the screen after the Home button and then Focus on a selection
 * whose box centre is `focus`: the camera keeps the home view's direction and distance.
 */
export async function projectFromFocusedHome(
  page: Page,
  focus: { x: number; y: number; z: number },
  point: { x: number; y: number; z: number },
): Promise<{ x: number; y: number }> {
  const box = await canvasBox(page);
  const target = new Vector3(focus.x, focus.y, focus.z);
  const camera = new PerspectiveCamera(WEAK_FOV_DEG, box.width / box.height, 0.01, 100);
  camera.position.copy(target).add(HOME_OFFSET);
  camera.lookAt(target);
  camera.updateMatrixWorld();
  const ndc = new Vector3(point.x, point.y, point.z).project(camera);
  return { x: box.x + ((ndc.x + 1) / 2) * box.width, y: box.y + ((1 - ndc.y) / 2) * box.height };
}

/**
 * Hovers a point and waits until the picture round it changes: the paint tool's glow in the
 * paint's colour shows on the face there. The pointer comes from off the view (the paint panel).
 */
export async function hoverUntilGlow(page: Page, point: { x: number; y: number }): Promise<void> {
  const clip = { x: point.x - 12, y: point.y - 12, width: 24, height: 24 };
  const before = (await page.screenshot({ clip })).toString('base64');
  await hoverAt(page, point);
  await expect
    .poll(async () => (await page.screenshot({ clip })).toString('base64') !== before, {
      message: 'the paint glow on the face under the pointer',
    })
    .toBe(true);
}

/** A length in inches as the panels write it: `13 1/16"`, `-3/4"`, `24"`. */
export function inches(text: string): number {
  const match = /^(-)?(\d+)?\s*(?:(\d+)\/(\d+))?"$/.exec(text.trim());
  if (!match || (match[2] === undefined && match[3] === undefined))
    throw new Error(`not a length in inches: ${text}`);
  const whole = Number(match[2] ?? 0) + (match[3] ? Number(match[3]) / Number(match[4]) : 0);
  return match[1] ? -whole : whole;
}
