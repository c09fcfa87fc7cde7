import { useEffect, useRef, type ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';
import { Popup } from './Popup';
import { placeAtPoint } from './popupPlacement';

export type ContextMenuEntry =
  | { label: ReactNode; onSelect: () => void; disabled?: boolean; danger?: boolean; separator?: false }
  | { separator: true };

export interface ContextMenuProps {
  x: number;
  y: number;
  items: readonly ContextMenuEntry[];
  onClose: () => void;
  minWidth?: number;
}

export function ContextMenu({ x, y, items, onClose, minWidth = 180 }: ContextMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    menu.current?.querySelector<HTMLElement>('[role=menuitem]:not([aria-disabled=true])')?.focus();
  }, []);
  return (
    <Popup
      popupRef={menu}
      role="menu"
      tabIndex={-1}
      className="text-[13px] outline-none"
      style={{ minWidth }}
      anchorKey={`${x},${y}`}
      place={(size, view) => placeAtPoint(x, y, size, view)}
      onClose={onClose}
      onKeyDown={(event) => {
        if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
        const rows = Array.from(
          menu.current?.querySelectorAll<HTMLElement>('[role=menuitem]:not([aria-disabled=true])') ?? [],
        );
        if (rows.length === 0) return;
        event.preventDefault();
        const index = rows.indexOf(document.activeElement as HTMLElement);
        const step = event.key === 'ArrowDown' ? 1 : -1;
        rows[(index + step + rows.length) % rows.length].focus();
      }}
    >
      {items.map((item, index) =>
        item.separator ? (
          <div key={index} role="separator" className="h-px my-1 bg-border-subtle" />
        ) : (
          <div
            key={index}
            role="menuitem"
            tabIndex={-1}
            aria-disabled={item.disabled || undefined}
            className={joinClassNames(
              'px-3 py-1 whitespace-nowrap outline-none select-none',
              item.disabled
                ? 'opacity-40 cursor-default'
                : 'cursor-pointer hover:bg-bg-button-hover focus:bg-bg-button-hover',
            )}
            style={item.danger ? { color: '#d14040' } : undefined}
            onClick={() => {
              if (item.disabled) return;
              onClose();
              item.onSelect();
            }}
            onKeyDown={(event) => {
              if (event.key !== 'Enter' && event.key !== ' ') return;
              event.preventDefault();
              if (item.disabled) return;
              onClose();
              item.onSelect();
            }}
          >
            {item.label}
          </div>
        ),
      )}
    </Popup>
  );
}
