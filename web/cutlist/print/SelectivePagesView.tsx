import { useImperativeHandle, useRef, useState, type Ref } from 'react';
import type { PrintViewsHandle } from './printExport';
import type { PrintPageLayout } from './printLayout';
import { PrintPageSheet } from './PrintPageSheet';
import { sourceIdentity } from './printSources';
import { boxRenders, renderBoxes } from './printViewsHandle';
import { PrintViewBox, type PrintViewBoxHandle } from './PrintViewBox';

/** The chosen views, one or four to a page. */
export function SelectivePagesView({ pages, ref }: { pages: readonly PrintPageLayout[]; ref?: Ref<PrintViewsHandle> }) {
  const boxes = useRef(new Map<string, PrintViewBoxHandle>());
  const [active, setActive] = useState<string | null>(null);

  useImperativeHandle(
    ref,
    () => ({
      resetAll: () => boxes.current.forEach((box) => box.reset()),
      getDataUrls: (sizes) => renderBoxes(boxes.current, sizes),
      viewRenders: (sizes) => boxRenders(boxes.current, sizes),
    }),
    [],
  );

  return (
    <div className="flex w-full flex-col gap-6">
      {pages.map((page) => (
        <PrintPageSheet
          key={page.titleRight}
          page={page}
          label={page.titleRight}
          renderSlot={(slot) => (
            <PrintViewBox
              key={sourceIdentity(slot.source)}
              ref={(box) => {
                if (box) boxes.current.set(slot.source.viewKey, box);
                else boxes.current.delete(slot.source.viewKey);
              }}
              source={slot.source}
              caption={slot.source.caption}
              active={active === slot.source.viewKey}
              onActivate={() => setActive(slot.source.viewKey)}
            />
          )}
        />
      ))}
    </div>
  );
}
