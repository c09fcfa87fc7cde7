// The summary tables of the cut-list PDF (materials, paints, fasteners) drawn as 300-dpi images.
// A table is described once as columns and cells; the image can hold any run of its rows, so a
// table that is taller than a page continues on the next one with its header drawn again.
import { i18n } from '../../i18n/index';
import { areaUnitLabel, formatArea, formatWeight } from '../../document/units';
import type { Rgb } from '../../document/recordTypes';
import { INTERFACE_FONT_FAMILY, registerInterfaceFont } from '../../frame/theme/interfaceFont';
import type { CutListSummary } from '../summary';
import { formatCurrency } from './currency';
import { fitTextWithEllipsis } from './fitText';
import type { PaintAggregate, ScrewAggregate } from './tallies';

const DPI = 300;
const PX_PER_MM = DPI / 25.4;
const PX_PER_PT = DPI / 72;

/** The interface font first: it is shipped with the program, so Japanese never falls to a system font. */
export const TABLE_FONT_LIST = `'${INTERFACE_FONT_FAMILY}', 'Yu Gothic UI', 'Meiryo', 'Hiragino Sans', 'Segoe UI', 'Helvetica Neue', Helvetica, Arial, sans-serif`;

export const TABLE_MM = {
  titleBand: 8,
  titleGap: 2,
  header: 6,
  row: 5.5,
  footerGap: 2,
  footer: 6,
  bottom: 2,
  padding: 2,
} as const;

export interface TableImage {
  dataUrl: string;
  widthMm: number;
  heightMm: number;
}

type Align = 'left' | 'right';

interface Column {
  /** Left and right edges as shares of the inner width (plus millimetres from the padding). */
  from: number;
  fromMm?: number;
  to: number;
  align: Align;
}

interface Cell {
  text: string;
  column: number;
  /** Right-aligned this far to the left of the cell drawn before it. */
  leftOfPreviousMm?: number;
}

interface Row {
  cells: Cell[];
  swatch?: Rgb | 'empty';
  band?: string;
  color?: string;
}

export interface SummaryTable {
  /** The title is also what the page footer of a page of its own reads. */
  title: string;
  rows: number;
  /** Image height for `count` rows, with the footer or without. */
  heightMm(count: number, withFooter: boolean): number;
  /** An image of rows [from, to), the footer drawn when asked. */
  render(from: number, to: number, withFooter: boolean): TableImage;
}

interface TableModel {
  name: string;
  title: string;
  columns: Column[];
  header: string[];
  rows: Row[];
  footer: Cell[] | null;
  /** The footer also stands when there are no rows. */
  footerAlways?: boolean;
  swatchColumn?: number;
}

function tableHeightMm(count: number, withFooter: boolean): number {
  const { titleBand, titleGap, header, row, footerGap, footer, bottom } = TABLE_MM;
  return titleBand + titleGap + header + count * row + (withFooter ? footerGap + footer : 0) + bottom;
}

const cssColor = (c: Rgb) =>
  `rgb(${Math.round(c.r * 255)}, ${Math.round(c.g * 255)}, ${Math.round(c.b * 255)})`;

function drawTable(
  model: TableModel,
  widthMm: number,
  from: number,
  to: number,
  withFooter: boolean,
): TableImage {
  const heightMm = tableHeightMm(to - from, withFooter);
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(widthMm * PX_PER_MM));
  canvas.height = Math.max(1, Math.round(heightMm * PX_PER_MM));
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error(`${model.name}: Canvas 2D context が取得できません`);
  const mm = (v: number) => v * PX_PER_MM;
  const pad = TABLE_MM.padding;
  const inner = widthMm - 2 * pad;
  const edge = (share: number, extraMm = 0) => mm(pad + inner * share + extraMm);
  const font = (pt: number, bold: boolean) => `${bold ? 'bold ' : ''}${pt * PX_PER_PT}px ${TABLE_FONT_LIST}`;

  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.textBaseline = 'alphabetic';

  const rule = (y: number, weightMm: number) => {
    ctx.fillStyle = '#333333';
    ctx.fillRect(mm(pad), mm(y) - mm(weightMm) / 2, mm(inner), Math.max(1, mm(weightMm)));
  };
  let previousLeft = 0;
  const cellText = (cell: Cell, baselineMm: number) => {
    if (cell.leftOfPreviousMm !== undefined) {
      const right = previousLeft - mm(cell.leftOfPreviousMm);
      ctx.textAlign = 'right';
      ctx.fillText(fitTextWithEllipsis(ctx, cell.text, Math.max(0, right - mm(pad))), right, mm(baselineMm));
      return;
    }
    const column = model.columns[cell.column]!;
    const left = edge(column.from, column.fromMm);
    const right = edge(column.to) - (column.align === 'right' ? 0 : mm(1));
    const text = fitTextWithEllipsis(ctx, cell.text, Math.max(0, right - left));
    ctx.textAlign = column.align;
    ctx.fillText(text, column.align === 'right' ? right : left, mm(baselineMm));
    previousLeft = column.align === 'right' ? right - ctx.measureText(text).width : left;
  };

  // Title
  ctx.fillStyle = '#222222';
  ctx.font = font(12, true);
  ctx.textAlign = 'left';
  ctx.fillText(fitTextWithEllipsis(ctx, model.title, mm(inner)), mm(pad), mm(TABLE_MM.titleBand - 2));
  rule(TABLE_MM.titleBand, 0.3);

  // Header
  let y = TABLE_MM.titleBand + TABLE_MM.titleGap;
  ctx.font = font(9, true);
  ctx.fillStyle = '#222222';
  model.header.forEach((text, column) => cellText({ text, column }, y + TABLE_MM.header - 1.8));
  y += TABLE_MM.header;
  rule(y, 0.2);

  // Rows
  ctx.font = font(9, false);
  for (const row of model.rows.slice(from, to)) {
    if (row.band) {
      ctx.fillStyle = row.band;
      ctx.fillRect(mm(pad), mm(y), mm(inner), mm(TABLE_MM.row));
    }
    if (row.swatch && model.swatchColumn !== undefined) {
      const left = edge(model.columns[model.swatchColumn]!.from);
      const top = mm(y + (TABLE_MM.row - 4) / 2);
      if (row.swatch !== 'empty') {
        ctx.fillStyle = cssColor(row.swatch);
        ctx.fillRect(left, top, mm(4), mm(4));
      }
      ctx.strokeStyle = '#aaaaaa';
      ctx.lineWidth = Math.max(1, mm(0.15));
      ctx.strokeRect(left, top, mm(4), mm(4));
    }
    ctx.fillStyle = row.color ?? '#222222';
    for (const cell of row.cells) cellText(cell, y + TABLE_MM.row - 1.6);
    y += TABLE_MM.row;
  }

  // Footer
  if (withFooter && model.footer) {
    y += TABLE_MM.footerGap;
    rule(y, 0.3);
    ctx.font = font(9, true);
    ctx.fillStyle = '#222222';
    for (const cell of model.footer) cellText(cell, y + TABLE_MM.footer - 1.8);
  }
  return { dataUrl: canvas.toDataURL('image/png'), widthMm, heightMm };
}

function summaryTable(model: TableModel, widthMm: number): SummaryTable {
  const hasFooter = model.footer !== null && (model.rows.length > 0 || model.footerAlways === true);
  return {
    title: model.title,
    rows: model.rows.length,
    heightMm: (count, withFooter) => tableHeightMm(count, withFooter && hasFooter),
    render: (from, to, withFooter) => drawTable(model, widthMm, from, to, withFooter && hasFooter),
  };
}

const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options ?? {});
const percent = (ratio: number) => `${Math.round(ratio * 100)}%`;

export function cutListSummaryTable(summary: CutListSummary, widthMm: number): SummaryTable {
  // Name, count, utilisation, subtotal, weight.
  const columns: Column[] = [
    { from: 0, fromMm: 1, to: 0.5, align: 'left' },
    { from: 0.5, to: 0.6, align: 'right' },
    { from: 0.6, to: 0.7, align: 'right' },
    { from: 0.7, to: 0.84, align: 'right' },
    { from: 0.84, to: 1, align: 'right' },
  ];
  const rows: Row[] = summary.groups.map((g) => ({
    cells: [
      { column: 0, text: `${g.name} (${g.sizeText})` },
      {
        column: 1,
        text: `${g.baseCount} ${t(g.isOneDimensional ? 'cutlist.pdfBody.unitPiece' : 'cutlist.pdfBody.unitSheet')}`,
      },
      { column: 2, text: percent(g.utilization) },
      { column: 3, text: g.subtotalYen === null ? '-' : formatCurrency(g.subtotalYen) },
      { column: 4, text: g.weightKg === null ? '-' : formatWeight(g.weightKg) },
    ],
  }));
  const footer: Cell[] = [{ column: 0, text: t('cutlist.pdfBody.cutsTpl', { n: summary.totalCutCount }) }];
  if (summary.totalPriceYen !== null) {
    footer.push({ column: 2, text: t('cutlist.pdfBody.totalLabel') });
    footer.push({ column: 3, text: formatCurrency(summary.totalPriceYen) });
  }
  if (summary.totalWeightKg !== null) footer.push({ column: 4, text: formatWeight(summary.totalWeightKg) });
  return summaryTable(
    {
      name: 'renderCutListSummaryImage',
      title: t('cutlist.pdfBody.materialSummaryTitle'),
      columns,
      header: ['colName', 'colCount', 'colUtilization', 'colSubtotal', 'colWeight'].map((k) =>
        t(`cutlist.pdfBody.${k}`),
      ),
      rows,
      footer,
    },
    widthMm,
  );
}

const FINISH_KEYS: Record<string, string> = {
  flat: 'finishFlat',
  smooth: 'finishSmooth',
  rough: 'finishRough',
  wood: 'finishWood',
  transparent: 'finishTransparent',
};

export function paintSummaryTable(aggregate: PaintAggregate, title: string, widthMm: number): SummaryTable {
  // Swatch and name, maker / finish, area, cans, use, unit price, total.
  const columns: Column[] = [
    { from: 0, fromMm: 5, to: 0.32, align: 'left' },
    { from: 0.32, to: 0.57, align: 'left' },
    { from: 0.57, to: 0.67, align: 'right' },
    { from: 0.67, to: 0.74, align: 'right' },
    { from: 0.74, to: 0.82, align: 'right' },
    { from: 0.82, to: 0.9, align: 'right' },
    { from: 0.9, to: 1, align: 'right' },
  ];
  const area = (m2: number) => formatArea(m2, { withUnit: false });
  const rows: Row[] = aggregate.rows.map((row) => {
    const finishKey = FINISH_KEYS[row.paint.finish];
    const finish = finishKey ? t(`cutlist.pdfBody.${finishKey}`) : String(row.paint.finish ?? '');
    const spec = row.bestSpec !== null;
    return {
      swatch: row.paint.color,
      cells: [
        { column: 0, text: row.paint.name },
        { column: 1, text: row.paint.maker ? `${row.paint.maker} / ${finish}` : finish },
        { column: 2, text: area(row.totalArea) },
        { column: 3, text: spec ? String(row.numCans) : '-' },
        { column: 4, text: spec ? percent(row.utilizationRatio) : '-' },
        { column: 5, text: spec ? formatCurrency(row.unitPrice) : '-' },
        { column: 6, text: spec ? formatCurrency(row.totalCost) : '-' },
      ],
    };
  });
  if (aggregate.unpaintedArea > 0) {
    rows.push({
      swatch: 'empty',
      band: '#f4f4f4',
      color: '#444444',
      cells: [
        { column: 0, text: t('cutlist.pdfBody.unpainted') },
        { column: 2, text: area(aggregate.unpaintedArea) },
      ],
    });
  }
  const areaText = t('cutlist.pdfBody.paintAreaTpl', { value: formatArea(aggregate.grandTotalArea) });
  // The cost at the right edge, the area 8 mm to its left; without a cost the area takes the edge.
  columns.push({ from: 0, to: 1, align: 'right' });
  const footer: Cell[] =
    aggregate.grandTotalCost > 0
      ? [
          {
            column: 7,
            text: t('cutlist.pdfBody.paintCostTpl', { value: formatCurrency(aggregate.grandTotalCost) }),
          },
          { column: 7, text: areaText, leftOfPreviousMm: 8 },
        ]
      : [{ column: 7, text: areaText }];
  return summaryTable(
    {
      name: 'renderPaintSummaryImage',
      title,
      columns,
      header: [
        t('cutlist.pdfBody.colPaintName'),
        t('cutlist.pdfBody.colMakerFinish'),
        `${t('cutlist.pdfBody.colArea')} (${areaUnitLabel()})`,
        t('cutlist.pdfBody.colCans'),
        t('cutlist.pdfBody.colUtilRate'),
        t('cutlist.pdfBody.colUnitPrice'),
        t('cutlist.pdfBody.colTotal'),
      ],
      rows,
      footer,
      swatchColumn: 0,
    },
    widthMm,
  );
}

export function screwSummaryTable(aggregate: ScrewAggregate, widthMm: number): SummaryTable {
  const columns: Column[] = [
    { from: 0, to: 0.12, align: 'left' },
    { from: 0.12, to: 0.8, align: 'left' },
    { from: 0.8, to: 1, align: 'right' },
    { from: 0, to: 1, align: 'right' },
  ];
  const rows: Row[] = aggregate.rows.map((row) => ({
    cells: [
      {
        column: 0,
        text: t(row.screwType === 'nail' ? 'cutlist.pdfBody.typeNail' : 'cutlist.pdfBody.typeScrew'),
      },
      {
        column: 1,
        text: t('cutlist.pdfBody.screwSpecTpl', { label: row.standard.label, length: row.lengthMm }),
      },
      { column: 2, text: t('cutlist.pdfBody.countCellTpl', { n: row.count }) },
    ],
  }));
  return summaryTable(
    {
      name: 'renderScrewSummaryImage',
      title: t('cutlist.pdfBody.screwSummaryTitle'),
      columns,
      header: ['colScrewType', 'colScrewSpec', 'colScrewCount'].map((k) => t(`cutlist.pdfBody.${k}`)),
      rows,
      footer: [{ column: 3, text: t('cutlist.pdfBody.grandCountTpl', { n: aggregate.grandTotalCount }) }],
      footerAlways: true,
    },
    widthMm,
  );
}

const whole = (table: SummaryTable) => table.render(0, table.rows, true);

export function renderCutListSummaryImage(summary: CutListSummary, widthMm: number): TableImage {
  return whole(cutListSummaryTable(summary, widthMm));
}

export function renderPaintSummaryImage(
  aggregate: PaintAggregate,
  title: string,
  widthMm: number,
): TableImage {
  return whole(paintSummaryTable(aggregate, title, widthMm));
}

export function renderScrewSummaryImage(aggregate: ScrewAggregate, widthMm: number): TableImage {
  return whole(screwSummaryTable(aggregate, widthMm));
}

let fontsReady: Promise<void> | null = null;

/** Loads both weights of the interface font, so the first table is not drawn in a stand-in. */
export function loadTableFonts(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
  fontsReady ??= (async () => {
    registerInterfaceFont();
    await Promise.all([
      document.fonts.load(`500 12px '${INTERFACE_FONT_FAMILY}'`, '資材'),
      document.fonts.load(`bold 12px '${INTERFACE_FONT_FAMILY}'`, '資材'),
    ]);
  })().catch((error: unknown) => {
    fontsReady = null;
    console.warn('[summaryTables] interface font not loaded', error);
  });
  return fontsReady;
}
