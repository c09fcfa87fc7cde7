import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { i18n } from '../../../i18n/index';
import { useEditorStore } from '../../../state/editorStore';
import { usePaintToolStore } from '../../../state/paintToolStore';
import { readPaintShelfImport, type LoadedShelf } from '../../paintShelfExchange';
import { usePaintModeStore, type PaintMode } from '../../paintStore';
import type { Paint } from '../../paints';
import { PaintEditorDialog } from './PaintEditorDialog';
import { DeletePaintQuestion, ImportShelfQuestion } from './PaintQuestions';
import { PaintShelfList } from './PaintShelfList';
import { PaintSwatches } from './PaintSwatches';
import { PaintToolBar } from './PaintToolBar';

export function PaintModeTabs() {
  const { t } = useTranslation();
  const mode = usePaintModeStore((s) => s.mode);
  const choose = (next: PaintMode) => {
    // Picking exists only among the swatches.
    if (next === 'shelf' && usePaintToolStore.getState().paintScope === 'pick')
      usePaintToolStore.getState().setPaintScope('face');
    usePaintModeStore.getState().setMode(next);
  };
  return (
    <div role="tablist" aria-label={t('paint.modeAria')} className="flex gap-1 px-2 pt-2">
      {(['shelf', 'swatch'] as const).map((m) => (
        <button
          key={m}
          type="button"
          role="tab"
          aria-selected={mode === m}
          className={`flex-1 h-7 rounded text-[13px] cursor-pointer ${mode === m ? 'bg-accent text-accent-fg' : 'bg-bg-button hover:bg-bg-button-hover'}`}
          onClick={() => choose(m)}
          data-testid={`paint.mode.${m}`}
        >
          {t(m === 'shelf' ? 'paint.modeShelf' : 'paint.modeSwatch')}
        </button>
      ))}
    </div>
  );
}

/** The left panel's paint tab: the shelf or the swatches, and the paint tool's modes. */
export function PaintPanel() {
  const mode = usePaintModeStore((s) => s.mode);
  const [editor, setEditor] = useState<{ paint: Paint | null } | null>(null);
  const [deleting, setDeleting] = useState<Paint | null>(null);
  const [importing, setImporting] = useState<LoadedShelf | null>(null);

  useEffect(() => {
    useEditorStore.getState().clearSelection();
    const show = () => {
      const tool = usePaintToolStore.getState().activeTool;
      const status =
        tool.kind === 'paint' ? tool.statusText : tool.kind === 'eraser' ? i18n.t('paint.eraser') : '';
      useEditorStore.getState().setPaintToolStatus(status);
    };
    show();
    const off = usePaintToolStore.subscribe((s) => s.activeTool, show);
    return () => {
      off();
      useEditorStore.getState().setPaintToolStatus('');
      usePaintToolStore.getState().clearActiveTool();
    };
  }, []);

  const startImport = async () => {
    const loaded = await readPaintShelfImport();
    if (loaded) setImporting(loaded);
  };

  return (
    <div className="flex flex-col h-full min-h-0 bg-bg-panel" data-testid="paint.panel">
      <div className="shrink-0 border-b border-border-subtle">
        <PaintModeTabs />
        <PaintToolBar mode={mode} onImport={() => void startImport()} />
      </div>
      <div className="flex-1 min-h-0 overflow-y-auto">
        {mode === 'shelf' ? (
          <PaintShelfList
            onAdd={() => setEditor({ paint: null })}
            onEdit={(paint) => setEditor({ paint })}
            onDelete={setDeleting}
          />
        ) : (
          <PaintSwatches />
        )}
      </div>
      <PaintEditorDialog
        open={editor !== null}
        editingPaint={editor?.paint}
        onClose={() => setEditor(null)}
      />
      {deleting && <DeletePaintQuestion paint={deleting} onClose={() => setDeleting(null)} />}
      {importing && <ImportShelfQuestion loaded={importing} onClose={() => setImporting(null)} />}
    </div>
  );
}
