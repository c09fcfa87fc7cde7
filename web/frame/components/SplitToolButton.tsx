import { mdiMenuDown } from '@mdi/js';
import { Fragment, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { shortcutKeyLabels } from '../../files/platform';
import { Icon } from './Icon';
import { joinClassNames } from './joinClassNames';
import { Popup } from './Popup';
import { placeBelow, rectOf } from './popupPlacement';
import { Tooltip } from './Tooltip';
import { useToolbarDensity } from './toolbarDensity';

export interface SplitToolItem {
  key: string;
  label: string;
  tooltip?: string;
  icon?: ReactNode;
  shortcut?: string;
  disabled?: boolean;
  onSelect: () => void;
}

export interface SplitToolButtonProps {
  items: readonly SplitToolItem[];
  defaultKey?: string;
  activeKey?: string | null;
  className?: string;
  disabled?: boolean;
}

/** The item the main part runs: the last one chosen while it exists, else the default or the first. */
export function currentSplitItem(
  items: readonly SplitToolItem[],
  chosenKey: string | null,
  defaultKey?: string,
): SplitToolItem | undefined {
  return (
    items.find((i) => i.key === chosenKey) ?? items.find((i) => i.key === defaultKey) ?? items[0]
  );
}

export function SplitToolButton({ items, defaultKey, activeKey, className, disabled = false }: SplitToolButtonProps) {
  const { t } = useTranslation();
  const density = useToolbarDensity();
  const [chosen, setChosen] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const frame = useRef<HTMLDivElement>(null);
  const arrow = useRef<HTMLButtonElement>(null);
  const current = currentSplitItem(items, chosen, defaultKey);
  if (!current) return null;
  const active = activeKey != null && activeKey === current.key;

  const run = (item: SplitToolItem) => {
    if (disabled || item.disabled) return;
    item.onSelect();
  };

  return (
    <div
      ref={frame}
      className={joinClassNames(
        'inline-flex items-stretch h-8 rounded border shrink-0',
        active ? 'bg-accent text-accent-fg border-accent' : 'border-border-input text-fg-primary',
        disabled && 'opacity-40',
        className,
      )}
      data-active={active || undefined}
    >
      <Tooltip content={current.tooltip ?? current.label} placement="bottom">
        <button
          type="button"
          disabled={disabled || current.disabled}
          aria-label={current.label}
          aria-pressed={active}
          className={joinClassNames(
            'inline-flex items-center gap-1.5 px-2 text-[12px] rounded-l outline-none focus-visible:ring-2 focus-visible:ring-accent',
            !disabled && !current.disabled && 'cursor-pointer',
            !active && 'enabled:hover:bg-bg-button-hover',
          )}
          onClick={() => run(current)}
        >
          {current.icon}
          {density === 'normal' && <span className="whitespace-nowrap">{current.label}</span>}
        </button>
      </Tooltip>
      <span className={joinClassNames('w-px my-1', active ? 'bg-accent-fg/40' : 'bg-border')} aria-hidden />
      <button
        ref={arrow}
        type="button"
        disabled={disabled}
        aria-label={t('common.openMenu')}
        aria-haspopup="menu"
        aria-expanded={open}
        className={joinClassNames(
          'inline-flex items-center px-0.5 rounded-r outline-none focus-visible:ring-2 focus-visible:ring-accent',
          !disabled && 'cursor-pointer',
          !active && 'enabled:hover:bg-bg-button-hover',
        )}
        onClick={() => setOpen((o) => !o)}
      >
        <Icon path={mdiMenuDown} size="16px" />
      </button>
      {open && (
        <Popup
          role="menu"
          aria-label={current.label}
          className="text-[12px] min-w-[12rem]"
          place={(size, view) =>
            frame.current ? placeBelow(rectOf(frame.current), size, view, 2) : { left: 0, top: 0 }
          }
          onClose={() => {
            setOpen(false);
            arrow.current?.focus();
          }}
        >
          {items.map((item) => (
            <Tooltip key={item.key} content={item.tooltip ?? item.label} placement="right">
              <button
                type="button"
                role="menuitem"
                disabled={item.disabled}
                className={joinClassNames(
                  'flex items-center gap-2 w-full px-3 py-1 text-left whitespace-nowrap outline-none',
                  item.key === current.key && 'font-semibold',
                  item.disabled ? 'opacity-40 cursor-default' : 'cursor-pointer hover:bg-bg-button-hover focus-visible:bg-bg-button-hover',
                )}
                data-item={item.key}
                onClick={() => {
                  if (item.disabled) return;
                  setOpen(false);
                  setChosen(item.key);
                  item.onSelect();
                }}
              >
                {item.icon}
                <span className="flex-1">{item.label}</span>
                {item.shortcut && (
                  <kbd className="ml-4 px-1 rounded border border-border text-[11px] font-mono text-fg-secondary">
                    {shortcutKeyLabels(item.shortcut).map((part, i) => (
                      <Fragment key={i}>
                        {i > 0 && <span className="text-[9px] mx-0.5">+</span>}
                        {part}
                      </Fragment>
                    ))}
                  </kbd>
                )}
              </button>
            </Tooltip>
          ))}
        </Popup>
      )}
    </div>
  );
}
