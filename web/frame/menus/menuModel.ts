// The five menus as data: one definition serves the wide bar and the hamburger menu.
import type { MenuActionIdValue } from '../menuActionIds';
import type { AnnotationTextSize } from '../../state/annotationTextSizeStore';
import type { AppMode } from '../../state/appModeStore';
import type { CoordSpace, DrawMode, PartsLabelDisplayMode, PerspectiveStrength } from '../../state/editorStore';

export type MenuEntry =
  | {
      kind: 'item';
      id: string;
      label: string;
      shortcut?: string;
      disabled?: boolean;
      checked?: boolean;
      /** The whole text where the label is cut short. */
      title?: string;
      onSelect: () => void;
    }
  | { kind: 'submenu'; id: string; label: string; disabled?: boolean; children: MenuEntry[] }
  | { kind: 'separator' };

export type TopMenu = 'file' | 'edit' | 'select' | 'view' | 'help';
export const TOP_MENUS: readonly TopMenu[] = ['file', 'edit', 'select', 'view', 'help'];

/** What the enabling rules and checks read, as plain values. */
export interface MenuState {
  mac: boolean;
  /** Recent-file paths; the submenu is usable only inside the host with a non-empty list. */
  recentPaths: readonly string[];
  desktop: boolean;
  canUndo: boolean;
  canRedo: boolean;
  selectedCount: number;
  anySelectedGrouped: boolean;
  anyHidden: boolean;
  mergeableSelectedCount: number;
  anySelectedMerged: boolean;
  drawMode: DrawMode;
  showShadow: boolean;
  showFloor: boolean;
  outlineEnabled: boolean;
  perspective: PerspectiveStrength;
  textSize: AnnotationTextSize;
  coordSpace: CoordSpace;
  partsLabel: PartsLabelDisplayMode;
  walkthroughActive: boolean;
  appMode: AppMode;
}

/** What the items do: action ids, the recent files, and the View settings. */
export interface MenuHandlers {
  run: (actionId: MenuActionIdValue) => void;
  openRecent: (path: string) => void;
  clearRecent: () => void;
  drawMode: (mode: DrawMode) => void;
  toggleShadow: () => void;
  toggleFloor: () => void;
  toggleOutline: () => void;
  perspective: (strength: PerspectiveStrength) => void;
  textSize: (size: AnnotationTextSize) => void;
  coordSpace: (space: CoordSpace) => void;
  partsLabel: (mode: PartsLabelDisplayMode) => void;
  toggleWalkthrough: () => void;
}

type T = (key: string) => string;
const SEP: MenuEntry = { kind: 'separator' };

function action(t: T, h: MenuHandlers, key: string, actionId: MenuActionIdValue, extra: Partial<MenuEntry> = {}): MenuEntry {
  return { kind: 'item', id: actionId, label: t(key), onSelect: () => h.run(actionId), ...extra } as MenuEntry;
}

function choices<V extends string>(
  t: T,
  id: string,
  labelKey: string,
  current: V,
  options: readonly [V, string][],
  choose: (value: V) => void,
): MenuEntry {
  return {
    kind: 'submenu',
    id,
    label: t(labelKey),
    children: options.map(([value, key]) => ({
      kind: 'item',
      id: `${id}.${value}`,
      label: t(key),
      checked: value === current,
      onSelect: () => choose(value),
    })),
  };
}

export function fileMenu(t: T, s: MenuState, h: MenuHandlers): MenuEntry[] {
  const recentUsable = s.desktop && s.recentPaths.length > 0;
  const recent: MenuEntry[] = s.recentPaths.map((path, i) => ({
    kind: 'item',
    id: `recent.${i}`,
    label: path,
    title: path,
    onSelect: () => h.openRecent(path),
  }));
  if (recent.length > 0) recent.push(SEP);
  recent.push({
    kind: 'item',
    id: 'recent.clear',
    label: t('menu.fileMenu.clearRecent'),
    disabled: s.recentPaths.length === 0,
    onSelect: h.clearRecent,
  });
  return [
    action(t, h, 'menu.fileMenu.welcome', 'menu_open_welcome'),
    SEP,
    action(t, h, 'menu.fileMenu.new', 'menu_new', { shortcut: 'Ctrl+N' }),
    SEP,
    action(t, h, 'menu.fileMenu.open', 'menu_open', { shortcut: 'Ctrl+O' }),
    { kind: 'submenu', id: 'recent', label: t('menu.fileMenu.recent'), disabled: !recentUsable, children: recent },
    SEP,
    action(t, h, 'menu.fileMenu.save', 'menu_save', { shortcut: 'Ctrl+S' }),
    action(t, h, 'menu.fileMenu.saveAs', 'menu_save_as', { shortcut: 'Ctrl+Shift+S' }),
    SEP,
    {
      kind: 'submenu',
      id: 'export',
      label: t('menu.fileMenu.export'),
      children: [
        action(t, h, 'menu.fileMenu.exportStl', 'menu_export_stl'),
        action(t, h, 'menu.fileMenu.exportMp4', 'menu_export_mp4'),
        action(t, h, 'menu.fileMenu.exportLaser', 'menu_export_laser'),
      ],
    },
    SEP,
    // Shown as the system's quit key; closing the window is what asks about unsaved changes.
    action(t, h, 'menu.fileMenu.quit', 'menu_quit', { shortcut: 'Ctrl+Q' }),
  ];
}

export function editMenu(t: T, s: MenuState, h: MenuHandlers): MenuEntry[] {
  const none = s.selectedCount === 0;
  return [
    action(t, h, 'menu.editMenu.undo', 'menu_undo', { shortcut: 'Ctrl+Z', disabled: !s.canUndo }),
    action(t, h, 'menu.editMenu.redo', 'menu_redo', { shortcut: 'Ctrl+Y', disabled: !s.canRedo }),
    SEP,
    action(t, h, 'menu.editMenu.selectAll', 'menu_select_all', { shortcut: 'Ctrl+A' }),
    SEP,
    action(t, h, 'menu.editMenu.copy', 'menu_copy', { shortcut: 'Ctrl+C', disabled: none }),
    action(t, h, 'menu.editMenu.cut', 'menu_cut', { shortcut: 'Ctrl+X', disabled: none }),
    action(t, h, 'menu.editMenu.paste', 'menu_paste', { shortcut: 'Ctrl+V' }),
    SEP,
    action(t, h, 'menu.editMenu.checkOverlap', 'menu_check_overlap'),
    SEP,
    action(t, h, 'menu.editMenu.settings', 'menu_open_settings'),
  ];
}

export function selectMenu(t: T, s: MenuState, h: MenuHandlers): MenuEntry[] {
  const none = s.selectedCount === 0;
  const mergeOff = s.mergeableSelectedCount < 2;
  return [
    action(t, h, 'menu.selectMenu.group', 'menu_group', { shortcut: 'Ctrl+G', disabled: s.selectedCount < 2 }),
    action(t, h, 'menu.selectMenu.ungroup', 'menu_ungroup', { shortcut: 'Ctrl+U', disabled: !s.anySelectedGrouped }),
    {
      kind: 'submenu',
      id: 'merge',
      label: t('menu.selectMenu.mergeGroup'),
      children: [
        action(t, h, 'menu.selectMenu.mergeUnion', 'menu_merge_union', { disabled: mergeOff }),
        action(t, h, 'menu.selectMenu.mergeDifference', 'menu_merge_difference', { disabled: mergeOff }),
        action(t, h, 'menu.selectMenu.mergeIntersection', 'menu_merge_intersection', { disabled: mergeOff }),
        action(t, h, 'menu.selectMenu.unmerge', 'menu_unmerge', { disabled: !s.anySelectedMerged }),
      ],
    },
    SEP,
    action(t, h, 'menu.selectMenu.hideSelected', 'menu_hide_selected', {
      shortcut: s.mac ? 'Alt+H' : 'Ctrl+H',
      disabled: none,
    }),
    action(t, h, 'menu.selectMenu.showAll', 'menu_show_all', {
      shortcut: s.mac ? 'Alt+Shift+H' : 'Ctrl+Shift+H',
      disabled: !s.anyHidden,
    }),
    SEP,
    action(t, h, 'menu.selectMenu.focusSelection', 'menu_focus_selection', { shortcut: 'F9', disabled: none }),
    action(t, h, 'menu.selectMenu.resetRotation', 'menu_reset_rotation', { disabled: none }),
    SEP,
    action(t, h, 'menu.selectMenu.copyForPartsFigure', 'menu_copy_for_parts_figure', { disabled: none }),
  ];
}

export function viewMenu(t: T, s: MenuState, h: MenuHandlers): MenuEntry[] {
  const p = 'menu.viewMenu.';
  return [
    choices(t, 'style', `${p}style`, s.drawMode, [
      ['faceAndEdge', `${p}styleFaceAndEdge`],
      ['faceAndEdgeAll', `${p}styleFaceAndEdgeAll`],
      ['faceOnly', `${p}styleFaceOnly`],
      ['edgeOnly', `${p}styleEdgeOnly`],
    ], h.drawMode),
    { kind: 'item', id: 'shadow', label: t(`${p}shadow`), checked: s.showShadow, onSelect: h.toggleShadow },
    { kind: 'item', id: 'floor', label: t(`${p}floor`), checked: s.showFloor, onSelect: h.toggleFloor },
    { kind: 'item', id: 'outline', label: t(`${p}outline`), checked: s.outlineEnabled, onSelect: h.toggleOutline },
    choices(t, 'perspective', `${p}perspective`, s.perspective, [
      ['weak', `${p}perspectiveWeak`],
      ['medium', `${p}perspectiveMedium`],
      ['strong', `${p}perspectiveStrong`],
    ], h.perspective),
    choices(t, 'textSize', `${p}textSize`, s.textSize, [
      ['small', `${p}textSizeSmall`],
      ['medium', `${p}textSizeMedium`],
      ['large', `${p}textSizeLarge`],
    ], h.textSize),
    choices(t, 'coord', `${p}coord`, s.coordSpace, [
      ['world', `${p}coordWorld`],
      ['local', `${p}coordLocal`],
    ], h.coordSpace),
    SEP,
    choices(t, 'partsLabel', `${p}partsLabel`, s.partsLabel, [
      ['none', `${p}partsLabelNone`],
      ['name', `${p}partsLabelName`],
      ['id', `${p}partsLabelId`],
      ['nameAndId', `${p}partsLabelNameAndId`],
    ], h.partsLabel),
    SEP,
    {
      kind: 'item',
      id: 'walkthrough',
      label: t(`${p}walkthrough`),
      checked: s.walkthroughActive,
      disabled: s.appMode !== 'design',
      onSelect: h.toggleWalkthrough,
    },
  ];
}

export function helpMenu(t: T, _s: MenuState, h: MenuHandlers): MenuEntry[] {
  return [
    action(t, h, 'menu.helpMenu.guide', 'menu_open_guide'),
    action(t, h, 'menu.helpMenu.quickstart', 'menu_open_quickstart'),
    action(t, h, 'menu.helpMenu.manual', 'menu_open_manual'),
    SEP,
    action(t, h, 'menu.helpMenu.shortcuts', 'menu_open_shortcuts'),
    action(t, h, 'menu.helpMenu.deflection', 'menu_open_deflection'),
    SEP,
    action(t, h, 'menu.helpMenu.homepage', 'menu_open_homepage'),
    SEP,
    action(t, h, 'menu.helpMenu.about', 'menu_about'),
  ];
}

export const MENU_BUILDERS: Record<TopMenu, (t: T, s: MenuState, h: MenuHandlers) => MenuEntry[]> = {
  file: fileMenu,
  edit: editMenu,
  select: selectMenu,
  view: viewMenu,
  help: helpMenu,
};
