import { useEffect, useRef, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { useCutListSettingsStore } from '../cutListSettingsStore';

const RESIZING_CLASS = 'resizing-side-panel';

/** The bar between the 3D pane and the sheet; dragging it sets the pane's width. */
export function CutListPaneSplitter({ containerRef }: { containerRef: RefObject<HTMLElement | null> }) {
  const { t } = useTranslation();
  const [active, setActive] = useState(false);
  const end = useRef<(() => void) | null>(null);

  useEffect(() => () => end.current?.(), []);

  const start = (event: React.PointerEvent<HTMLDivElement>) => {
    if (event.pointerType === 'mouse' ? event.button !== 0 : !event.isPrimary) return;
    event.preventDefault();
    const handle = event.currentTarget;
    const pointerId = event.pointerId;
    handle.setPointerCapture?.(pointerId);
    document.body.classList.add(RESIZING_CLASS);
    document.body.style.cursor = 'col-resize';
    setActive(true);
    const move = (e: PointerEvent) => {
      if (e.pointerId !== pointerId) return;
      const left = containerRef.current?.getBoundingClientRect().left ?? 0;
      useCutListSettingsStore.getState().setPaneWidthPx(e.clientX - left);
    };
    const touches = (e: TouchEvent) => {
      if (e.touches.length > 1) finish();
    };
    // A resize ends however the press ends, so the page never stays in the resizing state.
    const finish = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', finish);
      window.removeEventListener('pointercancel', finish);
      window.removeEventListener('blur', finish);
      window.removeEventListener('touchstart', touches);
      handle.removeEventListener('lostpointercapture', finish);
      document.body.classList.remove(RESIZING_CLASS);
      document.body.style.cursor = '';
      setActive(false);
      end.current = null;
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', finish);
    window.addEventListener('pointercancel', finish);
    window.addEventListener('blur', finish);
    window.addEventListener('touchstart', touches);
    handle.addEventListener('lostpointercapture', finish);
    end.current = finish;
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={t('dialog.paneSplitterAria')}
      className={`w-1 shrink-0 cursor-col-resize touch-none ${active ? 'bg-accent' : 'bg-border hover:bg-accent'}`}
      onPointerDown={start}
      data-testid="cutlist-pane-splitter"
    />
  );
}
