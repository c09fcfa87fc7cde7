import { memo, useLayoutEffect, useMemo, useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatArea, formatLengthMm, formatWeight } from '../../document/units';
import { NumberField } from '../../frame/components/NumberField';
import { resolvePaint, usePaintStore } from '../../materials/paintStore';
import { useObjectStore } from '../../state/objectStore';
import { useStandardSetStore } from '../../materials/standardSetStore';
import { useSettingsStore } from '../../state/settingsStore';
import { CutListManager } from '../CutListManager';
import { useCutListSettingsStore } from '../cutListSettingsStore';
import { currencyDecimals, currencySymbol, formatCurrency } from '../pdf/currency';
import {
  aggregatePaint,
  aggregateParts,
  aggregateScrews,
  type PaintAggregate,
  type PartsAggregate,
  type ScrewAggregate,
} from '../pdf/tallies';
import { setGroupUnitPrice, setPartsUnitPrice } from '../summaryEdits';
import {
  currentSummaryGroup,
  currentSummaryTotals,
  useSummaryGroupIds,
  useSummaryGroupShape,
  useSummaryTotalsShape,
  watchSummary,
  type SummaryTotals,
} from './summaryFeed';
import type { CutListSummaryGroup } from '../summary';

const money = (n: number | null | undefined) => (n === null || n === undefined ? '' : formatCurrency(n));

const rgbCss = (c: { r: number; g: number; b: number }) =>
  `rgb(${Math.round(c.r * 255)}, ${Math.round(c.g * 255)}, ${Math.round(c.b * 255)})`;

function Card({ children, dashed = false }: { children: ReactNode; dashed?: boolean }) {
  return (
    <div
      className={`mb-2 rounded-md border p-2 text-[12px] ${dashed ? 'border-dashed' : ''} border-border bg-bg-panel`}
    >
      {children}
    </div>
  );
}

function Row({ label, value }: { label: ReactNode; value: ReactNode }) {
  return (
    <div className="flex justify-between gap-2">
      <span className="text-fg-secondary">{label}</span>
      <span className="tabular-nums">{value}</span>
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="mb-3">
      <h3 className="mb-1 text-[13px] font-bold">{title}</h3>
      {children}
    </section>
  );
}

// The tallies' sections: memoised so a layout change, which leaves their tallies alone, skips them.
// `units` and `symbol` are keys only: the formatters read the settings themselves.
const ScrewSection = memo(function ScrewSection({ screws }: { screws: ScrewAggregate; units: string }) {
  const { t } = useTranslation();
  if (!(screws.rows.length > 0)) return null;
  return (
    <Section title={t('cutlist.summary.screwTitle')}>
      {screws.rows.map((row) => (
        <Card key={`${row.screwType}-${row.standard.index}-${row.lengthMm}`}>
          <div className="font-bold">
            {t(row.screwType === 'nail' ? 'cutlist.summary.screwTypeNail' : 'cutlist.summary.screwTypeScrew')}{' '}
            {formatLengthMm(row.standard.shaftDiameterMm, { decimals: 1, trimTrailingZeros: true })} ×{' '}
            {formatLengthMm(row.lengthMm)}
          </div>
          <Row
            label={t('cutlist.summary.screwCardCount')}
            value={`${row.count} ${t('cutlist.summary.screwCount_unit')}`}
          />
        </Card>
      ))}
      <Row label={t('cutlist.summary.screwTotalCount')} value={screws.grandTotalCount} />
    </Section>
  );
});

const PaintSection = memo(function PaintSection({
  paint,
  symbol,
}: {
  paint: PaintAggregate;
  units: string;
  symbol: string;
}) {
  const { t } = useTranslation();
  void symbol;
  if (!(paint.rows.length > 0 || paint.unpaintedArea > 0)) return null;
  return (
    <Section title={t('cutlist.summary.paintTitle')}>
      {paint.rows.map((row) => (
        <Card key={row.paintId}>
          <div className="flex items-center gap-2 font-bold">
            <span
              className="inline-block h-4 w-4 rounded-sm border border-border-input"
              style={{ background: rgbCss(row.paint.color) }}
            />
            {row.paint.name}
          </div>
          <div className="text-fg-secondary">
            {row.paint.maker
              ? `${row.paint.maker} / ${t(`cutlist.summary.finish.${row.paint.finish}`)}`
              : t(`cutlist.summary.finish.${row.paint.finish}`)}
          </div>
          <Row label={t('cutlist.summary.area')} value={formatArea(row.totalArea)} />
          <Row
            label={t('cutlist.summary.cans')}
            value={
              row.bestSpec
                ? t('cutlist.summary.utilPctTpl', {
                    n: row.numCans,
                    pct: Math.round(row.utilizationRatio * 100),
                  })
                : '-'
            }
          />
          <Row label={t('cutlist.summary.unitPrice')} value={row.bestSpec ? money(row.unitPrice) : '-'} />
          <Row label={t('cutlist.summary.totalCost')} value={row.bestSpec ? money(row.totalCost) : '-'} />
          {!row.bestSpec && (
            <p className="mt-1 text-[11px] text-fg-secondary">{t('cutlist.summary.colorOnlyHint')}</p>
          )}
        </Card>
      ))}
      {paint.unpaintedArea > 0 && (
        <Card dashed>
          <div className="flex items-center gap-2 font-bold">
            <span
              className="inline-block h-4 w-4 rounded-sm border border-border-input"
              style={{ background: 'repeating-linear-gradient(45deg, #bbb 0 2px, transparent 2px 5px)' }}
            />
            {t('cutlist.summary.unpainted')}
          </div>
          <Row label={t('cutlist.summary.area')} value={formatArea(paint.unpaintedArea)} />
        </Card>
      )}
      {paint.rows.length > 0 && (
        <>
          <Row label={t('cutlist.summary.paintArea')} value={formatArea(paint.grandTotalArea)} />
          {paint.grandTotalCost > 0 && (
            <Row label={t('cutlist.summary.paintCost2')} value={money(paint.grandTotalCost)} />
          )}
        </>
      )}
    </Section>
  );
});

const PartsSection = memo(function PartsSection({
  parts,
  symbol,
  wholeMoney,
}: {
  parts: PartsAggregate;
  units: string;
  symbol: string;
  wholeMoney: boolean;
}) {
  const { t } = useTranslation();
  if (!(parts.rows.length > 0)) return null;
  return (
    <Section title={t('cutlist.summary.partsTitle')}>
      {parts.rows.map((row) => (
        <Card key={`${row.name}|${row.sizeText}`}>
          <div className="flex items-center justify-between gap-2">
            <span className="min-w-0 truncate font-bold">{row.name}</span>
            {row.unitPrice !== null && (
              <NumberField
                value={row.unitPrice}
                prefix={symbol}
                min={wholeMoney ? 1 : 0.01}
                step={1}
                integer={wholeMoney}
                ariaLabel={`${row.name} ${t('cutlist.summary.unitPrice')}`}
                onChange={(price) => setPartsUnitPrice(row.name, row.sizeText, price)}
                className="w-28"
              />
            )}
          </div>
          <div className="text-fg-secondary">
            {formatLengthMm(row.size.x * 1000, { withUnit: false })} ×{' '}
            {formatLengthMm(row.size.y * 1000, { withUnit: false })} × {formatLengthMm(row.size.z * 1000)}
          </div>
          <Row label="" value={`${row.count}${t('cutlist.summary.partsCountUnit')}`} />
          {row.totalPrice !== null && <Row label="" value={money(row.totalPrice)} />}
          {row.totalWeightKg !== null && <Row label="" value={formatWeight(row.totalWeightKg)} />}
        </Card>
      ))}
      <Row label={t('cutlist.summary.partsTotalCount')} value={parts.grandTotalCount} />
      {parts.grandTotalPrice !== null && (
        <Row label={t('cutlist.summary.total')} value={money(parts.grandTotalPrice)} />
      )}
      {parts.grandTotalWeightKg !== null && (
        <Row label={t('cutlist.summary.totalWeight')} value={formatWeight(parts.grandTotalWeightKg)} />
      )}
    </Section>
  );
});

/** The stock cards' texts, looked up once per language: the lookups cost more than a card's render. */
function useStockTexts() {
  const { t } = useTranslation();
  return useMemo(
    () => ({
      unitPiece: t('cutlist.summary.unitPiece'),
      unitSheet: t('cutlist.summary.unitSheet'),
      utilization: t('cutlist.summary.utilizationLabel'),
      unitPrice: t('cutlist.summary.unitPrice'),
      cuts: t('cutlist.summary.cuts'),
      cutsUnit: t('cutlist.summary.cutsUnit'),
      cutUnitPrice: t('cutlist.summary.cutUnitPrice'),
      materialSubtotal: t('cutlist.summary.materialSubtotal'),
      cutFee: t('cutlist.summary.cutFee'),
      total: t('cutlist.summary.total'),
      totalWeight: t('cutlist.summary.totalWeight'),
    }),
    [t],
  );
}

type StockTexts = ReturnType<typeof useStockTexts>;

// The price fields take their props as plain values and make their own handlers, so a card whose
// figures change redraws its texts and not its fields.
const GroupPriceField = memo(function GroupPriceField(props: {
  standardId: string;
  label: string;
  price: number;
  symbol: string;
  wholeMoney: boolean;
}) {
  const { standardId } = props;
  return (
    <NumberField
      value={props.price}
      prefix={props.symbol}
      min={0}
      step={1}
      integer={props.wholeMoney}
      ariaLabel={props.label}
      onChange={(price) => setGroupUnitPrice(standardId, price)}
      className="w-28"
    />
  );
});

const CutCountField = memo(function CutCountField({ count, label }: { count: number; label: string }) {
  return (
    <NumberField
      value={count}
      min={0}
      step={1}
      ariaLabel={label}
      onChange={(n) => CutListManager.getInstance().SetCutCountOverride(n)}
      className="w-20"
    />
  );
});

const CutPriceField = memo(function CutPriceField(props: {
  label: string;
  symbol: string;
  wholeMoney: boolean;
}) {
  const cutUnitPrice = useCutListSettingsStore((s) => s.cutUnitPrice);
  return (
    <NumberField
      value={cutUnitPrice > 0 ? cutUnitPrice : null}
      prefix={props.symbol}
      min={0}
      step={1}
      integer={props.wholeMoney}
      ariaLabel={props.label}
      onChange={(price) => useCutListSettingsStore.getState().setCutUnitPrice(price)}
      className="w-24"
    />
  );
});

const CutsResetLink = memo(function CutsResetLink({ autoCount }: { autoCount: number }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      className="mt-1 cursor-pointer text-accent underline"
      onClick={() => CutListManager.getInstance().SetCutCountOverride(null)}
    >
      {t('cutlist.summary.cutsResetTpl', { n: autoCount })}
    </button>
  );
});

interface StockCardProps {
  /** Redraws the card when the units change: the formatters read them themselves. */
  units: string;
  texts: StockTexts;
  symbol: string;
  wholeMoney: boolean;
}

/**
 * A figure of the kept summary as text, written into its own text node by a summary listener and
 * not by a render: a drag that changes the figure writes the node, and nothing else redraws. The
 * text is formatted again only when `read` answers another object, and written only when it differs.
 */
function LiveText<T>({ read, format }: { read: () => T | undefined; format: (value: T) => string }) {
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const node = document.createTextNode('');
    ref.current!.replaceChildren(node);
    let shown: T | undefined;
    let first = true;
    const write = () => {
      const value = read();
      if (!first && value === shown) return;
      first = false;
      shown = value;
      const text = value === undefined ? '' : format(value);
      if (node.data !== text) node.data = text;
    };
    write();
    return watchSummary(write);
  }, [read, format]);
  return <span ref={ref} />;
}

function GroupText({ standardId, format }: { standardId: string; format: (group: CutListSummaryGroup) => string }) {
  return <LiveText read={() => currentSummaryGroup(standardId)} format={format} />;
}

function TotalsText({ format }: { format: (totals: SummaryTotals) => string }) {
  return <LiveText read={currentSummaryTotals} format={format} />;
}

// Each card redraws only when its make-up changes; the figures a drag moves are live texts.
const GroupCard = memo(function GroupCard({
  standardId,
  texts,
  symbol,
  wholeMoney,
}: StockCardProps & { standardId: string }) {
  const group = useSummaryGroupShape(standardId);
  if (!group) return null;
  const unit = group.isOneDimensional ? texts.unitPiece : texts.unitSheet;
  return (
    <Card>
      <div className="flex items-center justify-between gap-2">
        <span className="min-w-0 truncate font-bold">{group.name}</span>
        <GroupPriceField
          standardId={standardId}
          label={`${group.name} ${texts.unitPrice}`}
          price={group.unitPriceYen ?? 0}
          symbol={symbol}
          wholeMoney={wholeMoney}
        />
      </div>
      <div className="text-fg-secondary">{group.sizeText}</div>
      <Row
        label={<GroupText standardId={standardId} format={(g) => `${g.baseCount} ${unit}`} />}
        value={<GroupText standardId={standardId} format={(g) => money(g.subtotalYen)} />}
      />
      <Row
        label={texts.utilization}
        value={<GroupText standardId={standardId} format={(g) => `${Math.round(g.utilization * 100)}%`} />}
      />
      {group.hasWeight && (
        <Row
          label=""
          value={<GroupText standardId={standardId} format={(g) => (g.weightKg === null ? '' : formatWeight(g.weightKg))} />}
        />
      )}
    </Card>
  );
});

const CutsCard = memo(function CutsCard({ texts, symbol, wholeMoney }: StockCardProps) {
  const totals = useSummaryTotalsShape();
  return (
    <Card>
      <div className="flex flex-wrap items-center gap-1">
        <span>{texts.cuts}</span>
        <CutCountField count={totals.totalCutCount} label={texts.cuts} />
        <span>{texts.cutsUnit}</span>
        <span>×</span>
        <CutPriceField label={texts.cutUnitPrice} symbol={symbol} wholeMoney={wholeMoney} />
      </div>
      {totals.autoCutCount !== null && <CutsResetLink autoCount={totals.autoCutCount} />}
      {totals.hasCutFee && (
        <>
          <Row label={texts.materialSubtotal} value={<TotalsText format={(t) => money(t.materialPriceYen)} />} />
          <Row label={texts.cutFee} value={<TotalsText format={(t) => money(t.cutFeeYen)} />} />
        </>
      )}
      {totals.hasTotalPrice && <Row label={texts.total} value={<TotalsText format={(t) => money(t.totalPriceYen)} />} />}
      {totals.hasTotalWeight && (
        <Row
          label={texts.totalWeight}
          value={<TotalsText format={(t) => (t.totalWeightKg === null ? '' : formatWeight(t.totalWeightKg))} />}
        />
      )}
    </Card>
  );
});

const MaterialSection = memo(function MaterialSection(props: StockCardProps) {
  const { t } = useTranslation();
  const ids = useSummaryGroupIds();
  return (
    <Section title={t('cutlist.summary.materialTitle')}>
      {ids.length === 0 && <p className="text-[12px] text-fg-secondary">{t('cutlist.summary.emptyMaterial')}</p>}
      {ids.map((id) => (
        <GroupCard key={id} standardId={id} {...props} />
      ))}
      <CutsCard {...props} />
    </Section>
  );
});

/** The cut-list mode's side panel: stock, screws, paint and parts, with the prices to edit. */
export function CutListSummaryPanel() {
  const objects = useObjectStore((s) => s.objects);
  const paints = usePaintStore((s) => s.shelf);
  const snapshot = usePaintStore((s) => s.snapshot);
  const units = useSettingsStore((s) => `${s.lengthUnit}|${s.weightUnit}`);
  // The region sets the currency the prices are shown in.
  useStandardSetStore((s) => s.getActiveSet()?.region);
  const texts = useStockTexts();
  // The tallies depend on the objects alone (and the paints), not on the layout: a drag on the
  // sheet must not recount them. The stock summary is the cards' own (summaryFeed).
  const screws = useMemo(() => aggregateScrews(objects), [objects]);
  const paint = useMemo(() => {
    void paints;
    void snapshot;
    return aggregatePaint(objects, resolvePaint);
  }, [objects, paints, snapshot]);
  const parts = useMemo(() => aggregateParts(objects), [objects]);
  const symbol = currencySymbol();
  const wholeMoney = currencyDecimals() === 0;

  return (
    <div className="p-2 text-fg-primary" data-testid="cutlist-summary-panel">
      <MaterialSection texts={texts} symbol={symbol} wholeMoney={wholeMoney} units={units} />
      <ScrewSection screws={screws} units={units} />
      <PaintSection paint={paint} units={units} symbol={symbol} />
      <PartsSection parts={parts} units={units} symbol={symbol} wholeMoney={wholeMoney} />
    </div>
  );
}
