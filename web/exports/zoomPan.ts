// Zoom and pan of a preview box: buttons, Ctrl/Cmd + wheel, and a drag with the primary button.
import { useEffect, useState, type PointerEvent as ReactPointerEvent } from 'react';

export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 4;
const ZOOM_STEP = 0.1;

export const stepZoom = (zoom: number, direction: 1 | -1): number =>
  Math.round(Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom + direction * ZOOM_STEP)) * 100) / 100;

/** Zoom and pan of one preview; mount it afresh (a React key) to start again at 1. */
export function useZoomPan() {
  const [zoom, setZoom] = useState(1);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const [drag, setDrag] = useState<{ x: number; y: number; px: number; py: number } | null>(null);
  const [frame, attachFrame] = useState<HTMLDivElement | null>(null);

  // A native listener: only a non-passive one may keep the page from zooming itself.
  useEffect(() => {
    if (!frame) return;
    const onWheel = (e: WheelEvent) => {
      if (!e.ctrlKey && !e.metaKey) return;
      e.preventDefault();
      setZoom((z) => stepZoom(z, e.deltaY < 0 ? 1 : -1));
    };
    frame.addEventListener('wheel', onWheel, { passive: false });
    return () => frame.removeEventListener('wheel', onWheel);
  }, [frame]);

  const handlers = {
    onPointerDown: (e: ReactPointerEvent<HTMLDivElement>) => {
      if (e.button !== 0) return;
      e.currentTarget.setPointerCapture(e.pointerId);
      setDrag({ x: e.clientX, y: e.clientY, px: pan.x, py: pan.y });
    },
    onPointerMove: (e: ReactPointerEvent<HTMLDivElement>) => {
      if (drag) setPan({ x: drag.px + e.clientX - drag.x, y: drag.py + e.clientY - drag.y });
    },
    onPointerUp: () => setDrag(null),
    onPointerCancel: () => setDrag(null),
  };

  return {
    zoom,
    pan,
    dragging: drag !== null,
    attachFrame,
    handlers,
    zoomIn: () => setZoom((z) => stepZoom(z, 1)),
    zoomOut: () => setZoom((z) => stepZoom(z, -1)),
    reset: () => {
      setZoom(1);
      setPan({ x: 0, y: 0 });
    },
  };
}
