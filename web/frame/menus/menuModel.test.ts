import { afterEach, describe, expect, it, vi } from 'vitest';
import { shortcutKeyLabels } from '../../files/platform';
import { documentTitle } from './documentTitle';
import { MENU_BUILDERS, type MenuEntry, type MenuHandlers, type MenuState } from './menuModel';
import '../../viewport/EditorViewport'; // the engine the store actions reach

afterEach(() => vi.unstubAllGlobals());

describe('document title', () => {
  it.each([
    ['/home/me/shelf.old.brenv4', false, 'shelf.old'],
    ['/home/me/.brenv4', false, '.brenv4'],
    ['C:\\Users\\me\\Desk top\\bench.brenv4', false, 'bench'],
    ['C:\\mixed/dir\\chair.brenv4', true, 'chair *'],
    [null, false, 'Untitled'],
    [null, true, 'Untitled *'],
    ['/home/me/', false, 'Untitled'],
    ['/home/me/noext', false, 'noext'],
  ])('%j (dirty %j) is %j', (path, dirty, expected) => {
    expect(documentTitle(path, dirty, 'Untitled')).toBe(expected);
  });
});

const BASE: MenuState = {
  mac: false,
  desktop: true,
  recentPaths: [],
  canUndo: false,
  canRedo: false,
  selectedCount: 0,
  anySelectedGrouped: false,
  anyHidden: false,
  mergeableSelectedCount: 0,
  anySelectedMerged: false,
  drawMode: 'faceAndEdge',
  showShadow: true,
  showFloor: false,
  outlineEnabled: false,
  perspective: 'weak',
  textSize: 'medium',
  coordSpace: 'world',
  partsLabel: 'none',
  walkthroughActive: false,
  appMode: 'design',
};

const handlers = (): MenuHandlers & { ran: string[] } => {
  const ran: string[] = [];
  const log = (name: string) => (value?: unknown) => void ran.push(value === undefined ? name : `${name}:${String(value)}`);
  return {
    ran,
    run: (id) => void ran.push(id),
    openRecent: log('openRecent'),
    clearRecent: log('clearRecent'),
    drawMode: log('drawMode'),
    toggleShadow: log('toggleShadow'),
    toggleFloor: log('toggleFloor'),
    toggleOutline: log('toggleOutline'),
    perspective: log('perspective'),
    textSize: log('textSize'),
    coordSpace: log('coordSpace'),
    partsLabel: log('partsLabel'),
    toggleWalkthrough: log('toggleWalkthrough'),
  };
};

function flat(entries: readonly MenuEntry[]): Extract<MenuEntry, { kind: 'item' | 'submenu' }>[] {
  return entries.flatMap((e) => (e.kind === 'separator' ? [] : e.kind === 'submenu' ? [e, ...flat(e.children)] : [e]));
}

function find(state: Partial<MenuState>, id: string) {
  const s = { ...BASE, ...state };
  for (const build of Object.values(MENU_BUILDERS)) {
    const hit = flat(build((k) => k, s, handlers())).find((e) => e.id === id);
    if (hit) return hit;
  }
  throw new Error(`no menu entry ${id}`);
}

describe('enabling rules', () => {
  it.each<[string, Partial<MenuState>, boolean]>([
    ['menu_undo', {}, true],
    ['menu_undo', { canUndo: true }, false],
    ['menu_redo', { canRedo: true }, false],
    ['menu_copy', {}, true],
    ['menu_cut', { selectedCount: 1 }, false],
    ['menu_group', { selectedCount: 1 }, true],
    ['menu_group', { selectedCount: 2 }, false],
    ['menu_ungroup', { selectedCount: 3 }, true],
    ['menu_ungroup', { selectedCount: 1, anySelectedGrouped: true }, false],
    ['menu_merge_union', { selectedCount: 5, mergeableSelectedCount: 1 }, true],
    ['menu_merge_difference', { selectedCount: 2, mergeableSelectedCount: 2 }, false],
    ['menu_unmerge', { selectedCount: 1 }, true],
    ['menu_unmerge', { selectedCount: 1, anySelectedMerged: true }, false],
    ['menu_hide_selected', {}, true],
    ['menu_show_all', {}, true],
    ['menu_show_all', { anyHidden: true }, false],
    ['menu_focus_selection', { selectedCount: 1 }, false],
    ['menu_reset_rotation', {}, true],
    ['menu_copy_for_parts_figure', {}, true],
    ['recent', { recentPaths: ['/a.brenv4'] }, false],
    ['recent', { recentPaths: ['/a.brenv4'], desktop: false }, true],
    ['recent', {}, true],
    ['recent.clear', {}, true],
    ['recent.clear', { recentPaths: ['/a.brenv4'] }, false],
    ['walkthrough', {}, false],
    ['walkthrough', { appMode: 'movable' }, true],
    ['walkthrough', { appMode: 'cutlist' }, true],
    ['walkthrough', { appMode: 'print' }, true],
  ])('%s with %j is disabled: %j', (id, state, disabled) => {
    expect(find(state, id).disabled ?? false).toBe(disabled);
  });

  it('checks the current values of the View menu', () => {
    const checked = (id: string, state: Partial<MenuState> = {}) => {
      const entry = find(state, id);
      return entry.kind === 'item' ? entry.checked : undefined;
    };
    expect([checked('style.faceAndEdge'), checked('style.edgeOnly'), checked('shadow'), checked('floor')]).toEqual([
      true,
      false,
      true,
      false,
    ]);
    expect(checked('perspective.strong', { perspective: 'strong' })).toBe(true);
    expect(checked('textSize.small', { textSize: 'small' })).toBe(true);
    expect(checked('coord.local', { coordSpace: 'local' })).toBe(true);
    expect(checked('partsLabel.nameAndId', { partsLabel: 'nameAndId' })).toBe(true);
    expect(checked('walkthrough', { walkthroughActive: true })).toBe(true);
    // Plain action items are not checkable.
    expect(checked('menu_save')).toBeUndefined();
  });

  it('items run their action ids and the View handlers', () => {
    const h = handlers();
    const all = Object.values(MENU_BUILDERS).flatMap((b) => flat(b((k) => k, { ...BASE, recentPaths: ['/x.brenv4'] }, h)));
    for (const entry of all) if (entry.kind === 'item') entry.onSelect();
    expect(h.ran).toEqual(
      expect.arrayContaining([
        'menu_open_welcome',
        'menu_export_laser',
        'menu_quit',
        'openRecent:/x.brenv4',
        'clearRecent',
        'drawMode:edgeOnly',
        'perspective:medium',
        'textSize:large',
        'coordSpace:local',
        'partsLabel:id',
        'toggleWalkthrough',
        'menu_about',
      ]),
    );
    // 35 ids are reachable from the menus, each once.
    const ids = h.ran.filter((r) => r.startsWith('menu_'));
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids).toHaveLength(35);
  });
});

describe('shown keys', () => {
  const shortcut = (id: string, state: Partial<MenuState> = {}) => {
    const entry = find(state, id);
    return entry.kind === 'item' ? entry.shortcut : undefined;
  };
  it.each([
    ['menu_new', 'Ctrl+N'],
    ['menu_open', 'Ctrl+O'],
    ['menu_save', 'Ctrl+S'],
    ['menu_save_as', 'Ctrl+Shift+S'],
    ['menu_quit', 'Ctrl+Q'],
    ['menu_undo', 'Ctrl+Z'],
    ['menu_redo', 'Ctrl+Y'],
    ['menu_select_all', 'Ctrl+A'],
    ['menu_copy', 'Ctrl+C'],
    ['menu_cut', 'Ctrl+X'],
    ['menu_paste', 'Ctrl+V'],
    ['menu_group', 'Ctrl+G'],
    ['menu_ungroup', 'Ctrl+U'],
    ['menu_hide_selected', 'Ctrl+H'],
    ['menu_show_all', 'Ctrl+Shift+H'],
    ['menu_focus_selection', 'F9'],
  ])('%s shows %s', (id, key) => expect(shortcut(id)).toBe(key));

  it('a Mac shows Alt for hiding and symbols for the modifiers', () => {
    expect(shortcut('menu_hide_selected', { mac: true })).toBe('Alt+H');
    expect(shortcut('menu_show_all', { mac: true })).toBe('Alt+Shift+H');
    vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15' });
    expect(shortcutKeyLabels('Ctrl+Shift+S')).toEqual(['⇧', '⌘', 'S']);
    expect(shortcutKeyLabels('Alt+Shift+H')).toEqual(['⌥', '⇧', 'H']);
    vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' });
    expect(shortcutKeyLabels('Ctrl+Shift+S')).toEqual(['Ctrl+Shift+S']);
  });
});
