import { mdiBrush, mdiCursorDefaultClick, mdiEraser, mdiEyedropper, mdiExport, mdiImport } from '@mdi/js';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Icon } from '../../../frame/components/Icon';
import { Tooltip } from '../../../frame/components/Tooltip';
import { notify } from '../../../frame/dialogs/snackbar';
import { usePaintToolStore, type PaintScope } from '../../../state/paintToolStore';
import type { PaintMode } from '../../paintStore';
import { exportPaintShelfToFile } from '../../paintShelfExchange';

function Tile({
  label,
  tip,
  active,
  onClick,
  children,
  testId,
  ariaLabel,
}: {
  label: string;
  tip: string;
  active?: boolean;
  onClick?: () => void;
  children: ReactNode;
  testId: string;
  ariaLabel?: string;
}) {
  return (
    <Tooltip content={tip} placement="bottom">
      <button
        type="button"
        aria-label={ariaLabel ?? label}
        aria-pressed={active}
        onClick={onClick}
        data-testid={testId}
        className={`flex flex-col items-center justify-center gap-0.5 min-w-12 h-12 px-0.5 rounded text-[11px] cursor-pointer ${active ? 'bg-selected-bg text-selected-fg ring-1 ring-accent' : 'hover:bg-bg-hover'}`}
      >
        {children}
        {/* Japanese labels would break between any two characters. */}
        <span className="leading-none whitespace-nowrap">{label}</span>
      </button>
    </Tooltip>
  );
}

const HATCH = 'repeating-linear-gradient(45deg, transparent 0 4px, var(--color-border) 4px 5px)';

export function PaintToolBar({ mode, onImport }: { mode: PaintMode; onImport: () => void }) {
  const { t } = useTranslation();
  const tool = usePaintToolStore((s) => s.activeTool);
  const scope = usePaintToolStore((s) => s.paintScope);
  const setScope = (next: PaintScope) => {
    usePaintToolStore.getState().setPaintScope(next);
    if (next === 'face') notify(t('paint.faceScopeNotice'), { severity: 'info', duration: 4000 });
  };
  const currentTip =
    tool.kind === 'paint'
      ? tool.statusText
      : tool.kind === 'eraser'
        ? t('paint.eraser')
        : t('paint.pickColorHint');

  return (
    <div className="flex items-end gap-1 px-2 py-1" data-testid="paint.toolbar">
      <Tile
        label={t('paint.currentColor')}
        ariaLabel={t('paint.currentColorAria')}
        tip={currentTip}
        testId="paint.current"
      >
        {tool.kind === 'paint' ? (
          <span
            className="w-6 h-6 rounded-sm border border-border"
            style={{ background: tool.color }}
            data-color={tool.color}
          />
        ) : tool.kind === 'eraser' ? (
          <Icon path={mdiEraser} size="22px" />
        ) : (
          <span className="w-6 h-6 rounded-sm border border-border" style={{ background: HATCH }} />
        )}
      </Tile>
      <Tile
        label={t('paint.scope.face')}
        tip={t('paint.scope.faceTip')}
        active={scope === 'face'}
        onClick={() => setScope('face')}
        testId="paint.scope.face"
      >
        <Icon path={mdiCursorDefaultClick} size="20px" />
      </Tile>
      <Tile
        label={t('paint.scope.whole')}
        tip={t('paint.scope.wholeTip')}
        active={scope === 'whole'}
        onClick={() => setScope('whole')}
        testId="paint.scope.whole"
      >
        <Icon path={mdiBrush} size="20px" />
      </Tile>
      <Tile
        label={t('paint.eraser')}
        ariaLabel={t('paint.eraserAria')}
        tip={t('paint.eraserTip')}
        active={scope === 'erase'}
        onClick={() => setScope('erase')}
        testId="paint.scope.erase"
      >
        <Icon path={mdiEraser} size="20px" />
      </Tile>
      {mode === 'swatch' && (
        <Tile
          label={t('paint.scope.pick')}
          tip={t('paint.scope.pickTip')}
          active={scope === 'pick'}
          onClick={() => setScope('pick')}
          testId="paint.scope.pick"
        >
          <Icon path={mdiEyedropper} size="20px" />
        </Tile>
      )}
      {mode === 'shelf' && (
        <span className="ml-auto flex gap-1">
          <Tile
            label={t('paint.exportShelf')}
            ariaLabel={t('paint.exportShelfAria')}
            tip={t('paint.exportShelfTip')}
            onClick={() => void exportPaintShelfToFile()}
            testId="paint.export"
          >
            <Icon path={mdiExport} size="20px" />
          </Tile>
          <Tile
            label={t('paint.importShelf')}
            ariaLabel={t('paint.importShelfAria')}
            tip={t('paint.importShelfTip')}
            onClick={onImport}
            testId="paint.import"
          >
            <Icon path={mdiImport} size="20px" />
          </Tile>
        </span>
      )}
    </div>
  );
}
