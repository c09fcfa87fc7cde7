// Building a small bench on the built product page with the real mouse and keyboard, from an
// empty profile; then undo and redo over the whole build, copy and paste, unite and unmerge.
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { keepShownTexts, waitForShownText } from '../waits';
import {
  addStandard,
  balloonText,
  canvasCentre,
  closeWelcome,
  drag,
  fieldValue,
  findColour,
  edgeFrom,
  focusAndZoom,
  hoverAt,
  hoverUntilGlow,
  inches,
  isGreen,
  isRed,
  menuRow,
  openProduct,
  openTab,
  projectFromFocusedHome,
  quietPoint,
  saveDesign,
  selectedLine,
  shot,
  toolButton,
  typeEdgeDistance,
  treeLevels,
  treeRows,
  typeField,
  waitViewSettled,
} from './productPage';

describe('journey: a small bench', () => {
  const browser = useBrowser();

  it('builds a small bench, then walks undo and redo over it', { timeout: 480_000 }, async () => {
    const { page, errors, strays } = await openProduct(browser);
    await closeWelcome(page);
    await shot(page, 'bench-0-empty');

    // Lumber from the standard panel: the first size of the group, at the view's centre on the floor.
    await addStandard(page, /^Lumber/, 'SPF 2x4');
    expect(await treeRows(page)).toEqual(['[Lumber]SPF 2x4']);
    expect(await selectedLine(page)).toBe('1 item / 7.27 lb / $5.00');
    expect([await fieldValue(page, 'Position Z'), await fieldValue(page, 'Size L')]).toEqual(['0"', '96"']);
    await shot(page, 'bench-1-lumber');

    // The move handle (a red cone of the gizmo) dragged along its axis: one undo step.
    await waitViewSettled(page, 'the standard panel closing');
    const cone = await findColour(page, isRed);
    expect(cone.count, 'the red move cone on screen').toBeGreaterThan(20);
    await drag(page, cone, { x: cone.x - 80, y: cone.y + 40 });
    await expect
      .poll(() => fieldValue(page, 'Position Z'), { message: 'the lumber moved along its axis' })
      .not.toBe('0"');
    const moved = await fieldValue(page, 'Position Z');
    await shot(page, 'bench-2-moved');
    await page.keyboard.press('Control+z');
    await expect
      .poll(() => fieldValue(page, 'Position Z'), { message: 'one undo takes the whole drag back' })
      .toBe('0"');
    expect(await treeRows(page)).toHaveLength(1);
    await page.keyboard.press('Control+Shift+Z');
    await expect
      .poll(() => fieldValue(page, 'Position Z'), { message: 'redo brings the drag again' })
      .toBe(moved);

    // The length typed into the value balloon of the resize tool's green (+L) handle: the far end
    // stays, so the rail is then moved back by typing into the move handle's balloon. Scale is
    // chosen right after the redo: the redone rail keeps its selection and shows the handles.
    await page.getByTestId('viewport.toolModeBar.scale').click();
    await waitViewSettled(page, 'the resize handles shown');
    const grow = await findColour(page, isGreen);
    expect(grow.count, 'the green resize cone on screen').toBeGreaterThan(20);
    await hoverAt(page, grow);
    await expect.poll(() => balloonText(page), { message: 'the balloon shows the length' }).toBe('96"');
    await shot(page, 'bench-3a-length-balloon');
    await page.keyboard.type('24');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => fieldValue(page, 'Size L'), { message: 'the lumber cut to 24 inches' })
      .toBe('24"');
    await expect
      .poll(() => selectedLine(page), { message: 'weight follows the length' })
      .toBe('1 item / 1.82 lb / $5.00');
    await shot(page, 'bench-3-length');
    await page.getByTestId('viewport.toolModeBar.move').click();
    await waitViewSettled(page, 'the move handles shown');
    const back = await findColour(page, isRed);
    expect(back.count, 'the red move cone on screen').toBeGreaterThan(20);
    await hoverAt(page, back);
    await expect.poll(() => balloonText(page), { message: 'the move balloon opened' }).toBe('0"');
    await page.keyboard.type('36');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => fieldValue(page, 'Position Z'), { message: 'the rail back where it was dragged to' })
      .toBe(moved);
    await shot(page, 'bench-3b-moved-back');

    // Edges picked on the rail in the view with the edge tool: the far top edge bevelled by a
    // distance typed into the edge panel, the near top edge rounded.
    await focusAndZoom(page, 14);
    await page.getByTestId('viewport.toolModeBar.edge').click();
    const view = page.getByTestId('viewport');
    // A point of the rail's top face off its middle, where the edge tool's cones stand.
    const railCentre = await canvasCentre(page);
    const onTop = { x: railCentre.x + 60 * 0.89, y: railCentre.y - 60 * 0.45 };
    const far = await edgeFrom(page, onTop, -1);
    await hoverAt(page, far);
    await page.mouse.click(far.x, far.y);
    await page.mouse.move(...(await quietPoint(page)), { steps: 2 });
    await typeEdgeDistance(page, '1/4');
    await shot(page, 'bench-7a-edge-bevelled');
    const near = await edgeFrom(page, onTop, 1);
    await hoverAt(page, near);
    await page.mouse.click(near.x, near.y);
    await view.getByRole('button', { name: 'Round', exact: true }).click();
    await expect.poll(() => view.textContent(), { message: 'the rounded edge has no angle' }).toContain('—');
    // A round starts at no radius on an edge without a cut: its radius typed in the panel too.
    await typeEdgeDistance(page, '1/4');
    await shot(page, 'bench-7-edge-cuts');
    await page.getByTestId('viewport.toolModeBar.move').click();
    // The home view again, as the rest of the build is seen from.
    await page.getByTestId('home-button').click();
    await waitViewSettled(page, 'the home view');

    // The part renamed in the property panel: the tree follows.
    const name = page.getByTestId('right-panel').getByRole('textbox', { name: 'Name' });
    await name.click();
    await page.keyboard.type('Bench rail');
    await expect
      .poll(() => treeRows(page), { message: 'the tree shows the new name' })
      .toEqual(['[Lumber]Bench rail']);
    await page.keyboard.press('Tab');
    await shot(page, 'bench-4-renamed');

    // A folder from the tree's button; the part dragged onto it.
    await openTab(page, 'Folder');
    await page.getByTestId('tree.addFolder').click();
    await page.getByTestId('tree.rename').waitFor();
    await page.keyboard.type('Rails');
    await page.keyboard.press('Enter');
    const folder = page.locator('[data-testid^="tree.folder."]').filter({ hasText: 'Rails' });
    await page.locator('[data-testid^="tree.object."]').first().dragTo(folder);
    await folder.getByRole('button', { name: 'Expand' }).click();
    await expect
      .poll(() => treeLevels(page), { message: 'the rail one level below the new folder' })
      .toEqual(['2 Rails×', '3 [Lumber]Bench rail']);
    await shot(page, 'bench-5-folder');

    // A board of the preset set, lifted by the green handle and dropped onto the rail's top face.
    await addStandard(page, /^Board/, 'Pine Project Panel');
    await typeField(page, 'Size W', '12');
    await typeField(page, 'Size L', '24');
    await waitViewSettled(page, 'the board resized');
    const lift = await findColour(page, isGreen);
    expect(lift.count, 'the green move cone on screen').toBeGreaterThan(20);
    await drag(page, lift, { x: lift.x, y: lift.y - 150 });
    await expect
      .poll(() => fieldValue(page, 'Position Y'), { message: 'the board lifted' })
      .not.toBe('11/32"');
    await toolButton(page, 'Drop').click();
    // The rail's top at 1 1/2", plus half the board's 23/32".
    await expect
      .poll(() => fieldValue(page, 'Position Y'), { message: 'the board resting on the rail' })
      .toBe('1 27/32"');
    await shot(page, 'bench-6-board-on-rail');

    // Screws placed on the board's top face, then the quick buttons under them.
    await page.locator('[data-testid^="tree.object."]').filter({ hasText: 'Pine Project' }).click();
    await focusAndZoom(page, 6);
    const centre = await canvasCentre(page);
    const along = (d: number) => ({ x: centre.x + d * 0.89, y: centre.y - d * 0.45 - 3 });
    await page.getByRole('button', { name: 'Open menu' }).first().click();
    await menuRow(page, 'Screw').click();
    const spot = along(80);
    await page.mouse.move(spot.x - 5, spot.y);
    await page.mouse.move(spot.x, spot.y, { steps: 3 });
    await page.mouse.click(spot.x, spot.y);
    await expect.poll(() => treeRows(page), { message: 'a screw in the tree' }).toContain('[Screw]Screw');
    await page.getByRole('button', { name: 'Layout', exact: true }).click();
    await shot(page, 'bench-9-screws');

    // A pipe, its end cut at 30 degrees by typing into the slant cut tool's angle.
    await addStandard(page, /^Material/, 'PVC Pipe');
    await typeField(page, 'Size L', '36');
    await toolButton(page, 'Edge edit').click();
    await view.getByText('A: 0.0°').click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('30');
    await page.keyboard.press('Enter');
    await expect.poll(() => view.textContent(), { message: 'the slant angle taken' }).toContain('A: 30.0°');
    await shot(page, 'bench-8-slant-cut');
    await toolButton(page, 'Move').click();

    // A face painted from the paint panel: the rail's top where it runs out from under the board.
    // The screws' invisible box, as big as the board's face, takes every ray onto the board's top.
    // The home view is centred on the rail by Focus, the rail let go by a click on the floor, and
    // the face found where that camera shows it.
    await page.getByTestId('home-button').click();
    await waitViewSettled(page, 'the home view');
    await page.locator('[data-testid^="tree.object."]').filter({ hasText: 'Bench rail' }).click();
    await toolButton(page, 'Focus').click();
    await waitViewSettled(page, 'the focus on the rail');
    await page.mouse.click(...(await quietPoint(page)));
    await expect
      .poll(() => page.getByTestId('right-panel').getByText('Select an object').count(), {
        message: 'the rail let go',
      })
      .toBe(1);
    await openTab(page, 'Paint');
    await page.getByTestId('paint.mode.swatch').click();
    await page.getByTestId('left-panel').getByText('Face', { exact: true }).click();
    // A bright yellow of the palette, so that its glow shows on the wood.
    await page.locator('[data-testid="paint.paletteSwatch"][aria-label="yellow-400"]').click();
    await waitViewSettled(page, 'the paint panel open');
    // The 24" rail, 1 1/2" high, centred where it was moved to; the board covers it up to 12".
    const inch = 0.0254;
    const railZ = inches(moved) * inch;
    const face = await projectFromFocusedHome(
      page,
      { x: 0, y: 0.75 * inch, z: railZ },
      { x: 0.5 * inch, y: 1.5 * inch, z: railZ + 8 * inch },
    );
    await hoverUntilGlow(page, face);
    await page.mouse.click(face.x, face.y);
    await shot(page, 'bench-10-painted');
    await openTab(page, 'Folder');

    const saved = await saveDesign(page, 'bench.brenv4');
    const byName = (n: string) => saved.objects.find((o) => o.partName === n || o.name === n);
    const cuts = byName('Bench rail')?.edgeCuts as { edgeIndex: number; mode: string }[];
    expect(cuts.map((c) => c.mode).sort(), 'one edge bevelled, then another rounded by the tool').toEqual([
      'chamfer45',
      'round',
    ]);
    expect(new Set(cuts.map((c) => c.edgeIndex)).size, 'two different edges').toBe(2);
    expect(byName('PVC Pipe')?.slantCuts, 'the pipe end').toEqual([{ end: 0, axis: 'y', angleDeg: 30 }]);
    const painted = saved.objects.filter((o) => o.faceOverrides);
    expect(
      painted.map((o) => Object.keys(o.faceOverrides as object)),
      'one face painted',
    ).toEqual([['+Y']]);
    expect(Object.keys(byName('Bench rail')?.faceOverrides ?? {}), 'the rail top painted').toEqual(['+Y']);
    expect(byName('Screw')?.layout, 'the layout button turned one screw into two').toBe('layout2');
    expect(saved.layers.map((l) => (l as { name: string }).name)).toEqual(['Untitled', 'Rails']);
    expect(new Set(saved.objects.map((o) => o.layerId))).toEqual(new Set([1]));

    // Undo from the keyboard back to the empty design, then redo all of it: the same records.
    const undo = toolButton(page, 'Undo');
    const redo = toolButton(page, 'Redo');
    let steps = 0;
    while (await undo.isEnabled()) {
      await page.keyboard.press('Control+z');
      steps += 1;
      expect(steps, 'undo comes to an end').toBeLessThan(60);
    }
    await expect.poll(() => treeRows(page), { message: 'undo back to the empty design' }).toEqual([]);
    await shot(page, 'bench-11-all-undone');
    for (let i = 0; i < steps; i++) await page.keyboard.press('Control+y');
    await expect.poll(() => redo.isEnabled(), { message: 'redo to the last step' }).toBe(false);
    // The folder comes back folded: opened, it shows every part again.
    const rails = page.locator('[data-testid^="tree.folder."]').filter({ hasText: 'Rails' });
    if ((await rails.getByRole('button', { name: 'Expand' }).count()) > 0)
      await rails.getByRole('button', { name: 'Expand' }).click();
    await expect.poll(() => treeRows(page), { message: 'redo brings every part back' }).toHaveLength(4);
    await shot(page, 'bench-12-all-redone');
    const again = await saveDesign(page, 'bench-redone.brenv4');
    expect(again.objects).toEqual(saved.objects);
    expect(again.layers).toEqual(saved.layers);

    // Copy and paste the rail; unite the two rails and take them apart again.
    // The parts go through the system clipboard, which the browser opens only when allowed.
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.locator('[data-testid^="tree.object."]').filter({ hasText: 'Bench rail' }).click();
    await keepShownTexts(page);
    await page.keyboard.press('Control+c');
    await waitForShownText(page, 'Copied 1');
    await page.keyboard.press('Control+v');
    await expect
      .poll(async () => (await treeRows(page)).filter((r) => r.includes('Bench rail')).length, {
        message: 'the pasted copy',
      })
      .toBe(2);
    const railRows = page.locator('[data-testid^="tree.object."]').filter({ hasText: 'Bench rail' });
    await railRows.nth(0).click();
    await railRows.nth(1).click({ modifiers: ['Control'] });
    await expect.poll(() => selectedLine(page), { message: 'both rails selected' }).toMatch(/^2 items/);
    await toolButton(page, 'Union').click();
    await expect
      .poll(() => treeRows(page), { message: 'the rails united into one part', timeout: 60_000 })
      .toHaveLength(4);
    expect(await treeRows(page)).toContain('[merged]SPF 2x4 (Union)');
    await shot(page, 'bench-13-united');
    await toolButton(page, 'Unmerge').click();
    await expect
      .poll(async () => (await treeRows(page)).filter((r) => r.includes('Bench rail')).length, {
        message: 'unmerged into two rails',
      })
      .toBe(2);
    await shot(page, 'bench-14-unmerged');
    expect(await treeRows(page)).toHaveLength(5);

    expect(strays).toEqual([]);
    expect(errors).toEqual([]);
  });
});
