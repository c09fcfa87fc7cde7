import { mdiCheck, mdiChevronRight } from '@mdi/js';
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
} from 'react';
import { shortcutKeyLabels } from '../../files/platform';
import { Icon } from './Icon';
import { joinClassNames } from './joinClassNames';
import { Popup } from './Popup';
import { Tooltip } from './Tooltip';
import { placeBelow, placeSubmenu, rectOf } from './popupPlacement';

/** A submenu closes this long after the pointer left its row and its popup. */
export const SUBMENU_CLOSE_DELAY_MS = 60;

const ITEM_ROLES = '[role=menuitem],[role=menuitemcheckbox]';

interface MenuBarContextValue {
  open: string | null;
  setOpen: (label: string | null) => void;
  /** Opens the top-level menu beside the given one (-1 left, +1 right), focusing its first item. */
  openNeighbour: (label: string, direction: -1 | 1) => void;
  /** Opens a top-level menu; from the keyboard its first item takes focus. */
  openMenu: (label: string, byKeyboard: boolean) => void;
  /** Whether the open menu was opened from the keyboard. */
  openedByKeyboard: () => boolean;
}

const MenuBarContext = createContext<MenuBarContextValue | null>(null);

interface MenuLevel {
  /** The top-level menu's label. */
  top: string;
  /** Closes this popup level and gives focus back to its opener. */
  closeLevel: () => void;
  isTop: boolean;
}

const MenuLevelContext = createContext<MenuLevel | null>(null);

function useMenuBar(component: string): MenuBarContextValue {
  const ctx = useContext(MenuBarContext);
  if (!ctx) throw new Error(`${component} must be used inside <MenuBar>`);
  return ctx;
}

function menuItemsOf(menu: HTMLElement): HTMLElement[] {
  // Only this popup's own rows: submenus are portalled elsewhere.
  return Array.from(menu.querySelectorAll<HTMLElement>(ITEM_ROLES)).filter(
    (el) => el.closest('[role=menu]') === menu && el.getAttribute('aria-disabled') !== 'true',
  );
}

function focusFirstItem(menu: HTMLElement | null): void {
  if (!menu) return;
  const first = menuItemsOf(menu)[0];
  (first ?? menu).focus();
}

export function MenuBar({ children, className }: { children?: ReactNode; className?: string }) {
  const [open, setOpenState] = useState<string | null>(null);
  const barRef = useRef<HTMLDivElement>(null);
  const keyboardOpen = useRef(false);
  const setOpen = useCallback((label: string | null) => {
    if (label === null) keyboardOpen.current = false;
    setOpenState(label);
  }, []);
  const openNeighbour = useCallback((label: string, direction: -1 | 1) => {
    const bar = barRef.current;
    if (!bar) return;
    const buttons = Array.from(bar.querySelectorAll<HTMLElement>('[data-menu-button]'));
    const index = buttons.findIndex((b) => b.dataset.menuButton === label);
    if (index < 0 || buttons.length === 0) return;
    const next = buttons[(index + direction + buttons.length) % buttons.length];
    keyboardOpen.current = true;
    next.focus();
    setOpenState(next.dataset.menuButton ?? null);
  }, []);
  const openMenu = useCallback((label: string, byKeyboard: boolean) => {
    keyboardOpen.current = byKeyboard;
    setOpenState(label);
  }, []);
  const openedByKeyboard = useCallback(() => keyboardOpen.current, []);
  const value = useMemo(
    () => ({ open, setOpen, openNeighbour, openMenu, openedByKeyboard }),
    [open, setOpen, openNeighbour, openMenu, openedByKeyboard],
  );

  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    const bar = barRef.current;
    const target = event.target as HTMLElement;
    if (!bar || !target.dataset.menuButton) return;
    const buttons = Array.from(bar.querySelectorAll<HTMLElement>('[data-menu-button]'));
    const index = buttons.indexOf(target);
    if (index < 0) return;
    event.preventDefault();
    buttons[(index + (event.key === 'ArrowRight' ? 1 : -1) + buttons.length) % buttons.length].focus();
  };

  return (
    <MenuBarContext.Provider value={value}>
      <div
        ref={barRef}
        role="menubar"
        className={joinClassNames('relative flex items-stretch h-full', className)}
        style={{ zIndex: 2001 }}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </MenuBarContext.Provider>
  );
}

/** Arrow keys, Home and End inside one popup; the caller handles what is special to its level. */
function moveFocusInMenu(event: ReactKeyboardEvent<HTMLElement>, menu: HTMLElement): boolean {
  const items = menuItemsOf(menu);
  if (items.length === 0) return false;
  const index = items.indexOf(document.activeElement as HTMLElement);
  let next: number | null = null;
  if (event.key === 'ArrowDown') next = index < 0 ? 0 : (index + 1) % items.length;
  else if (event.key === 'ArrowUp') next = index < 0 ? items.length - 1 : (index - 1 + items.length) % items.length;
  else if (event.key === 'Home') next = 0;
  else if (event.key === 'End') next = items.length - 1;
  if (next === null) return false;
  items[next].focus();
  return true;
}

const POPUP_LOOK = 'min-w-[11.25rem] text-[13px] outline-none';

export function MenuButton({ label, icon, children }: { label: string; icon?: ReactNode; children?: ReactNode }) {
  const ctx = useMenuBar('MenuButton');
  const isOpen = ctx.open === label;
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const { setOpen, openNeighbour, openMenu, openedByKeyboard } = ctx;

  useEffect(() => {
    if (!isOpen) return;
    if (openedByKeyboard()) focusFirstItem(menuRef.current);
    else menuRef.current?.focus();
  }, [isOpen, openedByKeyboard]);

  const level = useMemo<MenuLevel>(
    () => ({
      top: label,
      isTop: true,
      closeLevel: () => {
        setOpen(null);
        buttonRef.current?.focus();
      },
    }),
    [label, setOpen],
  );


  const onPopupKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    const menu = menuRef.current;
    if (!menu || !menu.contains(event.target as Node)) return;
    if (moveFocusInMenu(event, menu)) {
      event.preventDefault();
      return;
    }
    const onSubmenuRow = (event.target as HTMLElement).getAttribute('aria-haspopup') === 'menu';
    if (event.key === 'ArrowLeft' || (event.key === 'ArrowRight' && !onSubmenuRow)) {
      event.preventDefault();
      openNeighbour(label, event.key === 'ArrowLeft' ? -1 : 1);
    }
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={isOpen}
        aria-label={icon ? undefined : label}
        data-menu-button={label}
        className={joinClassNames(
          'flex items-center h-full px-3 text-[13px] cursor-pointer select-none outline-none hover:bg-bg-button-hover focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent',
          isOpen && 'bg-bg-button-hover',
        )}
        onClick={() => {
          if (isOpen) setOpen(null);
          else openMenu(label, false);
        }}
        onPointerEnter={() => {
          if (ctx.open !== null && !isOpen) openMenu(label, false);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ' || event.key === 'ArrowDown') {
            event.preventDefault();
            openMenu(label, true);
          }
        }}
      >
        {icon ?? label}
      </button>
      {isOpen && (
        <MenuLevelContext.Provider value={level}>
          <Popup
            popupRef={menuRef}
            role="menu"
            aria-label={label}
            tabIndex={-1}
            className={POPUP_LOOK}
            place={(size, view) =>
              buttonRef.current
                ? placeBelow(rectOf(buttonRef.current), size, view)
                : { left: 0, top: 0 }
            }
            onClose={() => {
              setOpen(null);
              buttonRef.current?.focus();
            }}
            onKeyDown={onPopupKeyDown}
          >
            {children}
          </Popup>
        </MenuLevelContext.Provider>
      )}
    </>
  );
}

const ROW_LOOK =
  'flex items-center w-full gap-2 pl-2 pr-3 py-1 text-left whitespace-nowrap outline-none select-none';

function CheckColumn({ checked }: { checked?: boolean }) {
  return (
    <span className="inline-flex w-4 shrink-0 justify-center" aria-hidden>
      {checked && <Icon path={mdiCheck} size="14px" />}
    </span>
  );
}

export interface MenuItemProps {
  label: ReactNode;
  shortcut?: string;
  disabled?: boolean;
  checked?: boolean;
  onSelect?: () => void;
  /** A longer text for a tooltip (a cut-off path). */
  title?: string;
  labelClassName?: string;
}

export function MenuItem({ label, shortcut, disabled = false, checked, onSelect, title, labelClassName }: MenuItemProps) {
  const ctx = useMenuBar('MenuItem');
  const choose = () => {
    if (disabled) return;
    ctx.setOpen(null);
    onSelect?.();
  };
  const row = (
    <div
      role={checked === undefined ? 'menuitem' : 'menuitemcheckbox'}
      aria-checked={checked === undefined ? undefined : checked}
      aria-disabled={disabled || undefined}
      tabIndex={-1}
      className={joinClassNames(
        ROW_LOOK,
        disabled ? 'opacity-40 cursor-default' : 'cursor-pointer hover:bg-bg-button-hover focus:bg-bg-button-hover',
      )}
      onClick={choose}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          event.stopPropagation();
          choose();
        }
      }}
      onPointerEnter={(event) => {
        if (!disabled) event.currentTarget.focus({ preventScroll: true });
      }}
    >
      <CheckColumn checked={checked} />
      <span className={joinClassNames('flex-1 min-w-0', labelClassName)}>{label}</span>
      {shortcut && (
        <span className="ml-6 text-[11px] font-mono text-fg-secondary">{shortcutKeyLabels(shortcut).join(' ')}</span>
      )}
    </div>
  );
  return title ? (
    <Tooltip content={title} placement="right">
      {row}
    </Tooltip>
  ) : (
    row
  );
}

export function MenuSubmenu({
  label,
  children,
  disabled = false,
}: {
  label: ReactNode;
  children?: ReactNode;
  disabled?: boolean;
}) {
  useMenuBar('MenuSubmenu');
  const parent = useContext(MenuLevelContext);
  const [open, setOpen] = useState(false);
  const rowRef = useRef<HTMLDivElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const focusFirst = useRef(false);

  const cancelClose = () => {
    if (closeTimer.current !== null) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  const scheduleClose = () => {
    cancelClose();
    closeTimer.current = setTimeout(() => {
      closeTimer.current = null;
      setOpen(false);
    }, SUBMENU_CLOSE_DELAY_MS);
  };
  useEffect(() => cancelClose, []);
  useEffect(() => {
    if (!open) return;
    if (focusFirst.current) focusFirstItem(menuRef.current);
    focusFirst.current = false;
  }, [open]);

  const show = (byKeyboard: boolean) => {
    if (disabled) return;
    cancelClose();
    focusFirst.current = byKeyboard;
    setOpen(true);
  };
  const level = useMemo<MenuLevel>(
    () => ({
      top: parent?.top ?? '',
      isTop: false,
      closeLevel: () => {
        setOpen(false);
        rowRef.current?.focus();
      },
    }),
    [parent?.top],
  );

  return (
    <>
      <div
        ref={rowRef}
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-disabled={disabled || undefined}
        tabIndex={-1}
        className={joinClassNames(
          ROW_LOOK,
          disabled ? 'opacity-40 cursor-default' : 'cursor-pointer hover:bg-bg-button-hover focus:bg-bg-button-hover',
          open && 'bg-bg-button-hover',
        )}
        onPointerEnter={(event) => {
          if (disabled) return;
          event.currentTarget.focus({ preventScroll: true });
          show(false);
        }}
        onPointerLeave={() => {
          if (open) scheduleClose();
        }}
        onClick={() => show(false)}
        onKeyDown={(event) => {
          if (event.key === 'ArrowRight' || event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            event.stopPropagation();
            show(true);
          }
        }}
      >
        <CheckColumn />
        <span className="flex-1 min-w-0">{label}</span>
        <Icon path={mdiChevronRight} size="14px" className="ml-4" />
      </div>
      {open && (
        <MenuLevelContext.Provider value={level}>
          <Popup
            popupRef={menuRef}
            role="menu"
            aria-label={typeof label === 'string' ? label : undefined}
            tabIndex={-1}
            backdrop={false}
            className={POPUP_LOOK}
            place={(size, view) =>
              rowRef.current ? placeSubmenu(rectOf(rowRef.current), size, view) : { left: 0, top: 0 }
            }
            onClose={() => level.closeLevel()}
            onPointerEnter={cancelClose}
            onPointerLeave={scheduleClose}
            onKeyDown={(event) => {
              const menu = menuRef.current;
              // Keys from deeper submenus arrive here through the React tree: leave them alone.
              if (!menu || !menu.contains(event.target as Node)) return;
              event.stopPropagation();
              if (moveFocusInMenu(event, menu)) event.preventDefault();
              else if (event.key === 'ArrowLeft') {
                event.preventDefault();
                level.closeLevel();
              }
            }}
          >
            {children}
          </Popup>
        </MenuLevelContext.Provider>
      )}
    </>
  );
}

export function MenuSeparator() {
  return <div role="separator" className="h-px my-1 bg-border-subtle" />;
}
