// Every key the shortcut table lists, pressed on the real frame with real key events, and what it
// did to the design, the selection, the tool and the camera. One page for the whole file.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { buildShortcutSections } from '../../web/dialogs/shortcuts/shortcutSections';
import { withSharedPage } from '../sharedPage';
import { ready, setScene, settings, topOf, type PartSpec } from '../viewport/handleRig';

interface Api {
  stores: Record<string, { getState(): Record<string, unknown> }>;
  EditorViewport: {
    getInstance(): {
      controls: { target: { x: number; y: number; z: number } };
      getActiveCamera(): { position: { x: number; y: number; z: number } };
    };
  };
  settle(): void;
}

const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: async (ctx) => {
    await settings(ctx);
    // Copy and paste go through the system clipboard.
    await ctx.grantPermissions(['clipboard-read', 'clipboard-write']);
  },
  options: { locale: 'en-US' },
  ready,
  reset: async (page) => {
    await page.evaluate(() => {
      const stores = (window as never as { viewportTest: Api }).viewportTest.stores;
      (stores.useDialogStore.getState().closeShortcuts as () => void)();
    });
    await setScene(page, PARTS);
  },
});

// Three parts side by side along x, 0.1 m high.
const PARTS: PartSpec[] = [
  { id: 'a', x: -0.6, z: 0 },
  { id: 'b', x: 0, z: 0 },
  { id: 'c', x: 0.6, z: 0 },
];

interface Seen {
  ids: string[];
  selected: string[];
  groups: number[];
  hidden: string[];
  tool: string;
  /** The y of a's centre. */
  aY: number;
  /** Unit direction from the orbit target to the camera, and the target. */
  look: number[];
  target: number[];
}

const seen = (page: Page): Promise<Seen> =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = t.stores.useObjectStore.getState().objects as {
      id: string;
      groupId: number;
      visible?: boolean;
      position: { y: number };
    }[];
    const editor = t.stores.useEditorStore.getState();
    const vp = t.EditorViewport.getInstance();
    const at = vp.controls.target;
    const from = vp.getActiveCamera().position;
    const d = [from.x - at.x, from.y - at.y, from.z - at.z];
    const length = Math.hypot(...d);
    const r = (v: number) => Math.round(v * 1000) / 1000;
    return {
      ids: objects.map((o) => o.id),
      selected: [...(editor.selectedObjectIds as string[])].sort(),
      groups: objects.map((o) => o.groupId),
      hidden: objects.filter((o) => o.visible === false).map((o) => o.id),
      tool: editor.toolMode as string,
      aY: r(objects.find((o) => o.id === 'a')?.position.y ?? NaN),
      look: d.map((v) => r(v / length)),
      target: [at.x, at.y, at.z].map(r),
    };
  });

const select = (page: Page, ids: string[]) =>
  page.evaluate(
    (ids) =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
          .selectObjects as (i: string[]) => void
      )(ids),
    ids,
  );

/** A key as the user presses it, with nothing focused (the keys of a text field are its own). */
async function press(page: Page, key: string): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press(key);
}

/** Playwright's name for a key text of the table. */
const playwrightKey = (text: string) =>
  text
    .split('+')
    .map((part) =>
      part === 'Ctrl' ? 'Control' : part === 'Esc' ? 'Escape' : part.length === 1 ? part.toLowerCase() : part,
    )
    .join('+');

// What each row's keys are checked by below; rows of the table not named here fail the first test.
// The tool each key picks and what Esc does there: the tools that work on the selection drop it
// and stay, the placing and measuring tools go back to moving.
const TOOL_ROWS: Record<string, [tool: string, afterEsc: 'dropsSelection' | 'toMove']> = {
  toolMove: ['move', 'dropsSelection'],
  toolRotate: ['rotate', 'dropsSelection'],
  toolScale: ['scale', 'dropsSelection'],
  toolEdge: ['edge', 'dropsSelection'],
  toolMeasure: ['measureDistance', 'toMove'],
  addDimension: ['addDimension', 'toMove'],
  addProtractor: ['addProtractor', 'toMove'],
  addScrew: ['addScrew', 'toMove'],
  addComment: ['addComment', 'toMove'],
  addTextBoard: ['addTextBoard', 'toMove'],
};
const VIEW_ROWS: Record<string, [number, number, number]> = {
  viewTop: [0, 1, 0.001],
  viewLeft: [-1, 0, 0],
  viewFront: [0, 0, 1],
  viewBottom: [0, -1, 0.001],
  viewRight: [1, 0, 0],
  viewBack: [0, 0, -1],
};
const OTHER_ROWS = [
  'newFile',
  'openFile',
  'saveFile',
  'saveAsFile',
  'quitApp',
  'undo',
  'redo',
  'selectAll',
  'copy',
  'cut',
  'paste',
  'group',
  'ungroup',
  'placeOnFloor',
  'checkOverlap',
  'delete',
  'toolEsc',
  'shiftClickSelect',
  // Shift held during a drag: e2e/viewport/handleMoves.e2e.ts drags a part's arrow onto a snap
  // corner, holds Shift (free), lets it go (snapped again).
  'shiftDragSnap',
  'hideSelected',
  'showAll',
  'focusSelection',
];

const ROWS = buildShortcutSections(false).flatMap((s) => s.entries);
const keysOf = (desc: string) =>
  ROWS.find((e) => e.descKey === `shortcuts.desc.${desc}`)!.keys.map(playwrightKey);

describe('the shortcut table, key by key', () => {
  it('checks every row of the table below', () => {
    const covered = new Set([...Object.keys(TOOL_ROWS), ...Object.keys(VIEW_ROWS), ...OTHER_ROWS]);
    expect(ROWS.map((e) => e.descKey.replace('shortcuts.desc.', '')).filter((d) => !covered.has(d))).toEqual(
      [],
    );
  });

  it.each(Object.entries(TOOL_ROWS).map(([desc, [tool, afterEsc]]) => [desc, tool, afterEsc] as const))(
    'the key of %s picks the %s tool; Esc then %s',
    async (desc, tool, afterEsc) => {
      const { page } = shared;
      const [key] = keysOf(desc);
      await press(page, key);
      await expect.poll(async () => (await seen(page)).tool, { message: `${key} → ${tool}` }).toBe(tool);
      await select(page, ['a']);
      await press(page, keysOf('toolEsc')[0]);
      const want = afterEsc === 'toMove' ? { tool: 'move' } : { tool, selected: [] };
      await expect.poll(async () => seen(page), { message: `Esc in ${tool}` }).toMatchObject(want);
      expect(shared.errors).toEqual([]);
    },
  );

  it('edit keys: select all, group, ungroup, copy and paste, undo and both redo keys, cut, delete, floor, Esc', async () => {
    const { page } = shared;
    type Step = [
      keys: string,
      what: string,
      read: (s: Seen) => unknown,
      expected: unknown,
      before?: () => Promise<unknown>,
    ];
    const count = (s: Seen) => s.ids.length;
    const steps: Step[] = [
      [keysOf('selectAll')[0], 'all three selected', (s) => s.selected, ['a', 'b', 'c']],
      [
        keysOf('group')[0],
        'one group of three',
        (s) => new Set(s.groups).size === 1 && s.groups[0] !== 0,
        true,
      ],
      [keysOf('ungroup')[0], 'no group', (s) => s.groups, [0, 0, 0]],
      [keysOf('copy')[0], 'copying adds nothing', count, 3],
      [keysOf('paste')[0], 'the copies pasted', count, 6],
      [keysOf('undo')[0], 'the paste undone', count, 3],
      [keysOf('redo')[0], 'redone by the first key', count, 6],
      [keysOf('undo')[0], 'undone again', count, 3],
      [keysOf('redo')[1], 'redone by the second key', count, 6],
      [keysOf('undo')[0], 'and undone', count, 3],
      [keysOf('toolEsc')[0], 'Esc clears the selection', (s) => s.selected, []],
      [keysOf('cut')[0], 'c cut', (s) => s.ids, ['a', 'b'], () => select(page, ['c'])],
      [keysOf('paste')[0], 'c pasted back', count, 3],
      [
        keysOf('delete')[0],
        'b deleted',
        (s) => s.ids.includes('b') || s.ids.length !== 2,
        false,
        () => select(page, ['b']),
      ],
      [
        keysOf('placeOnFloor')[0],
        'a raised, then set on the floor',
        (s) => s.aY,
        0.05,
        () =>
          page.evaluate(() => {
            const store = (
              window as never as { viewportTest: Api }
            ).viewportTest.stores.useObjectStore.getState();
            (store.updateObject as (id: string, p: unknown) => void)('a', {
              position: { x: -0.6, y: 0.4, z: 0 },
            });
            (
              (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
                .selectObjects as (i: string[]) => void
            )(['a']);
          }),
      ],
    ];
    for (const [key, what, read, expected, before] of steps) {
      if (before) await before();
      await press(page, key);
      await expect.poll(async () => read(await seen(page)), { message: `${key}: ${what}` }).toEqual(expected);
    }
    expect(shared.errors).toEqual([]);
  });

  it('O selects the later of two parts that lie exactly on one another', async () => {
    const { page } = shared;
    await setScene(page, [...PARTS, { id: 'd', x: 0.6, z: 0 }]);
    await press(page, keysOf('checkOverlap')[0]);
    await expect
      .poll(async () => (await seen(page)).selected, { message: 'the duplicate selected' })
      .toEqual(['d']);
    const told = page.getByRole('dialog', { name: 'Overlap check' });
    await expect
      .poll(() => told.textContent(), { message: 'the result box' })
      .toContain('Detected and selected 1 overlap(s).');
    await told.getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => told.count(), { message: 'the result box to close' }).toBe(0);
    expect(shared.errors).toEqual([]);
  });

  it('Shift+Click adds a part to the selection and takes it out again', async () => {
    const { page } = shared;
    await page.evaluate(() => (window as never as { viewportTest: Api }).viewportTest.settle());
    await page.mouse.click(...(await topOf(page, -0.6, 0)));
    await expect
      .poll(async () => (await seen(page)).selected, { message: 'a click selects a' })
      .toEqual(['a']);
    await page.keyboard.down('Shift');
    await page.mouse.click(...(await topOf(page, 0, 0)));
    await expect
      .poll(async () => (await seen(page)).selected, { message: 'Shift+Click adds b' })
      .toEqual(['a', 'b']);
    await page.mouse.click(...(await topOf(page, -0.6, 0)));
    await expect
      .poll(async () => (await seen(page)).selected, { message: 'Shift+Click takes a out' })
      .toEqual(['b']);
    await page.keyboard.up('Shift');
    expect(shared.errors).toEqual([]);
  });

  it('view keys: hide the selection, show all, focus on the selection, the six views', async () => {
    const { page } = shared;
    await select(page, ['a']);
    await press(page, keysOf('hideSelected')[0]);
    await expect.poll(async () => (await seen(page)).hidden, { message: 'a hidden' }).toEqual(['a']);
    await press(page, keysOf('showAll')[0]);
    await expect.poll(async () => (await seen(page)).hidden, { message: 'all shown' }).toEqual([]);
    await select(page, ['c']);
    await press(page, keysOf('focusSelection')[0]);
    await expect
      .poll(async () => (await seen(page)).target, { message: 'the view turns about c' })
      .toEqual([0.6, 0.05, 0]);
    for (const [desc, direction] of Object.entries(VIEW_ROWS)) {
      const [key] = keysOf(desc);
      const length = Math.hypot(...direction);
      const want = direction.map((v) => Math.round((v / length) * 1000) / 1000 + 0);
      await press(page, key);
      await expect
        .poll(async () => (await seen(page)).look.map((v) => v + 0), { message: `${key}: ${desc}` })
        .toEqual(want);
    }
    expect(shared.errors).toEqual([]);
  });

  it('file keys: save and save as download, new and open ask about changes, open offers a file, new empties, quit leaves the page be', async () => {
    const { page } = shared;
    const question = page.locator('[role="dialog"]');
    for (const desc of ['saveFile', 'saveAsFile']) {
      const download = page.waitForEvent('download');
      await press(page, keysOf(desc)[0]);
      expect((await download).suggestedFilename(), desc).toMatch(/\.brenv4$/);
    }
    await press(page, keysOf('quitApp')[0]);
    expect((await seen(page)).ids, 'the browser has no program to quit: the design stays').toEqual([
      'a',
      'b',
      'c',
    ]);
    expect(await question.count()).toBe(0);

    await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState().setDirty as (
          on: boolean,
        ) => void
      )(true),
    );
    for (const [desc, text] of [
      ['newFile', 'Discard them and create a new project?'],
      ['openFile', 'Save before opening another project?'],
    ] as const) {
      await press(page, keysOf(desc)[0]);
      await expect
        .poll(() => question.textContent(), { message: `${desc}: the question about the changes` })
        .toContain(text);
      await question.getByRole('button', { name: 'Cancel' }).click();
      await expect.poll(() => question.count(), { message: 'the question to close' }).toBe(0);
    }
    expect((await seen(page)).ids).toEqual(['a', 'b', 'c']);
    await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState().setDirty as (
          on: boolean,
        ) => void
      )(false),
    );
    const chooser = page.waitForEvent('filechooser');
    await press(page, keysOf('openFile')[0]);
    expect((await chooser).isMultiple()).toBe(false);
    await press(page, keysOf('newFile')[0]);
    await expect.poll(async () => (await seen(page)).ids, { message: 'a new, empty design' }).toEqual([]);
    expect(shared.errors).toEqual([]);
  });
});
