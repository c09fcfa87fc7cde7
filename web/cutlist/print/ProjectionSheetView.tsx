import { useImperativeHandle, useRef, useState, type Ref } from 'react';
import type { Vector3 } from 'three';
import type { PrintViewsHandle } from './printExport';
import type { PrintPageLayout } from './printLayout';
import { PrintPageSheet } from './PrintPageSheet';
import { sourceIdentity } from './printSources';
import { boxRenders, renderBoxes } from './printViewsHandle';
import { PrintViewBox, type PrintViewBoxHandle } from './PrintViewBox';

const LINKED_ZOOM = ['projection:top', 'projection:front', 'projection:side'];
// Top and front share x; front and side share y.
const LINKED_AXES: Record<string, { viewKey: string; axis: 'x' | 'y' }[]> = {
  'projection:top': [{ viewKey: 'projection:front', axis: 'x' }],
  'projection:front': [
    { viewKey: 'projection:top', axis: 'x' },
    { viewKey: 'projection:side', axis: 'y' },
  ],
  'projection:side': [{ viewKey: 'projection:front', axis: 'y' }],
};

/** Top, front and right views with a third view, on one page: the three share zoom and axes. */
export function ProjectionSheetView({ page, ref }: { page: PrintPageLayout; ref?: Ref<PrintViewsHandle> }) {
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

  const zoomChanged = (from: string, zoom: number) => {
    if (!LINKED_ZOOM.includes(from)) return;
    for (const viewKey of LINKED_ZOOM) if (viewKey !== from) boxes.current.get(viewKey)?.setZoom(zoom);
  };
  const targetChanged = (from: string, target: Vector3) => {
    for (const { viewKey, axis } of LINKED_AXES[from] ?? []) {
      const box = boxes.current.get(viewKey);
      if (!box) continue;
      const other = box.getTarget();
      if (other[axis] === target[axis]) continue;
      other[axis] = target[axis];
      box.setTarget(other);
    }
  };

  return (
    <PrintPageSheet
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
          onZoomChange={(zoom) => zoomChanged(slot.source.viewKey, zoom)}
          onTargetChange={(target) => targetChanged(slot.source.viewKey, target)}
        />
      )}
    />
  );
}
