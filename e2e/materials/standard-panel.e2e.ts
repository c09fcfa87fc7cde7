import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';
import { sharedPanelsPage } from '../panels/panelReset';

// The tests on the light page share it, put back before each: a page start of software WebGL
// costs seconds.
describe('standard panel in the real frame', () => {
  const shared = sharedPanelsPage({
    settings: { 'brenv4.standardPanel.category': 'lumber' },
    reset: async (page) => {
      await expect.poll(() => page.getByTestId('standard-panel').count(), { message: 'the panel gone' }).toBe(0);
    },
  });

  it('adds a lumber from the catalogue as one undo step, previewing it first, and replaces boards', async () => {
    const { page, errors } = shared;
    const api = () => page.evaluate(() => {
      const s = window.panelsTest.stores;
      return {
        objects: s.useObjectStore.getState().objects.map((o: { id: string; type: string; name: string; size: { z: number } }) => ({
          id: o.id, type: o.type, name: o.name, z: o.size.z,
        })),
        selected: s.useEditorStore.getState().selectedObjectIds as string[],
        undo: window.panelsTest.undoCount() as number,
      };
    });
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    await panel.waitFor();
    await expect.poll(() => panel.getByRole('tab', { selected: true }).textContent(), { message: 'lumber tab with its count' }).toMatch(/Lumber \(\d+\)/);

    // Opening a group selects its first size; the row shows H × W × L and a price.
    const firstGroup = panel.getByRole('listitem').first().getByRole('button').first();
    await firstGroup.click();
    const selectedRow = panel.locator('[data-standard-id][aria-pressed="true"]');
    await expect.poll(() => selectedRow.count(), { message: 'first size selected on opening' }).toBe(1);
    expect(await selectedRow.textContent()).toMatch(/\d+ × \d+ × \d+ mm/);
    await saveScreenshot(page, 'standard-panel-lumber');

    const before = await api();
    await panel.getByRole('button', { name: 'Add to scene' }).click();
    await expect.poll(async () => (await api()).objects.length, { message: 'one lumber added' }).toBe(before.objects.length + 1);
    const after = await api();
    const added = after.objects[after.objects.length - 1];
    expect(added.type).toBe('lumber');
    expect(after.selected).toEqual([added.id]);
    expect(after.undo).toBe(before.undo + 1);

    // Two boards selected with a comment: replace mode targets the two boards.
    await page.evaluate(() => {
      const api = window.panelsTest;
      const plains = [api.records.createBoard({}), api.records.createBoard({}), api.records.createComment('Note', { x: 0, y: 0, z: 0 })];
      const ids = api.setObjects(plains);
      api.stores.useEditorStore.getState().selectObjects(ids);
      api.stores.useLeftPanelStore.getState().activateTab('standard');
    });
    await panel.getByRole('tab', { name: /^Board/ }).click();
    await panel.getByRole('listitem').first().getByRole('button').first().click();
    await panel.getByText('Replace', { exact: true }).click();
    const apply = panel.getByRole('button', { name: /^Apply/ });
    await expect.poll(() => apply.textContent(), { message: 'apply button counts the two boards' }).toBe('Apply（2）');
    await saveScreenshot(page, 'standard-panel-replace');
    const undoBefore = (await api()).undo;
    await apply.click();
    await expect.poll(async () => (await api()).undo, { message: 'two replace steps' }).toBe(undoBefore + 2);
    expect(errors).toEqual([]);
  });

  it('places an added standard on the floor at the camera target, and a replacement where each replaced part stood', async () => {
    const { page, errors } = shared;
    // The orbit target away from the origin, as after the user has panned.
    await page.evaluate(() => window.panelsTest.EditorViewport.getInstance().restoreCamera({ x: 2.4, y: 2.5, z: 4.1 }, { x: 0.7, y: 0.3, z: -1.2 }));
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    await panel.getByRole('listitem').first().getByRole('button').first().click();
    await expect.poll(() => panel.locator('[data-standard-id][aria-pressed="true"]').count(), { message: 'a lumber size selected' }).toBe(1);
    const count = () => page.evaluate(() => window.panelsTest.stores.useObjectStore.getState().objects.length as number);
    const before = await count();
    await panel.getByRole('button', { name: 'Add to scene' }).click();
    await expect.poll(count, { message: 'the lumber added' }).toBe(before + 1);
    const placed = await page.evaluate(() => {
      const api = window.panelsTest;
      const objects = api.stores.useObjectStore.getState().objects;
      const o = objects[objects.length - 1];
      const target = api.EditorViewport.getInstance().getCameraTarget();
      return { position: o.position, target: { x: target.x, z: target.z }, shown: api.meshSignatures(o.id).shown as string };
    });
    expect(placed.target).toEqual({ x: 0.7, z: -1.2 });
    expect(placed.position.x).toBeCloseTo(placed.target.x, 6);
    expect(placed.position.z).toBeCloseTo(placed.target.z, 6);
    // The drawn mesh's lowest point is the floor.
    const [, , , , , minY] = placed.shown.split(' ').map(Number);
    expect(minY).toBeCloseTo(0, 4);

    // Two boards, turned and apart, replaced by a lumber: same ids, same places, now lumber.
    type Placed = { id: string; type: string; position: Record<'x' | 'y' | 'z', number>; quaternion: Record<'x' | 'y' | 'z' | 'w', number> };
    const placedNow = (): Promise<Placed[]> => page.evaluate(() => window.panelsTest.stores.useObjectStore.getState().objects.map(
      (o: Placed) => ({ id: o.id, type: o.type, position: { ...o.position }, quaternion: { ...o.quaternion } }),
    ));
    await page.evaluate(() => {
      const api = window.panelsTest;
      const turn = { x: 0, y: Math.sin(Math.PI / 8), z: 0, w: Math.cos(Math.PI / 8) };
      const ids = api.setObjects([
        api.records.createBoard({ position: { x: -0.5, y: 0.006, z: 0.25 } }),
        api.records.createBoard({ position: { x: 0.8, y: 0.4, z: -0.3 }, quaternion: turn }),
      ]);
      api.stores.useEditorStore.getState().selectObjects(ids);
      api.stores.useLeftPanelStore.getState().activateTab('standard');
    });
    const boards = await placedNow();
    await panel.getByRole('tab', { name: /^Lumber/ }).click();
    await panel.getByRole('listitem').first().getByRole('button').first().click();
    await panel.getByText('Replace', { exact: true }).click();
    const apply = panel.getByRole('button', { name: /^Apply/ });
    await expect.poll(() => apply.textContent(), { message: 'apply button counts the two boards' }).toBe('Apply（2）');
    await apply.click();
    await expect.poll(async () => (await placedNow()).map((o) => o.type), { message: 'both boards now lumber' }).toEqual(['lumber', 'lumber']);
    const replaced = await placedNow();
    expect(replaced.map((o) => o.id)).toEqual(boards.map((b) => b.id));
    replaced.forEach((o, i) => {
      for (const axis of ['x', 'y', 'z'] as const) expect(o.position[axis], `${o.id} ${axis}`).toBeCloseTo(boards[i].position[axis], 9);
      for (const axis of ['x', 'y', 'z', 'w'] as const) expect(o.quaternion[axis], `${o.id} ${axis}`).toBeCloseTo(boards[i].quaternion[axis], 9);
    });
    expect(errors).toEqual([]);
  });
});

// The dark theme is read as the page starts: a page of its own.
describe('standard panel in the real frame', () => {
  const browser = useBrowser();

  it('is usable again after an add that fails, and leaving it clears the preview and brings the handles back (dark theme)', async () => {
    const { page, errors } = await openPanels(browser, { 'brenv4.standardPanel.category': 'lumber', 'brenv4.theme': 'dark' });
    const state = () => page.evaluate(() => {
      const api = window.panelsTest;
      return {
        objects: api.stores.useObjectStore.getState().objects.length as number,
        undo: api.undoCount() as number,
        previewShown: api.PreviewSpace.getInstance().visible as boolean,
        previewMeshes: api.PreviewSpace.getInstance().previewMeshes.length as number,
        handles: api.EditorViewport.getInstance().manipulatorVisible as boolean,
      };
    });
    // A set holding an entry of a kind no part is made of (as a hand-edited set may), beside a
    // sound one: building the broken one throws inside the add.
    await page.evaluate(() => {
      const api = window.panelsTest;
      const ids = api.setObjects([api.records.createBoard({ position: { x: 0, y: 0.006, z: 0 } })]);
      api.stores.useEditorStore.getState().selectObjects(ids);
      const entry = (id: string, name: string, targetType: string) => ({
        id, name, category: 'lumber', targetType, unitPrice: 3, diffuseColor: { r: 1, g: 0.9, b: 0.7 },
        size: { x: 0.038, y: 0.089, z: 1.82 },
      });
      api.stores.useStandardSetStore.getState().addSet({
        id: 'user.hand-edited', name: 'Hand edited', version: '1', editable: true, region: 'en-US', currency: 'USD',
        standards: [entry('broken-1', 'Broken', 'notAKind'), entry('sound-1', 'Sound', 'lumber')],
      });
    });
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    await panel.waitFor();
    await expect.poll(async () => (await state()).handles, { message: 'handles hidden while the panel is shown' }).toBe(false);
    await panel.getByRole('combobox').selectOption('user.hand-edited');
    const groups = panel.getByRole('listitem');
    await expect.poll(() => groups.count(), { message: 'the two groups of the hand-edited set' }).toBe(2);
    const before = await state();

    await groups.filter({ hasText: 'Broken' }).getByRole('button').first().click();
    const add = panel.getByRole('button', { name: 'Add to scene' });
    await add.click();
    await expect.poll(() => add.isEnabled(), { message: 'the add button usable again after the failure' }).toBe(true);
    expect(await state()).toMatchObject({ objects: before.objects, undo: before.undo });

    await groups.filter({ hasText: 'Sound' }).getByRole('button').first().click();
    await expect.poll(async () => (await state()).previewShown, { message: 'the sound size previewed' }).toBe(true);
    await saveScreenshot(page, 'standard-panel-dark');
    await add.click();
    await expect.poll(async () => (await state()).objects, { message: 'the sound size added after the failed one' }).toBe(before.objects + 1);

    // Back to the panel with a size previewed, then another tab: the panel goes, and with it
    // the preview; the handles of the selection show again.
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    await groups.filter({ hasText: 'Sound' }).getByRole('button').first().click();
    await expect.poll(async () => (await state()).previewShown, { message: 'previewed again' }).toBe(true);
    expect((await state()).handles).toBe(false);
    await page.getByRole('tab', { name: /^Folder/ }).first().click();
    await expect.poll(() => panel.count(), { message: 'the panel unmounted' }).toBe(0);
    await expect.poll(state, { message: 'preview cleared and handles back' }).toMatchObject({ previewShown: false, previewMeshes: 0, handles: true });
    expect(errors).toEqual([]);
  });
});
