import {
  mdiClipboardListOutline,
  mdiCogOutline,
  mdiCubeOutline,
  mdiMenu,
  mdiPrinterOutline,
  mdiRotate3dVariant,
  mdiWindowClose,
  mdiWindowMaximize,
  mdiWindowMinimize,
  mdiWindowRestore,
} from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { useAppModeStore, type AppMode } from '../../state/appModeStore';
import { useDialogStore } from '../../state/dialogStore';
import { useEditorStore } from '../../state/editorStore';
import { IconButton } from '../components/Button';
import { Icon } from '../components/Icon';
import { joinClassNames } from '../components/joinClassNames';
import { MenuBar, MenuButton, MenuSubmenu } from '../components/MenuBar';
import { Tooltip } from '../components/Tooltip';
import { useIsNarrowWindow } from '../components/widthHooks';
import { MenuActionId } from '../menuActionIds';
import { runMenuAction } from '../menuController';
import { documentTitle } from './documentTitle';
import { MenuContent } from './MenuEntries';
import { TOP_MENUS } from './menuModel';
import {
  closeWindow,
  IS_DESKTOP_MAC,
  minimizeWindow,
  toggleMaximizeWindow,
  useIsFullscreen,
  useIsMaximized,
} from './windowControls';

export const HAMBURGER_LABEL = '__hamburger__';

// The host moves the window on a press on an element that carries this attribute itself.
const DRAG = { 'data-drag-region': '' } as const;

const MODES: readonly { mode: AppMode; icon: string }[] = [
  { mode: 'design', icon: mdiCubeOutline },
  { mode: 'movable', icon: mdiRotate3dVariant },
  { mode: 'cutlist', icon: mdiClipboardListOutline },
  { mode: 'print', icon: mdiPrinterOutline },
];

function Menus() {
  const { t } = useTranslation();
  const narrow = useIsNarrowWindow();
  if (narrow)
    return (
      <MenuBar>
        <MenuButton label={HAMBURGER_LABEL} icon={<Icon path={mdiMenu} size="20px" aria-label={t('common.openMenu')} />}>
          {TOP_MENUS.map((menu) => (
            <MenuSubmenu key={menu} label={t(`menu.${menu}`)}>
              <MenuContent menu={menu} />
            </MenuSubmenu>
          ))}
        </MenuButton>
      </MenuBar>
    );
  return (
    <MenuBar>
      {TOP_MENUS.map((menu) => (
        <MenuButton key={menu} label={t(`menu.${menu}`)}>
          <MenuContent menu={menu} />
        </MenuButton>
      ))}
    </MenuBar>
  );
}

function DocumentTitle() {
  const { t } = useTranslation();
  const dirty = useEditorStore((s) => s.isDirty);
  const path = useDialogStore((s) => s.lastSavedPath);
  return (
    <div className="flex items-center min-w-0 px-2 h-full" {...DRAG} data-testid="title-zone">
      <span
        className="truncate text-[13px] text-fg-secondary opacity-60 pointer-events-none"
        aria-hidden
        data-testid="document-title"
      >
        {documentTitle(path, dirty, t('common.untitled'))}
      </span>
    </div>
  );
}

function ModeSwitch() {
  const { t } = useTranslation();
  const appMode = useAppModeStore((s) => s.appMode);
  const setAppMode = useAppModeStore((s) => s.setAppMode);
  return (
    <div
      role="tablist"
      aria-label={t('app.modeSwitchAria')}
      className="absolute left-1/2 top-1/2 -translate-x-1/2 -translate-y-1/2 flex items-center gap-0.5 p-0.5 rounded-full bg-bg-button-hover/60"
    >
      {MODES.map(({ mode, icon }) => {
        const selected = mode === appMode;
        return (
          <button
            key={mode}
            type="button"
            role="tab"
            aria-selected={selected}
            data-mode-tab={mode}
            className={joinClassNames(
              'inline-flex items-center gap-1.5 h-[2.125rem] px-3 rounded-full text-[13px] whitespace-nowrap cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent',
              selected ? 'bg-accent text-white font-medium' : 'text-fg-primary hover:bg-bg-button-hover',
            )}
            onClick={() => setAppMode(mode)}
          >
            <Icon path={icon} size="18px" />
            {t(`app.mode.${mode}`)}
          </button>
        );
      })}
    </div>
  );
}

function WindowButtons() {
  const { t } = useTranslation();
  const maximized = useIsMaximized();
  const look =
    'inline-flex items-center justify-center w-[2.875rem] h-full cursor-pointer text-fg-primary outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent';
  const maximizeLabel = t(maximized ? 'app.window.restore' : 'app.window.maximize');
  return (
    <div className="flex h-full">
      <button
        type="button"
        className={joinClassNames(look, 'hover:bg-bg-button-hover')}
        aria-label={t('app.window.minimize')}
        data-testid="window-minimize"
        onClick={() => void minimizeWindow()}
      >
        <Icon path={mdiWindowMinimize} size="16px" />
      </button>
      <button
        type="button"
        className={joinClassNames(look, 'hover:bg-bg-button-hover')}
        aria-label={maximizeLabel}
        data-testid="window-maximize"
        data-maximized={maximized}
        onClick={() => void toggleMaximizeWindow()}
      >
        <Icon path={maximized ? mdiWindowRestore : mdiWindowMaximize} size="16px" />
      </button>
      <button
        type="button"
        className={joinClassNames(look, 'hover:bg-[#e81123] hover:text-white')}
        aria-label={t('app.window.close')}
        data-testid="window-close"
        onClick={() => void closeWindow()}
      >
        <Icon path={mdiWindowClose} size="16px" />
      </button>
    </div>
  );
}

/** The title bar drawn by the page: icon, menus, document title, mode switch, settings, window buttons. */
export function AppMenuBar() {
  const { t } = useTranslation();
  const fullscreen = useIsFullscreen();
  return (
    <header
      className="relative flex items-stretch shrink-0 h-[3rem] bg-bg-toolbar border-b border-border select-none"
      data-testid="app-menu-bar"
    >
      {IS_DESKTOP_MAC ? (
        !fullscreen && <div className="w-[72px] shrink-0" {...DRAG} data-testid="mac-zone" />
      ) : (
        <div className="flex items-center px-2 shrink-0" {...DRAG}>
          <img src="/app-icon.svg" alt="Brenvo" className="w-[1.75rem] h-[1.75rem]" draggable={false} {...DRAG} />
        </div>
      )}
      <Menus />
      <div className="flex items-center px-1 shrink-0" {...DRAG}>
        <span className="w-px h-[1.25rem] bg-border pointer-events-none" />
      </div>
      <DocumentTitle />
      <div className="flex-1 min-w-0" {...DRAG} data-testid="drag-strip" />
      <ModeSwitch />
      <div className="flex items-center justify-end px-2 shrink-0" {...DRAG}>
        <Tooltip content={t('settings.title')} placement="bottom">
          <IconButton
            className="w-[1.75rem] h-[1.75rem] rounded-full"
            aria-label={t('settings.title')}
            data-testid="settings-button"
            onClick={() => void runMenuAction(MenuActionId.OpenSettings)}
          >
            <Icon path={mdiCogOutline} size="20px" />
          </IconButton>
        </Tooltip>
      </div>
      {!IS_DESKTOP_MAC && <WindowButtons />}
    </header>
  );
}
