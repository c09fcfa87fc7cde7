import { mdiMagnifyMinusOutline, mdiMagnifyPlusOutline } from '@mdi/js';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Icon } from '../../frame/components/Icon';
import { Tooltip } from '../../frame/components/Tooltip';
import { pushEscapeLayer } from '../../frame/escapeLayers';
import { FontManager } from '../../geometry/drawing/FontManager';
import { useAppModeStore } from '../../state/appModeStore';
import { useEditorStore } from '../../state/editorStore';
import { useObjectStore } from '../../state/objectStore';
import { CutListManager } from '../CutListManager';
import type { CutListBase } from '../CutListItems';
import { BaseLengthMenu } from './BaseLengthMenu';

const ZOOM_STEP = 1.2;

interface MenuState {
  position: { x: number; y: number };
  base: CutListBase;
}

/** The cut-list mode's sheet: the manager draws into this element while it is shown. */
export function CutListSheetView() {
  const { t } = useTranslation();
  const hostRef = useRef<HTMLDivElement>(null);
  const [loading, setLoading] = useState(true);
  const [menu, setMenu] = useState<MenuState | null>(null);

  useEffect(() => {
    const element = hostRef.current;
    if (!element) return;
    const manager = CutListManager.getInstance();
    manager.SetContainer(element);
    const session = manager.openSheetSession();
    let alive = true;
    setLoading(true);
    const build = () => {
      if (!alive) return;
      session.build(useObjectStore.getState().objects);
      manager.SyncSelectionFromIds(useEditorStore.getState().selectedObjectIds);
      setLoading(false);
    };
    FontManager.getInstance()
      .Load()
      .catch((error: unknown) => console.warn('[CutListSheetView] label fonts failed to load:', error))
      .then(build);

    const observer = new ResizeObserver(() => manager.Resize(element.clientWidth, element.clientHeight));
    observer.observe(element);
    const offSelection = useEditorStore.subscribe((s, prev) => {
      if (s.selectedObjectIds !== prev.selectedObjectIds) manager.SyncSelectionFromIds(s.selectedObjectIds);
    });
    // Escape cancels a drag, otherwise brings the design back; a field, menu or dialog takes it first.
    const offEscape = pushEscapeLayer(
      () => {
        if (manager.IsDragging) manager.CancelDrag();
        else useAppModeStore.getState().setAppMode('design');
      },
      { base: true },
    );
    return () => {
      alive = false;
      offEscape();
      offSelection();
      observer.disconnect();
      session.close();
      manager.ReleaseContainer();
    };
  }, []);

  const onContextMenu = (event: React.MouseEvent) => {
    event.preventDefault();
    const base = CutListManager.getInstance().PickBaseAtClient(event.clientX, event.clientY);
    setMenu(base ? { position: { x: event.clientX, y: event.clientY }, base } : null);
  };

  const zoom = (factor: number) => CutListManager.getInstance().ZoomBy(factor);

  return (
    <div className="relative h-full w-full" data-testid="cutlist-sheet-view" onContextMenu={onContextMenu}>
      <div ref={hostRef} className="absolute inset-0" data-testid="cutlist-sheet-canvas" />
      {loading && (
        <div className="absolute inset-0 flex items-center justify-center bg-white text-[14px] text-neutral-600">
          {t('cutlist.viewLoading')}
        </div>
      )}
      <div className="absolute top-2 right-2 flex flex-col gap-2">
        {(
          [
            ['cutlist.viewZoomIn', mdiMagnifyPlusOutline, ZOOM_STEP],
            ['cutlist.viewZoomOut', mdiMagnifyMinusOutline, 1 / ZOOM_STEP],
          ] as const
        ).map(([key, icon, factor]) => (
          <Tooltip key={key} content={t(key)} placement="left">
            <button
              type="button"
              aria-label={t(key)}
              className="flex h-9 w-9 cursor-pointer items-center justify-center rounded-full border border-border-input bg-bg-panel text-fg-primary shadow hover:bg-bg-hover"
              onClick={() => zoom(factor)}
            >
              <Icon path={icon} size="20px" />
            </button>
          </Tooltip>
        ))}
      </div>
      {menu && (
        <BaseLengthMenu open position={menu.position} targetBase={menu.base} onClose={() => setMenu(null)} />
      )}
    </div>
  );
}
