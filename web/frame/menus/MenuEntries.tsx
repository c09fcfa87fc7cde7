import { useTranslation } from 'react-i18next';
import { useRecentFilesStore } from '../../files/recentFilesStore';
import { MenuItem, MenuSeparator, MenuSubmenu } from '../components/MenuBar';
import { runMenuAction } from '../menuController';
import { openProjectFromPath } from '../saveFlows';
import { MENU_BUILDERS, type MenuEntry, type MenuHandlers, type TopMenu } from './menuModel';
import { useMenuState } from './useMenuState';
import * as view from './viewActions';

export const MENU_HANDLERS: MenuHandlers = {
  run: (id) => void runMenuAction(id),
  openRecent: (path) => void openProjectFromPath(path),
  clearRecent: () => useRecentFilesStore.getState().clearRecentFiles(),
  drawMode: view.setViewDrawMode,
  toggleShadow: view.toggleViewShadow,
  toggleFloor: view.toggleViewFloor,
  toggleOutline: view.toggleViewOutline,
  perspective: view.setViewPerspective,
  textSize: view.setViewTextSize,
  coordSpace: view.setViewCoordSpace,
  partsLabel: view.setViewPartsLabel,
  toggleWalkthrough: view.toggleViewWalkthrough,
};

function Entries({ entries }: { entries: readonly MenuEntry[] }) {
  return entries.map((entry, index) => {
    if (entry.kind === 'separator') return <MenuSeparator key={`sep-${index}`} />;
    if (entry.kind === 'submenu')
      return (
        <MenuSubmenu key={entry.id} label={entry.label} disabled={entry.disabled}>
          <Entries entries={entry.children} />
        </MenuSubmenu>
      );
    return (
      <MenuItem
        key={entry.id}
        label={entry.label}
        shortcut={entry.shortcut}
        disabled={entry.disabled}
        checked={entry.checked}
        title={entry.title}
        labelClassName={entry.title ? 'block max-w-[26.25rem] overflow-hidden text-ellipsis' : undefined}
        onSelect={entry.onSelect}
      />
    );
  });
}

/** The items of one top-level menu, read from the stores while it is open. */
export function MenuContent({ menu }: { menu: TopMenu }) {
  const { t } = useTranslation();
  const state = useMenuState();
  return <Entries entries={MENU_BUILDERS[menu](t, state, MENU_HANDLERS)} />;
}
