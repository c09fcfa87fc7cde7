import { useEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CutListSummaryPanel } from '../cutlist/ui/CutListSummaryPanel';
import { PropertyPanel } from '../panels/PropertyPanel';
import { SnapAlbumPanel } from '../panels/SnapAlbumPanel';
import { useAppModeStore } from '../state/appModeStore';
import { Tooltip } from './components/Tooltip';
import { clampSidePanelWidth, readSidePanelWidth, writeSidePanelWidth } from './panelLayoutStore';

const HOVER_ACTIVATE_MS = 500;

function SectionHeader({ children }: { children: ReactNode }) {
  return (
    <div className="px-3 py-1.5 text-[12px] font-semibold tracking-widest text-fg-heading border-t border-border shrink-0">
      {children}
    </div>
  );
}

/** The resizable column at the right edge; its sections hold the panels that fill them. */
export function RightPanel() {
  const { t } = useTranslation();
  const appMode = useAppModeStore((s) => s.appMode);
  const [width, setWidth] = useState(readSidePanelWidth);
  const [active, setActive] = useState(false);
  const drag = useRef<{ startX: number; startWidth: number } | null>(null);
  const hoverTimer = useRef<number | null>(null);

  const cancelHover = () => {
    if (hoverTimer.current !== null) window.clearTimeout(hoverTimer.current);
    hoverTimer.current = null;
  };

  useEffect(() => {
    const onMove = (event: MouseEvent) => {
      const d = drag.current;
      if (!d) return;
      const next = clampSidePanelWidth(d.startWidth + (d.startX - event.clientX));
      setWidth(next);
      writeSidePanelWidth(next);
    };
    const onUp = () => {
      if (!drag.current) return;
      drag.current = null;
      setActive(false);
      document.body.classList.remove('resizing-side-panel');
    };
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    return () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
      cancelHover();
      document.body.classList.remove('resizing-side-panel');
    };
  }, []);

  return (
    <aside
      className="relative flex flex-col shrink-0 h-full bg-bg-panel border-l border-border min-h-0"
      style={{ width }}
      data-testid="right-panel"
    >
      <Tooltip content={t('panel.side.resizeTip')} placement="left">
        <div
          className="absolute top-0 left-0 h-full z-10 cursor-col-resize"
          style={{
            width: '0.375rem',
            background: active ? 'var(--color-accent)' : 'transparent',
            opacity: active ? 0.5 : 1,
          }}
          data-testid="right-panel-resize"
          onMouseEnter={() => {
            cancelHover();
            hoverTimer.current = window.setTimeout(() => setActive(true), HOVER_ACTIVATE_MS);
          }}
          onMouseLeave={() => {
            cancelHover();
            if (!drag.current) setActive(false);
          }}
          onMouseDown={(event) => {
            event.preventDefault();
            cancelHover();
            drag.current = { startX: event.clientX, startWidth: width };
            setActive(true);
            document.body.classList.add('resizing-side-panel');
          }}
        />
      </Tooltip>
      {appMode === 'cutlist' ? (
        <>
          <SectionHeader>{t('panel.side.headerSummary')}</SectionHeader>
          <div className="flex-1 min-h-0 overflow-auto" data-slot="cutlist-summary">
            <CutListSummaryPanel />
          </div>
        </>
      ) : (
        <>
          <SectionHeader>{t('panel.side.headerProperties')}</SectionHeader>
          <div
            className="min-h-0 max-h-[50%] overflow-auto"
            style={{ scrollbarGutter: 'stable' }}
            data-slot="properties"
          >
            <PropertyPanel />
          </div>
          <SectionHeader>{t('panel.side.headerSnapAlbum')}</SectionHeader>
          <div className="flex-1 min-h-0 overflow-auto" data-slot="snap-album">
            <SnapAlbumPanel />
          </div>
        </>
      )}
    </aside>
  );
}
