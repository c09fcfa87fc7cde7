import { mdiClose } from '@mdi/js';
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { useEscapeLayer } from '../../frame/escapeLayers';
import { clampImportPanelWidth, readImportPanelWidth, writeImportPanelWidth } from '../importPanelModel';
import { useImportPanelStore } from '../importPanelStore';
import { clearImportPreview } from '../importPreview';
import { useImportFileState, type ImportPanelTab } from './importFileState';
import { ImportFileTab } from './ImportFileTab';
import { PartsCatalogTab } from './PartsCatalogTab';

/** The import panel: the online catalogue or a file of the user's, as a resizable side panel. */
export function ImportPartDialog() {
  const open = useImportPanelStore((s) => s.open);
  return open ? <ImportPanel /> : null;
}

function ImportPanel() {
  const { t } = useTranslation();
  const closePanel = useImportPanelStore((s) => s.closePanel);
  const tab = useImportFileState((s) => s.tab);
  const [width, setWidth] = useState(readImportPanelWidth);
  const panel = useRef<HTMLDivElement>(null);

  // The preview goes with the panel, and the focus goes back where it was.
  useEffect(() => {
    const focusBack = document.activeElement as HTMLElement | null;
    panel.current?.focus();
    return () => {
      clearImportPreview();
      focusBack?.focus?.();
    };
  }, []);

  useEscapeLayer(true, () => closePanel());

  const drag = useRef<{ x: number; width: number; userSelect: string } | null>(null);
  const onSeparatorDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { x: event.clientX, width, userSelect: document.body.style.userSelect };
    document.body.style.userSelect = 'none';
  };
  const onSeparatorMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (!start) return;
    setWidth(clampImportPanelWidth(start.width + (start.x - event.clientX)));
  };
  const onSeparatorUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (!start) return;
    drag.current = null;
    document.body.style.userSelect = start.userSelect;
    const final = clampImportPanelWidth(start.width + (start.x - event.clientX));
    setWidth(final);
    writeImportPanelWidth(final);
  };

  const tabs: { id: ImportPanelTab; label: string }[] = [
    { id: 'catalog', label: t('import.tabCatalog') },
    { id: 'file', label: t('import.tabFile') },
  ];

  // A zero-width place beside the view box: the panel lies over the viewport's right side, so the
  // viewport keeps its size and the preview stays in sight at its centre.
  return (
    <div className="relative h-full w-0 shrink-0">
      <div
        ref={panel}
        role="dialog"
        aria-modal={false}
        aria-label={t('import.title')}
        tabIndex={-1}
        data-testid="import.panel"
        className="absolute top-0 right-0 z-[21] flex h-full flex-col border-l border-border bg-bg-panel text-fg-primary outline-none"
        style={{ width }}
      >
        <div
          role="separator"
          aria-orientation="vertical"
          aria-label={t('import.resizeAria')}
          aria-valuenow={width}
          data-testid="import.resize"
          className="absolute top-0 bottom-0 -left-1 z-10 w-2 cursor-col-resize hover:bg-accent/30"
          onPointerDown={onSeparatorDown}
          onPointerMove={onSeparatorMove}
          onPointerUp={onSeparatorUp}
          onPointerCancel={onSeparatorUp}
        />
        <div className="flex items-center gap-2 border-b border-border px-3 py-2">
          <h2 className="min-w-0 flex-1 truncate text-[14px] font-bold">{t('import.title')}</h2>
          <IconButton aria-label={t('import.closeAria')} data-testid="import.close" onClick={closePanel}>
            <Icon path={mdiClose} size="16px" />
          </IconButton>
        </div>
        <div role="tablist" className="flex shrink-0 border-b border-border">
          {tabs.map(({ id, label }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              data-testid={`import.tab.${id}`}
              className={`flex-1 px-2 py-1.5 text-[13px] ${
                tab === id ? 'border-b-2 border-accent text-accent' : 'text-fg-secondary hover:bg-bg-hover'
              }`}
              onClick={() => useImportFileState.getState().patch({ tab: id })}
            >
              {label}
            </button>
          ))}
        </div>
        <div className="min-h-0 flex-1 overflow-auto">
          <div hidden={tab !== 'catalog'} className="h-full">
            <PartsCatalogTab active={tab === 'catalog'} />
          </div>
          {tab === 'file' && <ImportFileTab />}
        </div>
      </div>
    </div>
  );
}
