import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useCaptureModeStore } from '../frame/captureModeStore';
import { Spinner } from '../frame/components/Spinner';
import { notify } from '../frame/dialogs/snackbar';
import { i18n } from '../i18n/index';
import { captureImage } from './captureImage';
import type { CaptureRect } from './captureGeometry';

const MIN_SIZE_PX = 8;
const FRAME_COLOR = '#0078d4';

interface Drag {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

const normalise = (d: Drag): CaptureRect => ({
  left: Math.min(d.x0, d.x1),
  top: Math.min(d.y0, d.y1),
  width: Math.abs(d.x1 - d.x0),
  height: Math.abs(d.y1 - d.y0),
});

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** Covers the view while the capture mode is on and lets the user drag the area to copy. */
export function CaptureOverlay() {
  const active = useCaptureModeStore((s) => s.active);
  if (!active) return null;
  return <ActiveCaptureOverlay />;
}

function ActiveCaptureOverlay() {
  const { t } = useTranslation();
  const [drag, setDrag] = useState<Drag | null>(null);
  const [capturing, setCapturing] = useState(false);
  const capturingNow = useRef(false);
  const box = useRef<HTMLDivElement>(null);

  // Escape ends the mode before anything else hears it; during a capture it is only swallowed.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopImmediatePropagation();
      e.preventDefault();
      if (!capturingNow.current) useCaptureModeStore.getState().end();
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      useCaptureModeStore.getState().end();
    };
  }, []);

  const local = (e: ReactPointerEvent) => {
    const r = box.current?.getBoundingClientRect();
    return { x: e.clientX - (r?.left ?? 0), y: e.clientY - (r?.top ?? 0) };
  };

  async function run(rect: CaptureRect): Promise<void> {
    capturingNow.current = true;
    setCapturing(true);
    try {
      // Two frames: the overlay's own look must not be what the view shows while rendering.
      await nextFrame();
      await nextFrame();
      await captureImage(rect);
      notify(i18n.t('toolbar.captureCopied'), { severity: 'success', duration: 3000 });
    } catch (error) {
      console.error('[CaptureOverlay] capture failed:', error);
      const reason = error instanceof Error ? error.message : String(error);
      notify(i18n.t('toolbar.captureFailedTpl', { reason }), { severity: 'error', duration: 6000 });
    } finally {
      capturingNow.current = false;
      setCapturing(false);
      setDrag(null);
      useCaptureModeStore.getState().end();
    }
  }

  const rect = drag ? normalise(drag) : null;
  return (
    <div
      ref={box}
      className="absolute inset-0 z-10 overflow-hidden select-none"
      style={{ cursor: capturing ? 'wait' : 'crosshair', touchAction: 'none' }}
      data-testid="capture-overlay"
      onPointerDown={(e) => {
        if (e.button !== 0 || capturingNow.current) return;
        e.currentTarget.setPointerCapture(e.pointerId);
        const p = local(e);
        setDrag({ x0: p.x, y0: p.y, x1: p.x, y1: p.y });
      }}
      onPointerMove={(e) => {
        if (!drag || capturingNow.current) return;
        const p = local(e);
        setDrag({ ...drag, x1: p.x, y1: p.y });
      }}
      onPointerUp={() => {
        if (!drag || capturingNow.current) return;
        const r = normalise(drag);
        if (r.width < MIN_SIZE_PX || r.height < MIN_SIZE_PX) {
          setDrag(null);
          return;
        }
        const origin = box.current?.getBoundingClientRect();
        void run({ ...r, left: r.left + (origin?.left ?? 0), top: r.top + (origin?.top ?? 0) });
      }}
    >
      {!rect && (
        <div className="absolute top-3 left-1/2 -translate-x-1/2 px-3 py-1 rounded bg-black/70 text-white text-[12px] pointer-events-none">
          {t('toolbar.captureHint')}
        </div>
      )}
      {rect && (
        <div
          className="absolute pointer-events-none"
          data-testid="capture-rect"
          style={{
            left: rect.left,
            top: rect.top,
            width: rect.width,
            height: rect.height,
            border: `1px solid ${FRAME_COLOR}`,
            boxShadow: '0 0 0 9999px rgba(0, 0, 0, 0.35)',
          }}
        />
      )}
      {capturing && (
        <div className="absolute inset-0 flex items-center justify-center pointer-events-none">
          <div className="flex items-center gap-2 px-3 py-2 rounded bg-black/70 text-white text-[12px]">
            <Spinner size={16} />
            {t('toolbar.captureProcessing')}
          </div>
        </div>
      )}
    </div>
  );
}
