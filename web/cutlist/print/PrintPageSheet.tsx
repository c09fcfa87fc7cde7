import { useEffect, useRef, useState, type ReactNode } from 'react';
import type { PrintPageLayout, PrintSlot } from './printLayout';

const PT_TO_MM = 25.4 / 72;

/** One landscape page on screen, its frame, titles and slots where the document puts them. */
export function PrintPageSheet({
  page,
  renderSlot,
  label,
}: {
  page: PrintPageLayout;
  renderSlot: (slot: PrintSlot) => ReactNode;
  label: string;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [pxPerMm, setPxPerMm] = useState(0);
  useEffect(() => {
    const element = ref.current!;
    const measure = () => setPxPerMm(element.clientWidth / page.widthMm);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [page.widthMm]);
  const pct = (mm: number, of: number) => `${(mm / of) * 100}%`;
  const inset = page.frameInsetMm;
  const titleSize = Math.max(8, 10 * PT_TO_MM * pxPerMm);
  const titleTop = pct(page.titleBaselineMm, page.heightMm);
  const capSize = Math.max(8, 8 * PT_TO_MM * pxPerMm);
  return (
    <section
      ref={ref}
      className="relative w-full bg-white shadow-md"
      style={{ aspectRatio: `${page.widthMm} / ${page.heightMm}` }}
      aria-label={label}
      data-testid="print-page"
    >
      <div
        className="pointer-events-none absolute border border-[#bbbbbb]"
        style={{
          left: pct(inset, page.widthMm),
          top: pct(inset, page.heightMm),
          right: pct(inset, page.widthMm),
          bottom: pct(inset, page.heightMm),
        }}
      />
      <div
        className="pointer-events-none absolute flex -translate-y-full items-baseline justify-between font-medium whitespace-nowrap text-[#222222]"
        style={{ left: pct(page.titleLeftXMm, page.widthMm), right: pct(page.widthMm - page.titleRightXMm, page.widthMm), top: titleTop, fontSize: titleSize, lineHeight: 1 }}
      >
        <span className="truncate" data-testid="print-page-title">{page.titleLeft}</span>
        <span data-testid="print-page-number">{page.titleRight}</span>
      </div>
      {page.slots.map((slot) => (
        <div key={slot.source.viewKey}>
          <div
            className="absolute"
            style={{
              left: pct(slot.x, page.widthMm),
              top: pct(slot.y, page.heightMm),
              width: pct(slot.width, page.widthMm),
              height: pct(slot.height, page.heightMm),
            }}
          >
            {renderSlot(slot)}
          </div>
          {slot.showCaption && (
            <div
              className="pointer-events-none absolute -translate-x-1/2 -translate-y-full font-medium whitespace-nowrap text-[#444444]"
              style={{ left: pct(slot.captionX, page.widthMm), top: pct(slot.captionY, page.heightMm), fontSize: capSize, lineHeight: 1 }}
            >
              {slot.source.caption}
            </div>
          )}
        </div>
      ))}
    </section>
  );
}
