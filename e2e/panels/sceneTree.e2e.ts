import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from './panelPage';
import { sharedPanelsPage } from './panelReset';

/** Folders A(1) with child A1(3), B(2), C(4) under the root; parts p1..p4 in the root, q in A. */
async function tree(page: Page): Promise<Record<string, string>> {
  const ids = await page.evaluate(() => {
    const api = window.panelsTest;
    const layerStore = api.stores.useLayerStore;
    layerStore.getState().restoreLayers([
      { id: 0, name: 'Root', parentId: null, visible: true, locked: false, color: { r: 0, g: 0, b: 1 }, colorMode: false },
      { id: 1, name: 'A', parentId: 0, visible: true, locked: false, color: { r: 1, g: 0, b: 0 }, colorMode: false },
      { id: 2, name: 'B', parentId: 0, visible: true, locked: false, color: { r: 0, g: 1, b: 0 }, colorMode: false },
      { id: 3, name: 'A1', parentId: 1, visible: true, locked: false, color: { r: 0, g: 1, b: 1 }, colorMode: false },
      { id: 4, name: 'C', parentId: 0, visible: true, locked: false, color: { r: 1, g: 1, b: 0 }, colorMode: false },
    ]);
    const names = ['p1', 'p2', 'p3', 'p4', 'q'];
    const made: string[] = api.setObjects(
      names.map((n) => api.records.createLumber({ partName: n, layerId: n === 'q' ? 1 : 0 })),
    );
    return Object.fromEntries(names.map((n, i) => [n, made[i]]));
  });
  await page.getByTestId('tree.folder.4').waitFor();
  return ids;
}

/** Each folder's subfolders in order, as the tree shows them: "A[A1] B C". */
const layerOrder = (page: Page) =>
  page.evaluate(() => {
    const layers = window.panelsTest.stores.useLayerStore.getState().layers as { id: number; name: string; parentId: number | null }[];
    const under = (id: number): string =>
      layers
        .filter((l) => l.parentId === id)
        .map((l) => {
          const inner = under(l.id);
          return inner ? `${l.name}[${inner}]` : l.name;
        })
        .join(' ');
    return under(0);
  });
const objectOrder = (page: Page) =>
  page.evaluate(() =>
    window.panelsTest.stores.useObjectStore.getState().objects.map((o: { partName: string; layerId: number }) => `${o.partName}@${o.layerId}`),
  );
const state = (page: Page) =>
  page.evaluate(() => ({
    steps: window.panelsTest.undoCount() as number,
    dirty: window.panelsTest.stores.useEditorStore.getState().isDirty as boolean,
  }));

async function drag(page: Page, from: string, to: string, fraction: number) {
  const target = page.getByTestId(to);
  const box = (await target.boundingBox())!;
  await page.getByTestId(from).dragTo(target, { targetPosition: { x: box.width / 2, y: box.height * fraction } });
}

/** Tree rows and toolbars rendered by `act`, up to two frames after it. */
async function rendersOf(page: Page, act: () => Promise<unknown>): Promise<{ rows: number; toolbar: number }> {
  const counts = () =>
    page.evaluate(async () => {
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return { rows: window.panelsTest.renderCount('treeRows'), toolbar: window.panelsTest.renderCount('treeToolbar') };
    });
  const before = await counts();
  await act();
  const after = await counts();
  return { rows: after.rows - before.rows, toolbar: after.toolbar - before.toolbar };
}

/** A drop of one object on a folder's middle, as the browser sends it. */
const dropOn = (page: Page, objectId: string, folderId: number) =>
  page.evaluate(
    ([id, folder]) => {
      const target = document.querySelector<HTMLElement>(`[data-testid="tree.folder.${folder}"]`)!;
      const data = new DataTransfer();
      data.setData('application/x-brenv4-tree', JSON.stringify({ type: 'object', id }));
      const box = target.getBoundingClientRect();
      target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data, clientX: box.left + 40, clientY: box.top + box.height / 2 }));
    },
    [objectId, folderId] as const,
  );

// The tests on the light theme share one page, put back before each to how it opened: the stores,
// and the tree's own folding and search, which live in the panel rather than a store.
describe('scene tree', () => {
  const shared = sharedPanelsPage({
    reset: async (page) => {
      await page.getByTestId('tree.search').fill('');
      await page.getByRole('button', { name: 'Collapse all' }).click();
      await page.evaluate(() => document.querySelector<HTMLElement>('[data-testid="tree.list"]')?.scrollTo(0, 0));
    },
  });

  it('moves folders before, into and after others, and refuses a move into its own child', async () => {
    const { page, errors } = shared;
    await tree(page);
    await page.getByRole('button', { name: 'Expand all' }).click();
    await page.getByTestId('tree.folder.3').waitFor();
    const start = await layerOrder(page);
    await drag(page, 'tree.folder.1', 'tree.folder.3', 0.5);
    await page.getByTestId('tree.folder.3').waitFor();
    // Nothing: no call, no step, not marked changed.
    expect(await layerOrder(page)).toEqual(start);
    expect(await state(page)).toEqual({ steps: 0, dirty: false });

    await drag(page, 'tree.folder.1', 'tree.folder.2', 0.9);
    await expect.poll(() => layerOrder(page), { message: 'A after B' }).toBe('B A[A1] C');
    await drag(page, 'tree.folder.4', 'tree.folder.2', 0.5);
    await expect.poll(() => layerOrder(page), { message: 'C into B' }).toBe('B[C] A[A1]');
    await drag(page, 'tree.folder.1', 'tree.folder.2', 0.1);
    await expect.poll(() => layerOrder(page), { message: 'A before B' }).toBe('A[A1] B[C]');
    expect((await state(page)).steps).toBe(3);
    await saveScreenshot(page, 'tree-folders');
    expect(errors).toEqual([]);
  }, 300_000);

  it('drops three selected parts before a row in order, and an after drop whose next part is dragged', async () => {
    const { page } = shared;
    const ids = await tree(page);
    await page.evaluate((sel) => window.panelsTest.stores.useEditorStore.getState().selectObjects(sel), [ids.q, ids.p4, ids.p2]);
    await drag(page, `tree.object.${ids.p4}`, `tree.object.${ids.p1}`, 0.3);
    await expect.poll(() => objectOrder(page), { message: 'three before p1' }).toEqual(['q@0', 'p4@0', 'p2@0', 'p1@0', 'p3@0']);
    expect((await state(page)).steps).toBe(3);

    // p1 and p3 dragged onto the lower half of p2, whose next part p1 is one of them.
    await page.evaluate((sel) => window.panelsTest.stores.useEditorStore.getState().selectObjects(sel), [ids.p1, ids.p3]);
    await drag(page, `tree.object.${ids.p1}`, `tree.object.${ids.p2}`, 0.8);
    await expect.poll(() => objectOrder(page), { message: 'after p2' }).toEqual(['q@0', 'p4@0', 'p2@0', 'p1@0', 'p3@0']);

    await page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().clearSelection());
    await drag(page, `tree.object.${ids.p4}`, 'tree.folder.2', 0.1);
    await expect.poll(() => objectOrder(page), { message: 'p4 into B' }).toEqual(['q@0', 'p2@0', 'p1@0', 'p3@0', 'p4@2']);
  });

  it('keeps the root undraggable and undeletable, and searches in tree order with Enter and Shift+Enter', async () => {
    const { page } = shared;
    const ids = await tree(page);
    expect(await page.getByTestId('tree.folder.0').getAttribute('draggable')).toBe('false');
    await expect
      .poll(() => page.getByTestId('tree.folder.0').getByRole('button', { name: 'The root folder cannot be deleted' }).isDisabled())
      .toBe(true);

    await page.evaluate(() => {
      const api = window.panelsTest;
      api.stores.useLayerStore.getState().updateLayer(2, { name: 'Legs' });
      const objs = api.stores.useObjectStore.getState();
      objs.objects.slice(0, 2).forEach((o: { id: string }, i: number) => objs.updateObject(o.id, { partName: `leg ${i + 1}`, layerId: 2 }));
    });
    const search = page.getByTestId('tree.search');
    await search.fill('leg');
    await expect.poll(() => page.getByTestId('tree.searchCounter').textContent()).toBe('1 / 3');
    await expect.poll(() => page.evaluate(() => window.panelsTest.stores.useLayerStore.getState().activeLayerId)).toBe(2);
    await search.press('Enter');
    await expect.poll(() => page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().selectedObjectIds)).toEqual([ids.p1]);
    await search.press('Shift+Enter');
    await search.press('Shift+Enter');
    await expect.poll(() => page.getByTestId('tree.searchCounter').textContent()).toBe('3 / 3');
    expect(await page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().selectedObjectIds)).toEqual([ids.p2]);
    await saveScreenshot(page, 'tree-search');
    expect(await seriousAxeViolations(page, '[data-testid=scene-tree]')).toEqual([]);
    await search.press('Escape');
    expect(await search.inputValue()).toBe('');
  });

  it("drops a part and a folder on the empty area of the list at the root's end", async () => {
    const { page } = shared;
    const ids = await tree(page);
    await page.getByRole('button', { name: 'Expand all' }).click();
    await page.getByTestId(`tree.object.${ids.q}`).waitFor();
    const list = page.getByTestId('tree.list');
    // The spare row below the last one is the empty area.
    const emptyArea = async () => {
      const box = (await list.boundingBox())!;
      return { x: box.width / 2, y: box.height - 6 };
    };
    await page.getByTestId(`tree.object.${ids.q}`).dragTo(list, { targetPosition: await emptyArea() });
    await expect.poll(() => objectOrder(page), { message: 'q at the root end' }).toEqual(['p1@0', 'p2@0', 'p3@0', 'p4@0', 'q@0']);
    await page.getByTestId('tree.folder.3').dragTo(list, { targetPosition: await emptyArea() });
    await expect.poll(() => layerOrder(page), { message: 'A1 at the root end' }).toBe('A B C A1');
    expect(await state(page)).toEqual({ steps: 2, dirty: true });
    expect(await page.evaluate(() => document.body.classList.contains('resizing-side-panel'))).toBe(false);
  });

  it('deletes a folder with contents by each of the three answers', async () => {
    const { page } = shared;
    const ask = async () => {
      const row = page.getByTestId('tree.folder.1');
      await row.hover();
      await row.getByRole('button', { name: 'Delete folder' }).click();
      const dialog = page.getByRole('dialog');
      await expect.poll(() => dialog.textContent(), { message: 'the question' }).toContain('Folder "A" contains 1 folder, 1 object.');
      return dialog;
    };
    const answers = [
      { answer: 'Cancel', layers: 'A[A1] B C', objects: ['p1@0', 'p2@0', 'p3@0', 'p4@0', 'q@1'], after: { steps: 0, dirty: false } },
      // The folder goes; its subfolder and its part move up to the root.
      { answer: 'Delete folder only', layers: 'B A1 C', objects: ['p1@0', 'p2@0', 'p3@0', 'p4@0', 'q@0'], after: { steps: 1, dirty: true } },
      { answer: 'Delete with contents', layers: 'B C', objects: ['p1@0', 'p2@0', 'p3@0', 'p4@0'], after: { steps: 1, dirty: true } },
    ];
    for (const { answer, layers, objects, after } of answers) {
      await tree(page);
      await page.evaluate(() => window.panelsTest.stores.useHistoryStore.getState().clearHistory());
      const dialog = await ask();
      if (answer === 'Delete with contents') await saveScreenshot(page, 'tree-delete-question');
      await dialog.getByRole('button', { name: answer, exact: true }).click();
      await expect.poll(() => page.getByRole('dialog').count(), { message: `the question closed (${answer})` }).toBe(0);
      await expect.poll(() => layerOrder(page), { message: answer }).toBe(layers);
      expect(await objectOrder(page), answer).toEqual(objects);
      expect(await state(page), answer).toEqual(after);
    }
  });

  it('selects a Shift range from the anchor within its folder and starts anew in another folder', async () => {
    const { page } = shared;
    const ids = await tree(page);
    // p4 joins q in folder A: A lists p4, q.
    await page.evaluate((id) => window.panelsTest.stores.useObjectStore.getState().updateObject(id, { layerId: 1 }), ids.p4);
    await page.getByRole('button', { name: 'Expand all' }).click();
    await page.getByTestId(`tree.object.${ids.q}`).waitFor();
    const selection = () => page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().selectedObjectIds as string[]);
    const steps: [string, 'plain' | 'shift', string[]][] = [
      ['p1', 'plain', ['p1']],
      ['p3', 'shift', ['p1', 'p2', 'p3']],
      // Another folder than the anchor's: that part alone, and it becomes the anchor.
      ['q', 'shift', ['q']],
      ['p4', 'shift', ['p4', 'q']],
      ['p2', 'shift', ['p2']],
      ['p1', 'shift', ['p1', 'p2']],
    ];
    for (const [name, keys, expected] of steps) {
      await page.getByTestId(`tree.object.${ids[name]}`).click({ modifiers: keys === 'shift' ? ['Shift'] : [] });
      await expect
        .poll(async () => [...(await selection())].sort(), { message: `${keys} click on ${name}` })
        .toEqual(expected.map((n) => ids[n]).sort());
    }
  });

  it('unfolds the folder a part is added into, with the folders above it', async () => {
    const { page } = shared;
    await tree(page);
    await page.getByRole('button', { name: 'Expand all' }).click();
    await page.getByTestId('tree.folder.3').click();
    await page.getByRole('button', { name: 'Collapse all' }).click();
    await expect.poll(() => page.getByTestId('tree.folder.3').count(), { message: 'A1 hidden' }).toBe(0);
    expect(await page.evaluate(() => window.panelsTest.stores.useLayerStore.getState().activeLayerId)).toBe(3);
    const added = await page.evaluate(() => window.panelsTest.stores.useObjectStore.getState().addObject('lumber') as string);
    await page.getByTestId(`tree.object.${added}`).waitFor();
    expect(await page.getByTestId('tree.folder.1').getAttribute('aria-expanded')).toBe('true');
    expect(await page.getByTestId('tree.folder.3').getAttribute('aria-expanded')).toBe('true');
    expect(await page.evaluate(() => window.panelsTest.stores.useLayerStore.getState().requestExpandLayerId)).toBe(null);
  });

  it("hides and tints in the view only the parts of the folder whose eye or colour changed, and a rename changes neither", async () => {
    const { page } = shared;
    const ids = await tree(page);
    const looks = () =>
      page.evaluate((named) => {
        const api = window.panelsTest;
        const viewport = api.EditorViewport.getInstance();
        const objects = api.stores.useObjectStore.getState().objects as { id: string; getFolderTint(): unknown }[];
        return Object.entries(named as Record<string, string>)
          .map(([name, id]) => {
            const tint = objects.find((o) => o.id === id)?.getFolderTint();
            return `${name}:${viewport.getMesh(id)?.visible ? 'shown' : 'hidden'}${tint ? ':tinted' : ''}`;
          })
          .join(' ');
      }, ids);
    const all = (look: string) => ['p1', 'p2', 'p3', 'p4', 'q'].map((n) => `${n}:${look}`).join(' ');
    expect(await looks()).toBe(all('shown'));
    await page.getByTestId('tree.folder.1').getByRole('button', { name: 'Hide', exact: true }).click();
    await expect.poll(looks, { message: 'A hidden' }).toBe('p1:shown p2:shown p3:shown p4:shown q:hidden');
    await page.getByTestId('tree.folder.2').locator('span.truncate').dblclick();
    await page.getByTestId('tree.rename').fill('Shelf');
    await page.keyboard.press('Enter');
    await expect.poll(() => layerOrder(page)).toBe('A[A1] Shelf C');
    expect(await looks()).toBe('p1:shown p2:shown p3:shown p4:shown q:hidden');
    await page.getByRole('switch', { name: 'Folder colors' }).check({ force: true });
    await expect.poll(looks, { message: 'folder colours on' }).toBe(all('shown:tinted').replace('q:shown', 'q:hidden'));
    await page.getByTestId('tree.folder.1').getByRole('button', { name: 'Show', exact: true }).click();
    await expect.poll(looks, { message: 'A shown' }).toBe(all('shown:tinted'));
    await page.evaluate(() => window.panelsTest.undoStep());
    await expect.poll(looks, { message: 'the show undone' }).toBe(all('shown:tinted').replace('q:shown', 'q:hidden'));
  }, 300_000);

  it('renders only the rows a write changed, and never the toolbar', async () => {
    const { page, errors } = shared;
    const ids = await tree(page);
    await page.getByRole('button', { name: 'Expand all' }).click();
    await page.getByTestId('tree.folder.3').waitFor();
    const objectOrderNow = () => objectOrder(page);
    const cases: { name: string; act: () => Promise<unknown>; rows: number; check: () => Promise<unknown>; expected: unknown }[] = [
      // The moved part's row, and B's row that now has contents.
      { name: 'p1 dropped into the empty B', act: () => dropOn(page, ids.p1, 2), rows: 2, check: objectOrderNow, expected: ['p2@0', 'p3@0', 'p4@0', 'q@1', 'p1@2'] },
      { name: 'p2 dropped into B', act: () => dropOn(page, ids.p2, 2), rows: 1, check: objectOrderNow, expected: ['p3@0', 'p4@0', 'q@1', 'p1@2', 'p2@2'] },
      // A keeps its subfolder, so only C's row changes with q's.
      { name: 'q dropped from A into C', act: () => dropOn(page, ids.q, 4), rows: 2, check: objectOrderNow, expected: ['p3@0', 'p4@0', 'p1@2', 'p2@2', 'q@4'] },
      {
        name: "q's part name written",
        act: () => page.evaluate((id) => window.panelsTest.stores.useObjectStore.getState().updateObject(id, { partName: 'shelf' }), ids.q),
        rows: 1,
        check: () => page.getByTestId(`tree.object.${ids.q}`).textContent(),
        expected: '[Lumber]shelf',
      },
      { name: 'B opened for renaming', act: () => page.getByTestId('tree.folder.2').locator('span.truncate').dispatchEvent('dblclick'), rows: 1, check: () => page.getByTestId('tree.rename').count(), expected: 1 },
      {
        name: 'the new name typed and written on Enter',
        act: async () => {
          await page.getByTestId('tree.rename').fill('Shelf');
          await page.keyboard.press('Enter');
        },
        rows: 1,
        check: () => layerOrder(page),
        expected: 'A[A1] Shelf C',
      },
    ];
    for (const c of cases) {
      expect(await rendersOf(page, c.act), c.name).toEqual({ rows: c.rows, toolbar: 0 });
      expect(await c.check(), c.name).toEqual(c.expected);
    }
    expect(errors).toEqual([]);
  }, 300_000);

  it.each(['light'] as const)('has no serious axe violation expanded, searching and renaming, and writes a typed name (%s)', async (theme) => {
    const { page } = shared;
    await axeAndRename(page, theme);
  }, 300_000);
});

// The theme is read as the page starts: the dark one has a page of its own.
describe('scene tree', () => {
  const browser = useBrowser();

  it.each(['dark'] as const)('has no serious axe violation expanded, searching and renaming, and writes a typed name (%s)', async (theme) => {
    const { page } = await openPanels(browser, { 'brenv4.theme': theme });
    await axeAndRename(page, theme);
  }, 300_000);
});

async function axeAndRename(page: Page, theme: 'light' | 'dark'): Promise<void> {
  await tree(page);
  await page.getByRole('button', { name: 'Expand all' }).click();
  await page.getByTestId('tree.folder.3').waitFor();
  expect(await seriousAxeViolations(page, '[data-testid=scene-tree]')).toEqual([]);
  // Searching: the counter and the clear button are shown.
  await page.getByTestId('tree.search').fill('p');
  await expect.poll(() => page.getByTestId('tree.searchCounter').textContent(), { message: 'the search counter' }).toBe('1 / 4');
  expect(await seriousAxeViolations(page, '[data-testid=scene-tree]')).toEqual([]);
  await page.getByRole('button', { name: 'Clear search' }).click();
  await page.getByTestId('tree.folder.2').locator('span.truncate').dblclick();
  await page.getByTestId('tree.rename').waitFor();
  expect(await seriousAxeViolations(page, '[data-testid=scene-tree]')).toEqual([]);
  await page.getByTestId('tree.rename').fill('   ');
  await page.keyboard.press('Enter');
  expect(await layerOrder(page)).toBe('A[A1] B C');
  expect((await state(page)).dirty).toBe(false);
  // A typed name, key by key, is written on Enter as one step.
  await page.getByTestId('tree.folder.2').locator('span.truncate').dblclick();
  await page.getByTestId('tree.rename').waitFor();
  await page.keyboard.type('Drawers');
  await page.keyboard.press('Enter');
  await expect.poll(() => layerOrder(page), { message: 'the typed name' }).toBe('A[A1] Drawers C');
  expect(await state(page)).toEqual({ steps: 1, dirty: true });
  await saveScreenshot(page, `tree-${theme}`);
}

