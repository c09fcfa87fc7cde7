import { useState, type ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';
import { Popup } from './Popup';
import { placePopover } from './placement';
import { rectOf, type Box } from './popupPlacement';

export interface DropdownMenuItem<V> {
  value: V;
  label: ReactNode;
  disabled?: boolean;
}

export interface DropdownMenuProps<V> {
  items: readonly DropdownMenuItem<V>[];
  onSelect: (value: V) => void;
  /** Renders the opener; its first element is what the popup is placed under. */
  trigger: (open: () => void, isOpen: boolean) => ReactNode;
  minWidth?: number;
  maxHeight?: number;
}

export function DropdownMenu<V>({ items, onSelect, trigger, minWidth = 160, maxHeight = 320 }: DropdownMenuProps<V>) {
  const [anchor, setAnchor] = useState<Box | null>(null);
  const [wrapper, setWrapper] = useState<HTMLSpanElement | null>(null);
  const open = () => {
    const first = wrapper?.firstElementChild;
    if (first) setAnchor(rectOf(first));
  };
  const close = () => setAnchor(null);
  return (
    <>
      <span ref={setWrapper} className="contents">
        {trigger(open, anchor !== null)}
      </span>
      {anchor && (
        <Popup
          role="listbox"
          className="overflow-y-auto text-[13px]"
          style={{ minWidth, maxHeight }}
          anchorKey={anchor}
          place={(size, view) => placePopover(anchor, size, view)}
          onClose={close}
        >
          {items.map((item, index) => (
            <button
              key={index}
              type="button"
              role="option"
              aria-selected={false}
              disabled={item.disabled}
              className={joinClassNames(
                'block w-full px-3 py-1 text-left whitespace-nowrap outline-none',
                item.disabled
                  ? 'opacity-40 cursor-default'
                  : 'cursor-pointer hover:bg-bg-button-hover focus-visible:bg-bg-button-hover',
              )}
              onClick={() => {
                if (item.disabled) return;
                close();
                onSelect(item.value);
              }}
            >
              {item.label}
            </button>
          ))}
        </Popup>
      )}
    </>
  );
}
