import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { NumberField } from '../../frame/components/NumberField';
import { useEscapeLayer } from '../../frame/escapeLayers';
import { CutListManager } from '../CutListManager';
import type { CutListBase } from '../CutListItems';
import { presetsForLanguage, useLengthPresetsStore } from '../lengthPresetsStore';

const MENU_WIDTH_PX = 220;
const ROW_PX = 32;

export interface BaseLengthMenuProps {
  open: boolean;
  position: { x: number; y: number };
  targetBase: CutListBase;
  onClose: () => void;
}

/** Where the menu goes: at the pointer, kept inside the window. */
export function placeBaseLengthMenu(
  position: { x: number; y: number },
  rows: number,
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const height = rows * ROW_PX;
  return {
    left: Math.max(0, Math.min(position.x, viewport.width - MENU_WIDTH_PX)),
    top: Math.max(0, Math.min(position.y, viewport.height - height)),
  };
}

/** Gives one stock piece of the sheet a length of its own, from the presets or typed. */
export function BaseLengthMenu({ open, position, targetBase, onClose }: BaseLengthMenuProps) {
  const { t, i18n } = useTranslation();
  const presets = presetsForLanguage(useLengthPresetsStore((s) => s.presets), i18n.language);
  const [customMm, setCustomMm] = useState<number | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const dialogOpen = customMm !== null;

  useEscapeLayer(open && !dialogOpen, onClose);
  useEscapeLayer(open && dialogOpen, () => {
    setCustomMm(null);
    onClose();
  });

  useEffect(() => {
    if (!open || dialogOpen) return undefined;
    const onPress = (event: PointerEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    window.addEventListener('pointerdown', onPress, true);
    return () => window.removeEventListener('pointerdown', onPress, true);
  }, [open, dialogOpen, onClose]);

  if (!open) return null;
  const setLength = (mm: number | null) => {
    CutListManager.getInstance().SetBaseCustomLength(targetBase, mm);
    onClose();
  };
  const place = placeBaseLengthMenu(position, presets.length + 3, { width: window.innerWidth, height: window.innerHeight });
  const row = 'flex h-8 w-full cursor-pointer items-center px-3 text-left text-[13px] hover:bg-bg-hover';

  return createPortal(
    <>
      <div
        ref={menuRef}
        role="menu"
        aria-label={t('cutlist.baseLengthMenu.title')}
        className="fixed z-50 rounded-md border border-border-input bg-bg-panel py-1 text-fg-primary shadow-lg"
        style={{ left: place.left, top: place.top, width: MENU_WIDTH_PX }}
        data-testid="base-length-menu"
      >
        <div className="flex h-8 items-center px-3 text-[12px] font-bold text-fg-secondary">
          {t('cutlist.baseLengthMenu.title')}
        </div>
        {presets.map((preset) => (
          <button key={preset.id} type="button" role="menuitem" className={row} onClick={() => setLength(preset.lengthMm)}>
            {`${preset.label} (${preset.lengthMm} mm)`}
          </button>
        ))}
        <div role="separator" className="my-1 border-t border-border" />
        <button
          type="button"
          role="menuitem"
          className={row}
          onClick={() => setCustomMm(targetBase.CustomBaseLengthMm ?? Math.round(targetBase.StandardBaseLength * 1000))}
        >
          {t('cutlist.baseLengthMenu.custom')}
        </button>
        <button type="button" role="menuitem" className={row} onClick={() => setLength(null)}>
          {t('cutlist.baseLengthMenu.reset')}
        </button>
      </div>
      {dialogOpen && (
        <div
          className="fixed inset-0 z-50 flex items-center justify-center bg-black/40"
          onPointerDown={(event) => {
            if (event.target === event.currentTarget) {
              setCustomMm(null);
              onClose();
            }
          }}
        >
          <div role="dialog" aria-modal="true" aria-label={t('cutlist.baseLengthMenu.customDialogTitle')} className="w-72 rounded-md bg-bg-panel p-4 shadow-xl">
            <h2 className="mb-3 text-[14px] font-bold">{t('cutlist.baseLengthMenu.customDialogTitle')}</h2>
            <label className="flex items-center justify-between gap-2 text-[13px]">
              {t('cutlist.baseLengthMenu.customDialogLabel')}
              <NumberField
                value={customMm / 1000}
                lengthMode
                min={0.001}
                step={0.001}
                integer={false}
                ariaLabel={t('cutlist.baseLengthMenu.customDialogLabel')}
                onChange={(metres) => setCustomMm(Math.round(metres * 1000))}
              />
            </label>
            <div className="mt-4 flex justify-end gap-2">
              <Button
                onClick={() => {
                  setCustomMm(null);
                  onClose();
                }}
              >
                {t('cutlist.baseLengthMenu.customDialogCancel')}
              </Button>
              <Button
                variant="primary"
                onClick={() => {
                  const mm = customMm;
                  setCustomMm(null);
                  if (mm > 0) setLength(mm);
                  else onClose();
                }}
              >
                {t('cutlist.baseLengthMenu.customDialogOk')}
              </Button>
            </div>
          </div>
        </div>
      )}
    </>,
    document.body,
  );
}
