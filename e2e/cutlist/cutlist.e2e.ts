import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { lab } from './lab';

type Point = { x: number; y: number };
type ListEntry =
  { title: string } | { base: string; parts: { id: string; x: number; z: number; w: number; l: number }[] };

const SHEET = [0.91, 0.012, 1.82] as const;
const BAR = [0.038, 0.089, 1.82] as const;
const board = (partName: string, w: number, l: number) => ({
  kind: 'board',
  name: 'ply',
  partName,
  size: [w, 0.012, l],
  standard: SHEET,
});
const lumber = (partName: string, l: number) => ({
  kind: 'lumber',
  name: '2x4',
  partName,
  size: [0.038, 0.089, l],
  standard: BAR,
});

async function drag(page: Page, from: Point, to: Point): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  const steps = 8;
  for (let i = 1; i <= steps; i++)
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  await page.mouse.up();
  await lab(page, 'render');
}

const partsOf = (list: ListEntry[]) =>
  list
    .flatMap((e) => ('parts' in e ? e.parts : []))
    .reduce<Record<string, { x: number; z: number; w: number }>>((out, p) => ({ ...out, [p.id]: p }), {});

describe('editing the cut-list sheet with the pointer', () => {
  const browser = useBrowser();

  async function openSheet(parts: unknown[], mode: string) {
    const session = await browser.open('/e2e/pages/cutlist.html');
    await session.page.waitForFunction(() => document.title === 'cutlist ready');
    const ids = await lab<string[]>(session.page, 'build', parts, mode);
    return { ...session, ids };
  }

  it('moves a sheet part, refuses a drop that would overhang, and marks the document changed', async () => {
    const { page, errors, ids } = await openSheet(
      [board('Side', 0.6, 0.9), board('Shelf', 0.3, 0.6)],
      'guillotine',
    );
    const [side, shelf] = ids;
    let parts = partsOf(await lab(page, 'list'));
    expect(parts[side]).toMatchObject({ x: 0, z: 0 });
    expect(parts[shelf]).toMatchObject({ x: 603, z: 0 });
    expect(await lab(page, 'dirty')).toBe(false);
    await saveScreenshot(page, 'cutlist-sheet-built');

    const zoom = await lab<number>(page, 'zoom');
    const from = await lab<Point>(page, 'partOnScreen', shelf);
    await drag(page, from, { x: from.x + 0.3 * zoom, y: from.y });
    parts = partsOf(await lab(page, 'list'));
    expect(parts[shelf].x).toBe(603);
    expect(Math.abs(parts[shelf].z - 300)).toBeLessThanOrEqual(2);
    expect(await lab(page, 'dirty')).toBe(true);
    expect(await lab(page, 'editorSelection')).toEqual([shelf]);
    await saveScreenshot(page, 'cutlist-sheet-moved');

    // Grabbed near its top edge and pulled down 200 mm: the pointer stays on the sheet, the part would not.
    const grip = await lab<Point>(page, 'partOnScreen', shelf, 0.5, 0.1);
    await drag(page, grip, { x: grip.x, y: grip.y + 0.2 * zoom });
    expect(partsOf(await lab(page, 'list'))[shelf]).toEqual(parts[shelf]);
    expect(errors).toEqual([]);
  });

  it('turns a selected board in one undo step', async () => {
    const { page, errors, ids } = await openSheet(
      [board('Side', 0.6, 0.9), board('Shelf', 0.3, 0.6)],
      'guillotine',
    );
    const shelf = ids[1];
    const at = await lab<Point>(page, 'partOnScreen', shelf);
    await page.mouse.click(at.x, at.y);
    expect(await lab(page, 'selected')).toEqual([shelf]);
    const before = await lab<number>(page, 'historyLength');
    await lab(page, 'operate', 'rotate90');
    expect(await lab(page, 'sizeOf', shelf)).toEqual([600, 12, 300]);
    expect(partsOf(await lab(page, 'list'))[shelf].w).toBe(600);
    expect(await lab(page, 'historyLength')).toBe(before + 1);
    // Turned, it stands out across the sheet: reported as a shortage.
    expect(await lab(page, 'shortage')).toEqual(['Short 293 mm']);
    await saveScreenshot(page, 'cutlist-sheet-rotated');
    expect(await lab(page, 'undo')).toBe(true);
    expect(await lab(page, 'sizeOf', shelf)).toEqual([300, 12, 600]);
    expect(errors).toEqual([]);
  });

  it('pans on horizontal and touch-pad wheel steps and zooms on mouse-wheel steps', async () => {
    const { page, ids } = await openSheet([board('Side', 0.6, 0.9)], 'guillotine');
    const at = await lab<Point>(page, 'partOnScreen', ids[0]);
    await page.mouse.move(at.x, at.y);
    const zoom = await lab<number>(page, 'zoom');
    const [x0, z0] = await lab<number[]>(page, 'cameraAt');
    await page.mouse.wheel(30, 0);
    await page.mouse.wheel(0, 20);
    await lab(page, 'render');
    const [x1, z1] = await lab<number[]>(page, 'cameraAt');
    expect(await lab(page, 'zoom')).toBe(zoom);
    expect(x1 - x0).toBeCloseTo(30 / zoom, 6);
    expect(z1 - z0).toBeCloseTo(20 / zoom, 6);
    await page.mouse.wheel(0, 100);
    await lab(page, 'render');
    expect(await lab<number>(page, 'zoom')).toBeLessThan(zoom);
  });

  it('clears the selection on a click of at most 4 px on empty sheet, not on a 5 px one', async () => {
    const { page, ids } = await openSheet([board('Side', 0.6, 0.9)], 'guillotine');
    const at = await lab<Point>(page, 'partOnScreen', ids[0]);
    const empty = { x: at.x, y: at.y + 300 };
    for (const [moved, cleared] of [
      [5, false],
      [4, true],
    ] as const) {
      await page.mouse.click(at.x, at.y);
      expect(await lab(page, 'selected')).toEqual([ids[0]]);
      await page.mouse.move(empty.x, empty.y);
      await page.mouse.down();
      await page.mouse.move(empty.x + moved, empty.y);
      await page.mouse.up();
      expect(await lab(page, 'selected')).toEqual(cleared ? [] : [ids[0]]);
    }
  });

  it('recounts the heading when a drag empties a bar, and the emptied bar goes', async () => {
    const { page, errors, ids } = await openSheet(
      [lumber('Leg', 1.2), lumber('Rail', 1.0), lumber('Stretcher', 0.6)],
      'shelf',
    );
    const [leg, rail] = ids;
    let list = await lab<ListEntry[]>(page, 'list');
    expect(list.map((e) => ('title' in e ? e.title : e.parts.length))).toEqual([
      '2x4 (38×89×1820 mm) ... 2 pcs',
      2,
      1,
    ]);
    await saveScreenshot(page, 'cutlist-bars-built');
    const from = await lab<Point>(page, 'partOnScreen', rail);
    const onto = await lab<Point>(page, 'partOnScreen', leg);
    await drag(page, from, onto);
    list = await lab<ListEntry[]>(page, 'list');
    // Dropped on another bar's part: appended to that bar, which now runs short.
    expect(list.map((e) => ('title' in e ? e.title : e.parts.map((p) => p.id)))).toEqual([
      '2x4 (38×89×1820 mm) ... 1 pcs',
      [leg, ids[2], rail],
    ]);
    expect(await lab(page, 'dirty')).toBe(true);
    await saveScreenshot(page, 'cutlist-bars-merged');
    expect(errors).toEqual([]);
  });
});

describe('keeping the arranged sheet in the design file', () => {
  const browser = useBrowser();

  it('restores parts moved with the pointer after close, save, a new document and reopen', async () => {
    const { page, errors } = await browser.open('/e2e/pages/cutlist.html');
    await page.waitForFunction(() => document.title === 'cutlist ready');
    const ids = await lab<string[]>(
      page,
      'design',
      [board('Side', 0.6, 0.9), board('Shelf', 0.3, 0.6), lumber('Leg', 0.8), lumber('Rail', 0.6)],
      'guillotine',
    );
    const [side, shelf, leg, rail] = ids;
    expect(await lab(page, 'showSheet')).toBe(true);
    const packed = partsOf(await lab(page, 'list'));
    expect(packed[shelf]).toMatchObject({ x: 603, z: 0 });

    // Pull the shelf 400 mm along its sheet and swap the bar parts.
    const zoom = await lab<number>(page, 'zoom');
    const from = await lab<Point>(page, 'partOnScreen', shelf);
    await drag(page, from, { x: from.x + 0.4 * zoom, y: from.y });
    await drag(
      page,
      await lab<Point>(page, 'partOnScreen', rail),
      await lab<Point>(page, 'partOnScreen', leg),
    );
    const edited = await lab<ListEntry[]>(page, 'list');
    expect(Math.abs(partsOf(edited)[shelf].z - 400)).toBeLessThanOrEqual(2);
    expect(edited.flatMap((e) => ('parts' in e ? [e.parts.map((p) => p.id)] : [])).slice(0, 1)).toEqual([
      [rail, leg],
    ]);
    await saveScreenshot(page, 'cutsave-edited');

    await lab(page, 'closeSheet');
    const text = await lab<string>(page, 'saveDesign');
    const saved = JSON.parse(text).cutList;
    expect(saved.layouts.find((l: { partsId: string }) => l.partsId === shelf).z).toBeCloseTo(
      partsOf(edited)[shelf].z / 1000,
      3,
    );

    await lab(page, 'newDesign');
    await lab(page, 'openDesign', text);
    expect(await lab(page, 'showSheet')).toBe(true);
    const reopened = await lab<ListEntry[]>(page, 'list');
    expect(reopened).toEqual(edited);
    expect(partsOf(reopened)[side]).toEqual(partsOf(edited)[side]);
    await saveScreenshot(page, 'cutsave-reopened');
    // Saved again untouched, the file's cut list is the same text.
    await lab(page, 'closeSheet');
    expect(JSON.stringify(JSON.parse(await lab<string>(page, 'saveDesign')).cutList)).toBe(
      JSON.stringify(saved),
    );
    expect(errors).toEqual([]);
  });
});
