import { useEffect, useImperativeHandle, useRef, type Ref } from 'react';
import type { Vector3 } from 'three';
import type { PrintViewImage } from './printRenderer';
import { joinClassNames } from '../../frame/components/joinClassNames';
import type { PrintSource } from './printSources';
import { PrintViewController } from './printViewController';

export interface PrintViewBoxHandle {
  reset(): void;
  getDataUrl(): string;
  getHighResDataUrl(width?: number, height?: number): string;
  /** The view rendered off screen as a bitmap (no PNG made), for the pages to draw; null when that failed. */
  getHighResImage(width?: number, height?: number): Promise<PrintViewImage | null>;
  getZoom(): number;
  setZoom(zoom: number): void;
  getTarget(): Vector3;
  setTarget(target: Vector3): void;
}

export interface PrintViewBoxProps {
  source: PrintSource;
  caption: string;
  active: boolean;
  onActivate: () => void;
  onZoomChange?: (zoom: number) => void;
  onTargetChange?: (target: Vector3) => void;
  ref?: Ref<PrintViewBoxHandle>;
}

/** One view of a print page: pan and zoom it before export. */
export function PrintViewBox({ source, caption, active, onActivate, onZoomChange, onTargetChange, ref }: PrintViewBoxProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const controllerRef = useRef<PrintViewController | null>(null);
  const events = useRef({ onZoomChange, onTargetChange });
  useEffect(() => {
    events.current = { onZoomChange, onTargetChange };
  });

  useEffect(() => {
    const canvas = canvasRef.current!;
    const fit = () => {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(0, Math.round(canvas.clientWidth * ratio));
      const height = Math.max(0, Math.round(canvas.clientHeight * ratio));
      if (width === canvas.width && height === canvas.height) return false;
      canvas.width = width;
      canvas.height = height;
      return true;
    };
    fit();
    const controller = new PrintViewController(source, canvas, {
      onZoomChange: (zoom) => events.current.onZoomChange?.(zoom),
      onTargetChange: (target) => events.current.onTargetChange?.(target),
    });
    controllerRef.current = controller;
    const observer = new ResizeObserver(() => {
      if (fit()) controller.resized();
    });
    observer.observe(canvas);
    return () => {
      observer.disconnect();
      controller.dispose();
      controllerRef.current = null;
    };
    // A new source is a new box (the owners key boxes by view); its camera is built once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useImperativeHandle(
    ref,
    () => ({
      reset: () => controllerRef.current?.reset(),
      getDataUrl: () => controllerRef.current?.getDataUrl() ?? '',
      getHighResDataUrl: (width, height) => controllerRef.current?.getHighResDataUrl(width, height) ?? '',
      getHighResImage: async (width, height) => (await controllerRef.current?.getHighResImage(width, height)) ?? null,
      getZoom: () => controllerRef.current?.getZoom() ?? 1,
      setZoom: (zoom) => controllerRef.current?.setZoom(zoom),
      getTarget: () => controllerRef.current!.getTarget(),
      setTarget: (target) => controllerRef.current?.setTarget(target),
    }),
    [],
  );

  return (
    <div
      className={joinClassNames(
        'relative h-full w-full overflow-hidden bg-white',
        active ? 'outline-2 outline-accent' : 'outline-1 outline-neutral-300',
      )}
      style={{ outlineStyle: 'solid' }}
      data-testid="print-view-box"
      data-view-key={source.viewKey}
      data-active={active || undefined}
      onPointerDown={onActivate}
    >
      <canvas ref={canvasRef} className="absolute inset-0 block h-full w-full touch-none" aria-label={caption} role="img" />
      <span
        className="pointer-events-none absolute right-1 bottom-1 rounded-sm bg-white/80 px-1 text-[11px] leading-tight text-[#444]"
        aria-hidden
      >
        {caption}
      </span>
    </div>
  );
}
