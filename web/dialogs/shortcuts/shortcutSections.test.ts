import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { resolveKeyDown, type KeyCommand, type KeyInput } from '../../viewport/keyRules';
import { en } from '../../i18n/locales/en';
import { ja } from '../../i18n/locales/ja';
import { ShortcutKeys } from './ShortcutsDialog';
import { buildShortcutSections } from './shortcutSections';
import '../../viewport/EditorViewport'; // the engine the store actions reach

const lookup = (tree: unknown, key: string): unknown =>
  key.split('.').reduce<unknown>((node, part) => (node as Record<string, unknown> | undefined)?.[part], tree);

/** A key text of the table as the key event it stands for. */
function keyInput(text: string): KeyInput {
  const parts = text.split('+');
  const name = parts[parts.length - 1];
  const key = name === 'Esc' ? 'Escape' : name.length === 1 ? name.toLowerCase() : name;
  return {
    key,
    code: name.length === 1 ? `Key${name}` : name,
    ctrlKey: parts.includes('Ctrl'),
    metaKey: false,
    altKey: parts.includes('Alt'),
    shiftKey: parts.includes('Shift'),
  };
}

function commandOf(text: string, mac: boolean): KeyCommand | null {
  const ctx = {
    appMode: 'design',
    toolMode: 'move',
    isMac: mac,
    hasManipulator: false,
    dragging: false,
  } as const;
  return resolveKeyDown(keyInput(text), ctx).findLast((s) => s.command)?.command ?? null;
}

// What the viewport's key rules must do for each row; rows handled elsewhere (quit by the menu,
// Shift+Click by the pointer) are left out.
const EXPECTED: Record<string, Partial<KeyCommand>> = {
  newFile: { type: 'new' },
  openFile: { type: 'open' },
  saveFile: { type: 'save', saveAs: false },
  saveAsFile: { type: 'save', saveAs: true },
  undo: { type: 'undo' },
  redo: { type: 'redo' },
  selectAll: { type: 'selectAll' },
  copy: { type: 'copy' },
  cut: { type: 'cut' },
  paste: { type: 'paste' },
  group: { type: 'group' },
  ungroup: { type: 'ungroup' },
  placeOnFloor: { type: 'placeOnFloor' },
  checkOverlap: { type: 'overlapCheck' },
  delete: { type: 'deleteSelection' },
  toolMove: { type: 'tool', mode: 'move' },
  toolRotate: { type: 'tool', mode: 'rotate' },
  toolScale: { type: 'tool', mode: 'scale' },
  toolEdge: { type: 'tool', mode: 'edge' },
  toolMeasure: { type: 'tool', mode: 'measureDistance' },
  toolEsc: { type: 'clearSelection' },
  addDimension: { type: 'tool', mode: 'addDimension' },
  addProtractor: { type: 'tool', mode: 'addProtractor' },
  addScrew: { type: 'tool', mode: 'addScrew' },
  addComment: { type: 'tool', mode: 'addComment' },
  addTextBoard: { type: 'tool', mode: 'addTextBoard' },
  shiftDragSnap: { type: 'shiftSnap', held: true },
  hideSelected: { type: 'hide' },
  showAll: { type: 'showAll' },
  focusSelection: { type: 'focusSelection' },
  viewTop: { type: 'presetView', view: 'top' },
  viewLeft: { type: 'presetView', view: 'left' },
  viewFront: { type: 'presetView', view: 'front' },
  viewBottom: { type: 'presetView', view: 'bottom' },
  viewRight: { type: 'presetView', view: 'right' },
  viewBack: { type: 'presetView', view: 'back' },
};

describe('shortcut table', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('has six sections of 38 rows, every text present in both languages', () => {
    const sections = buildShortcutSections(false);
    expect(sections.map((s) => s.titleKey.split('.').pop())).toEqual([
      'file',
      'edit',
      'tool',
      'annotation',
      'moveSelect',
      'view',
    ]);
    const entries = sections.flatMap((s) => s.entries);
    expect(entries).toHaveLength(38);
    for (const key of [...sections.map((s) => s.titleKey), ...entries.map((e) => e.descKey)]) {
      expect(typeof lookup(en, key), `en ${key}`).toBe('string');
      expect(typeof lookup(ja, key), `ja ${key}`).toBe('string');
    }
  });

  it.each([false, true])('every key of a row does what the row says (Mac %s)', (mac) => {
    for (const e of buildShortcutSections(mac).flatMap((s) => s.entries)) {
      const expected = EXPECTED[e.descKey.replace('shortcuts.desc.', '')];
      if (!expected) continue;
      for (const text of e.keys)
        expect(commandOf(text, mac), `${text} → ${e.descKey}`).toMatchObject(expected);
    }
  });

  it('uses Alt for the hiding keys on a Mac only', () => {
    const view = (mac: boolean) =>
      buildShortcutSections(mac)[5]
        .entries.slice(0, 2)
        .map((e) => e.keys[0]);
    expect(view(false)).toEqual(['Ctrl+H', 'Ctrl+Shift+H']);
    expect(view(true)).toEqual(['Alt+H', 'Alt+Shift+H']);
  });

  const caps = (keys: string[]) =>
    [
      ...renderToStaticMarkup(createElement(ShortcutKeys, { keys })).matchAll(
        /<kbd[^>]*>([^<]*)<\/kbd>|>(・)</g,
      ),
    ].map((m) => m[1] ?? m[2]);

  it.each([
    [false, ['Ctrl+Shift+S'], ['Ctrl+Shift+S']],
    [true, ['Ctrl+Shift+S'], ['⇧', '⌘', 'S']],
    [true, ['Alt+H'], ['⌥', 'H']],
    [true, ['Ctrl+Alt+Shift+Z'], ['⌥', '⇧', '⌘', 'Z']],
    [false, ['Ctrl+Y', 'Ctrl+Shift+Z'], ['Ctrl+Y', '・', 'Ctrl+Shift+Z']],
    [true, ['Ctrl+Y', 'Ctrl+Shift+Z'], ['⌘', 'Y', '・', '⇧', '⌘', 'Z']],
  ])('Mac %s: %j shows the caps %j', (mac, keys, expected) => {
    vi.stubGlobal('navigator', {
      userAgent: mac ? 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)' : 'Mozilla/5.0 (X11; Linux x86_64)',
    });
    expect(caps(keys)).toEqual(expected);
  });
});
