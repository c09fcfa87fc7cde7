import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';
import { sharedPanelsPage } from '../panels/panelReset';

/** The picture once the preview is in the scene and two frames have been drawn with it. */
async function pictureWithPreview(page: Page, name: string): Promise<void> {
  await page.waitForFunction(() => window.panelsTest.PreviewSpace.getInstance().visible);
  const drawn = await page.evaluate(() => window.panelsTest.EditorViewport.getInstance().framesRendered as number);
  await page.waitForFunction((n) => window.panelsTest.EditorViewport.getInstance().framesRendered >= n + 2, drawn);
  await saveScreenshot(page, name);
}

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
    await pictureWithPreview(page, 'standard-panel-lumber');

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
    await pictureWithPreview(page, 'standard-panel-replace');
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

  it('shows icons and labels from 320 px, labels only down to 230, below that icons with the chosen label', async () => {
    const { page, errors } = shared;
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    const bar = panel.getByRole('tablist');
    await bar.waitFor();
    // What each tab shows: "i" an icon, "l" its label.
    const shown = () => bar.getByRole('tab').evaluateAll((tabs) =>
      tabs.map((tab) => `${tab.querySelector('svg') ? 'i' : ''}${tab.querySelector('span') ? 'l' : ''}`).join(' '),
    );
    // The left panel narrowed as a smaller window would; the bar measures itself.
    const narrow = (width: number) =>
      page.getByTestId('left-panel').evaluate((el, w) => ((el as HTMLElement).style.width = `${w}px`), width);
    try {
      for (const [width, expected] of [
        [320, 'il il il il il'],
        [319, 'l l l l l'],
        [230, 'l l l l l'],
        [229, 'il i i i i'],
        [380, 'il il il il il'],
      ] as const) {
        await narrow(width);
        await expect.poll(() => bar.evaluate((el) => el.clientWidth), { message: `bar at ${width} px` }).toBe(width);
        await expect.poll(shown, { message: `tabs at ${width} px` }).toBe(expected);
      }
    } finally {
      await narrow(380);
    }
    expect(await bar.getByRole('tab', { selected: true }).textContent()).toMatch(/^Lumber \(\d+\)$/);
    expect(errors).toEqual([]);
  });

  it('opens a group on its first size unless one of its sizes is chosen, and follows the language from printer parts to lumber', async () => {
    const { page, errors } = shared;
    const active = () => page.evaluate(() => window.panelsTest.stores.useStandardSetStore.getState().activeSetId as string);
    try {
      await page.evaluate(() => window.panelsTest.setLanguage('ja'));
      await expect.poll(active, { message: 'the Japanese basic set' }).toBe('preset.basic');
      await page.getByRole('tab', { name: /^材料を追加/ }).first().click();
      const panel = page.getByTestId('standard-panel');
      const chosen = panel.locator('[data-standard-id][aria-pressed="true"]');
      const spf = panel.getByRole('listitem').filter({ hasText: /^SPF 2x4材/ });
      await spf.getByRole('button').first().click();
      await expect.poll(() => chosen.getAttribute('data-standard-id'), { message: 'the first SPF 2x4 size' }).toBe('lumber.spf.2x4.3f');
      expect(await chosen.textContent()).toBe('38 × 89 × 910 mm￥350');
      // Another size of the group chosen, the group closed and opened again: that size stays.
      await spf.locator('[data-standard-id]').nth(1).click();
      const second = await chosen.getAttribute('data-standard-id');
      await spf.getByRole('button').first().click();
      await expect.poll(() => spf.locator('[data-standard-id]').count(), { message: 'the group closed' }).toBe(0);
      await spf.getByRole('button').first().click();
      await expect.poll(() => chosen.getAttribute('data-standard-id'), { message: 'the chosen size kept' }).toBe(second);

      await page.evaluate(() => window.panelsTest.stores.useStandardSetStore.getState().setActiveSet('preset.printerParts'));
      const tabs = panel.getByRole('tablist').getByRole('tab');
      await expect.poll(() => tabs.allTextContents(), { message: 'only the printer parts tab' }).toEqual(['3Dプリンタパーツ (12)']);
      await page.evaluate(() => window.panelsTest.setLanguage('en'));
      await expect.poll(active, { message: 'English takes the US basic set' }).toBe('preset.basic.us');
      await expect.poll(() => tabs.count(), { message: 'the ordinary tabs' }).toBe(5);
      expect(await panel.getByRole('tab', { selected: true }).textContent()).toMatch(/^Lumber \(\d+\)$/);
      expect(await page.evaluate(() => localStorage.getItem('brenv4.standardPanel.category'))).toBe('lumber');
    } finally {
      await page.evaluate(() => window.panelsTest.setLanguage('en'));
    }
    expect(errors).toEqual([]);
  });

  it('follows the printer-part dialog live, puts the preview back on Cancel or Escape, and a double click adds a size as listed', async () => {
    const { page, errors } = shared;
    await page.evaluate(() => window.panelsTest.stores.useStandardSetStore.getState().setActiveSet('preset.printerParts.us'));
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    const previewed = () => page.evaluate(() => {
      const s = window.panelsTest.PreviewSpace.getInstance().currentStandard;
      return s ? `${s.name} ${+(s.size.y * 1000).toFixed(3)}` : null;
    });
    const group = (name: string) => panel.getByRole('listitem').filter({ hasText: new RegExp(`^${name}\\d`) });
    await group('Square Plate').getByRole('button').first().click();
    const dialog = page.getByRole('dialog');
    await expect.poll(() => dialog.getByRole('heading').textContent(), { message: 'the thickness asked' }).toBe('Panel thickness');
    await expect.poll(previewed, { message: 'the listed plate previewed' }).toBe('Square Plate 1');

    const thickness = async (mm: string) => {
      await dialog.getByRole('button', { name: 'Panel thickness' }).click();
      await page.keyboard.type(mm);
      await page.keyboard.press('Enter');
    };
    await thickness('5');
    await expect.poll(previewed, { message: 'the preview follows the typed thickness' }).toBe('Square Plate 5');
    expect(await panel.locator('[data-standard-id][aria-pressed="true"]').textContent()).toBe('100 × 5 × 100 mm');
    await thickness('8');
    await expect.poll(previewed, { message: 'and again' }).toBe('Square Plate 8');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => dialog.count(), { message: 'the dialog closed' }).toBe(0);
    await expect.poll(previewed, { message: 'the preview as before the dialog' }).toBe('Square Plate 1');
    expect(await panel.locator('[data-standard-id][aria-pressed="true"]').textContent()).toBe('100 × 1 × 100 mm');

    // A thickness kept with OK, then a double click on another size: that size is added as listed.
    await panel.locator('[data-standard-id="printerParts.panel"]').click();
    await thickness('6');
    await dialog.getByRole('button', { name: 'OK' }).click();
    await expect.poll(previewed, { message: 'the kept thickness' }).toBe('Square Plate 6');
    // Escape closes the dialog as Cancel does, and a window key listener of the editor's kind never hears it.
    await page.evaluate(() => {
      (window as never as { heard: number }).heard = 0;
      window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') (window as never as { heard: number }).heard += 1;
      });
    });
    await panel.locator('[data-standard-id="printerParts.panel"]').click();
    await thickness('9');
    await expect.poll(previewed, { message: 'nine typed' }).toBe('Square Plate 9');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count(), { message: 'closed by Escape' }).toBe(0);
    await expect.poll(previewed, { message: 'the kept thickness again' }).toBe('Square Plate 6');
    expect(await page.evaluate(() => (window as never as { heard: number }).heard)).toBe(0);
    const objects = () => page.evaluate(() => window.panelsTest.stores.useObjectStore.getState().objects.map(
      (o: { type: string; size: { x: number; y: number; z: number } }) => `${o.type} ${+(o.size.x * 1000).toFixed(3)} ${+(o.size.y * 1000).toFixed(3)} ${+(o.size.z * 1000).toFixed(3)}`,
    ));
    const undo = await page.evaluate(() => window.panelsTest.undoCount() as number);
    await group('Cylinder').getByRole('button').first().click();
    await panel.locator('[data-standard-id="printerParts.circle"]').dblclick();
    await expect.poll(objects, { message: 'the cylinder added' }).toEqual(['extrude 20 20 40']);
    expect(await page.evaluate(() => window.panelsTest.undoCount() as number)).toBe(undo + 1);
    expect(errors).toEqual([]);
  });

  it('adds a printer part with a parameter at once on a real double click, whose first click opens the dialog over the row', async () => {
    const { page, errors } = shared;
    const objects = () => page.evaluate(() => window.panelsTest.stores.useObjectStore.getState().objects.map(
      (o: { extrudeShape: string; size: { x: number; y: number; z: number }; holeDiameter?: number; topDiameter?: number; text?: string }) =>
        [o.extrudeShape, ...[o.size.x, o.size.y, o.size.z, o.holeDiameter ?? o.topDiameter].map((v) => v === undefined ? '-' : +(v * 1000).toFixed(3)), o.text ?? '-'].join(' '),
    ));
    const undo = () => page.evaluate(() => window.panelsTest.undoCount() as number);
    const dialog = page.getByRole('dialog');
    try {
      await page.evaluate(() => window.panelsTest.setLanguage('ja'));
      await page.evaluate(() => window.panelsTest.stores.useStandardSetStore.getState().setActiveSet('preset.printerParts'));
      const addTab = page.getByRole('tab', { name: /^材料を追加/ }).first();
      await addTab.click();
      const panel = page.getByTestId('standard-panel');
      await expect.poll(() => panel.getByRole('tab', { selected: true }).textContent(), { message: 'the printer parts tab' }).toBe('3Dプリンタパーツ (12)');
      const chosen = panel.locator('[data-standard-id][aria-pressed="true"]');
      const centre = async (locator: typeof chosen) => {
        const box = await locator.boundingBox();
        if (!box) throw new Error('not laid out');
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      };

      // A thickness kept with OK beforehand: the double click still adds the plate as listed.
      const header = (group: string) => panel.getByRole('listitem').filter({ hasText: new RegExp(`^${group}`) }).getByRole('button').first();
      await header('四角い板パーツ').click();
      await dialog.getByRole('button', { name: 'パネル厚さ' }).click();
      await page.keyboard.type('6');
      await page.keyboard.press('Enter');
      await dialog.getByRole('button', { name: 'OK' }).click();
      await expect.poll(() => chosen.textContent(), { message: 'the kept thickness' }).toBe('100 × 6 × 100 mm');

      // Each shape with a parameter, double-clicked with the real mouse on its row.
      for (const [group, id, added] of [
        ['四角い板パーツ', 'printerParts.panel', 'panel 100 1 100 - -'],
        ['円錐台パーツ', 'printerParts.frustum', 'frustum 20 20 40 10 -'],
        ['丸い穴パーツ', 'printerParts.roundHole', 'roundHole 22 22 5 20 -'],
        ['六角穴パーツ', 'printerParts.hexagonalHole', 'hexagonalHole 22 22 5 20 -'],
        ['パイプパーツ', 'printerParts.pipe', 'pipe 22 22 40 20 -'],
        ['文字パーツ', 'printerParts.text', 'text 53.164 20 5 - Text'],
      ] as const) {
        // Each add hands the left panel back to where it was before the catalogue.
        if ((await panel.count()) === 0) await addTab.click();
        const opener = header(group);
        if ((await opener.getAttribute('aria-expanded')) !== 'true') {
          await opener.click();
          await expect.poll(() => dialog.count(), { message: `${group}: the dialog opened with the group` }).toBe(1);
          await page.keyboard.press('Escape');
          await expect.poll(() => dialog.count(), { message: `${group}: closed` }).toBe(0);
        }
        const before = { objects: await objects(), undo: await undo() };
        const at = await centre(panel.locator(`[data-standard-id="${id}"]`));
        await page.mouse.dblclick(at.x, at.y);
        await expect.poll(objects, { message: `${group} added at once` }).toEqual([...before.objects, added]);
        expect(await undo(), `${group}: one step`).toBe(before.undo + 1);
        await expect.poll(() => dialog.count(), { message: `${group}: no dialog left open` }).toBe(0);
        expect(await chosen.count(), `${group}: nothing chosen after the add`).toBe(0);
      }

      // A lone click on the backdrop still cancels, and a double click on a group header only
      // opens the group: neither adds anything.
      const count = (await objects()).length;
      await addTab.click();
      const row = panel.locator('[data-standard-id="printerParts.roundHole"]');
      await header('丸い穴パーツ').click();
      await dialog.getByRole('button', { name: '丸い穴' }).click();
      await page.keyboard.type('3');
      await page.keyboard.press('Enter');
      await expect.poll(() => chosen.textContent(), { message: 'three typed' }).toBe('22 × 22 × 5 mm  Φ3');
      const at = await centre(row);
      await page.mouse.click(at.x, at.y);
      await expect.poll(() => dialog.count(), { message: 'cancelled by the backdrop' }).toBe(0);
      expect(await chosen.textContent()).toBe('22 × 22 × 5 mm  Φ20');
      const pipes = header('パイプパーツ');
      expect(await pipes.getAttribute('aria-expanded')).toBe('false');
      const onPipes = await centre(pipes);
      await page.mouse.dblclick(onPipes.x, onPipes.y);
      await expect.poll(() => pipes.getAttribute('aria-expanded'), { message: 'the pipe group opened' }).toBe('true');
      await expect.poll(() => dialog.count(), { message: 'its dialog cancelled by the second click' }).toBe(0);
      await expect.poll(() => chosen.getAttribute('data-standard-id'), { message: 'the pipe chosen' }).toBe('printerParts.pipe');
      expect((await objects()).length).toBe(count);
    } finally {
      await page.evaluate(() => window.panelsTest.setLanguage('en'));
    }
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
    await pictureWithPreview(page, 'standard-panel-dark');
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
