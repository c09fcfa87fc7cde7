import { mdiDeleteOutline, mdiPencilOutline, mdiPlus } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { Button, IconButton } from '../../../frame/components/Button';
import { contrastTextColor } from '../../../frame/components/colors';
import { Icon } from '../../../frame/components/Icon';
import { Tooltip } from '../../../frame/components/Tooltip';
import { useSettingsStore } from '../../../state/settingsStore';
import { paintFinishLabel, paintSpecSummary } from '../../paintForm';
import { usePaintStore } from '../../paintStore';
import type { Paint } from '../../paints';
import { rgbToHex } from '../colorText';
import { pickPaint } from './paintPicking';

/**
 * The lid is drawn over the body so its front edge shows, and shaded against the paint, so a white
 * or a black tin still reads as a tin on a panel of the same colour.
 */
function PaintTin({ color }: { color: string }) {
  const light = contrastTextColor(color) === '#000';
  return (
    <svg width={36} height={36} viewBox="0 0 36 36" aria-hidden className="shrink-0">
      <path d="M6 9 V28 A12 4 0 0 0 30 28 V9" fill={color} stroke="currentColor" strokeOpacity={0.55} />
      <ellipse cx={18} cy={9} rx={12} ry={4} fill={color} stroke="currentColor" strokeOpacity={0.55} />
      <ellipse
        cx={18}
        cy={9}
        rx={12}
        ry={4}
        fill={light ? 'black' : 'white'}
        fillOpacity={light ? 0.14 : 0.25}
      />
    </svg>
  );
}

export interface ShelfPaintRowProps {
  paint: Paint;
  onEdit: (paint: Paint) => void;
  onDelete: (paint: Paint) => void;
}

export function ShelfPaintRow({ paint, onEdit, onDelete }: ShelfPaintRowProps) {
  const { t } = useTranslation();
  const finish = paintFinishLabel(paint.finish, t);
  return (
    <div
      role="button"
      tabIndex={0}
      className="group flex items-center gap-2 px-2 py-1 rounded cursor-pointer hover:bg-bg-hover outline-none focus-visible:ring-2 focus-visible:ring-accent"
      onClick={() => pickPaint(paint)}
      onKeyDown={(event) => {
        if (event.target !== event.currentTarget) return;
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          pickPaint(paint);
        }
      }}
      data-testid="paint.shelfRow"
      data-paint-id={paint.id}
    >
      <PaintTin color={rgbToHex(paint.color)} />
      <div className="flex-1 min-w-0">
        <div className="truncate text-[13px]">{paint.name}</div>
        <div className="truncate text-[11px] text-fg-secondary">
          {paint.maker ? `${paint.maker} / ${finish}` : finish}
        </div>
        {paint.specs.length > 0 && (
          <div className="truncate text-[11px] text-fg-muted">{paintSpecSummary(paint.specs)}</div>
        )}
      </div>
      <span className="invisible group-hover:visible group-focus-within:visible flex gap-0.5">
        <Tooltip content={t('paint.editPaintTip')}>
          <IconButton
            aria-label={t('paint.editPaintAriaTpl', { name: paint.name })}
            onClick={(event) => {
              event.stopPropagation();
              onEdit(paint);
            }}
            data-testid="paint.edit"
          >
            <Icon path={mdiPencilOutline} size="16px" />
          </IconButton>
        </Tooltip>
        <Tooltip content={t('paint.deletePaintTip')}>
          <IconButton
            aria-label={t('paint.deletePaintAriaTpl', { name: paint.name })}
            onClick={(event) => {
              event.stopPropagation();
              onDelete(paint);
            }}
            data-testid="paint.delete"
          >
            <Icon path={mdiDeleteOutline} size="16px" />
          </IconButton>
        </Tooltip>
      </span>
    </div>
  );
}

export function PaintShelfList({
  onAdd,
  onEdit,
  onDelete,
}: { onAdd: () => void } & Omit<ShelfPaintRowProps, 'paint'>) {
  const { t } = useTranslation();
  const paints = usePaintStore((s) => s.shelf.paints);
  // Capacities and prices follow the unit settings.
  useSettingsStore((s) => s.volumeUnit);
  return (
    <div className="flex flex-col gap-1 p-2" data-testid="paint.shelf">
      <Tooltip content={t('paint.addPaintTip')}>
        <Button
          size="sm"
          aria-label={t('paint.addPaintTip')}
          onClick={onAdd}
          data-testid="paint.add"
          className="self-start"
        >
          <Icon path={mdiPlus} size="14px" />
          {t('paint.addPaint')}
        </Button>
      </Tooltip>
      {paints.length === 0 ? (
        <div className="p-2 text-[12px] text-fg-secondary" data-testid="paint.shelfEmpty">
          <p className="m-0 font-semibold">{t('paint.shelfEmpty')}</p>
          <p className="m-0 mt-1">{t('paint.shelfEmptyDesc')}</p>
          <p className="m-0 mt-1">{t('paint.shelfEmptyStartTpl', { button: t('paint.addPaint') })}</p>
        </div>
      ) : (
        paints.map((paint) => (
          <ShelfPaintRow key={paint.id} paint={paint} onEdit={onEdit} onDelete={onDelete} />
        ))
      )}
    </div>
  );
}
