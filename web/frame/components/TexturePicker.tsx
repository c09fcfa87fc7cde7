import { mdiMenuDown } from '@mdi/js';
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { TEXTURE_KIND_NAMES } from '../../geometry/textures';
import { useEscapeLayer } from '../escapeLayers';
import { Icon } from './Icon';
import { joinClassNames } from './joinClassNames';
import { boxFromRect, placePopover } from './placement';
import { TextureSwatch } from './TextureSwatch';

export interface TexturePickerProps {
  value: number;
  onChange: (textureId: number) => void;
  ariaLabel: string;
  disabled?: boolean;
  className?: string;
}

export const TEXTURE_IDS: readonly number[] = [0, 1, 2, 3, 4, 5, 6, 7];
const HIDDEN: CSSProperties = { left: -10000, top: -10000, visibility: 'hidden' };

export function useTextureName(): (id: number) => string {
  const { t } = useTranslation();
  return (id) => {
    const name = TEXTURE_KIND_NAMES[id];
    return name ? t(`panel.property.textureName.${name}`) : String(id);
  };
}

function TextureList({
  anchor,
  value,
  onChoose,
  onClose,
  ariaLabel,
}: {
  anchor: HTMLElement;
  value: number;
  onChoose: (id: number) => void;
  onClose: () => void;
  ariaLabel: string;
}) {
  const nameOf = useTextureName();
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<CSSProperties | null>(null);
  useEscapeLayer(true, onClose);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const rect = anchor.getBoundingClientRect();
    el.style.minWidth = `${rect.width}px`;
    const view = { width: window.innerWidth, height: window.innerHeight };
    setPlace(placePopover(boxFromRect(rect), { width: el.offsetWidth, height: el.offsetHeight }, view));
  }, [anchor]);

  // Focus only once placed: a hidden element takes no focus.
  const placed = place !== null;
  useEffect(() => {
    if (placed) ref.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.focus({ preventScroll: true });
  }, [placed]);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && (ref.current?.contains(target) || anchor.contains(target))) return;
      onClose();
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, [anchor, onClose]);

  const onKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const options = [...(ref.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? [])];
    const at = options.indexOf(document.activeElement as HTMLElement);
    const move = event.key === 'ArrowDown' ? 1 : event.key === 'ArrowUp' ? -1 : 0;
    if (move) {
      event.preventDefault();
      options[(at + move + options.length) % options.length]?.focus();
    } else if ((event.key === 'Enter' || event.key === ' ') && at >= 0) {
      event.preventDefault();
      onChoose(TEXTURE_IDS[at]);
    }
  };

  return createPortal(
    <div
      ref={ref}
      role="listbox"
      aria-label={ariaLabel}
      className="fixed max-h-[16rem] overflow-auto py-1 rounded border border-border bg-bg-panel text-fg-primary shadow-lg"
      style={{ zIndex: 2000, ...(place ?? HIDDEN) }}
      onKeyDown={onKey}
      data-testid="texture-picker-list"
    >
      {TEXTURE_IDS.map((id) => (
        <div
          key={id}
          role="option"
          tabIndex={-1}
          aria-selected={id === value}
          className={joinClassNames(
            'flex items-center gap-2 px-2 py-1 text-[12px] cursor-pointer outline-none hover:bg-bg-hover focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent',
          )}
          style={id === value ? { background: 'color-mix(in srgb, var(--color-accent) 15%, transparent)' } : undefined}
          onClick={() => onChoose(id)}
        >
          <TextureSwatch textureId={id} />
          <span className="whitespace-nowrap">{nameOf(id)}</span>
        </div>
      ))}
    </div>,
    document.body,
  );
}

/** A button showing the current texture; it opens the list of the eight textures. */
export function TexturePicker({ value, onChange, ariaLabel, disabled = false, className }: TexturePickerProps) {
  const nameOf = useTextureName();
  const [openAt, setAnchor] = useState<HTMLElement | null>(null);
  const anchor = disabled ? null : openAt;
  const buttonRef = useRef<HTMLButtonElement>(null);

  const close = () => {
    setAnchor(null);
    buttonRef.current?.focus({ preventScroll: true });
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        aria-label={`${ariaLabel}: ${nameOf(value)}`}
        aria-haspopup="listbox"
        aria-expanded={anchor !== null}
        disabled={disabled}
        className={joinClassNames(
          'flex items-center gap-1.5 w-full h-[1.5rem] px-1.5 rounded-sm border border-border-input bg-bg-input text-[12px] text-fg-primary outline-none',
          'focus-visible:ring-2 focus-visible:ring-accent',
          disabled ? 'opacity-60 cursor-default' : 'cursor-pointer enabled:hover:bg-bg-hover',
          className,
        )}
        onClick={(event) => {
          const button = event.currentTarget;
          setAnchor((a) => (a ? null : button));
        }}
      >
        <TextureSwatch textureId={value} className="w-[1rem] h-[1rem]" />
        <span className="flex-1 min-w-0 text-left truncate">{nameOf(value)}</span>
        <Icon path={mdiMenuDown} size="14px" />
      </button>
      {anchor && (
        <TextureList
          anchor={anchor}
          value={value}
          ariaLabel={ariaLabel}
          onClose={close}
          onChoose={(id) => {
            if (id !== value) onChange(id);
            close();
          }}
        />
      )}
    </>
  );
}
