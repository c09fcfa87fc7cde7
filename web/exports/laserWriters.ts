// SVG and DXF texts of placed laser entities; both in millimetres with y growing down the board.
import Drawing from 'dxf-writer';
import type { Point } from './laserGeometry';

export type LaserEntity =
  | { type: 'polyline'; closed: boolean; points: Point[] }
  | { type: 'line'; x1: number; y1: number; x2: number; y2: number };

export interface LaserSheetSize {
  widthMm: number;
  heightMm: number;
}

export interface LaserSvgOptions {
  strokeWidth?: number;
  includeSheetOutline?: boolean;
}

/** Rounded to three decimals, never -0. */
const rounded = (value: number): number => {
  const r = Math.round(value * 1000) / 1000;
  return r === 0 ? 0 : r;
};

/** ".5", ".25", ".125" for the thousandths 500, 250, 125; nothing for none. */
const THOUSANDTHS = Array.from({ length: 1000 }, (_, i) =>
  i === 0 ? '' : `.${String(i).padStart(3, '0').replace(/0+$/, '')}`,
);

/** Where whole thousandths print as digits, with no exponent and no lost digit. */
const PLAIN_THOUSANDTHS = 1e15;

/**
 * Three decimals at most, no trailing zeros, never "-0": the text `String` gives the rounded
 * value, built from integers because printing a fraction is the slow part of writing a sheet.
 */
export function formatSvgNumber(value: number): string {
  const k = Math.round(value * 1000);
  if (!(k > -PLAIN_THOUSANDTHS && k < PLAIN_THOUSANDTHS)) return String(rounded(value));
  if (k === 0) return '0';
  const magnitude = k < 0 ? -k : k;
  const whole = Math.floor(magnitude / 1000);
  const text = whole + THOUSANDTHS[magnitude - whole * 1000];
  return k < 0 ? `-${text}` : text;
}

const n = formatSvgNumber;
const CUT_STYLE = (stroke: string) =>
  `stroke="#FF0000" stroke-width="${stroke}" fill="none" vector-effect="non-scaling-stroke"`;

export function writeLaserSvg(
  entities: readonly LaserEntity[],
  size: LaserSheetSize,
  options: LaserSvgOptions = {},
): string {
  const stroke = n(options.strokeWidth ?? 0.1);
  const cutStyle = CUT_STYLE(stroke);
  const w = n(size.widthMm);
  const h = n(size.heightMm);
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}mm" height="${h}mm" viewBox="0 0 ${w} ${h}">`,
  ];
  if (options.includeSheetOutline)
    lines.push(
      `  <rect x="0" y="0" width="${w}" height="${h}" stroke="#999999" stroke-width="1" fill="none"/>`,
    );
  for (const e of entities) {
    if (e.type === 'line') {
      lines.push(
        `  <line x1="${n(e.x1)}" y1="${n(e.y1)}" x2="${n(e.x2)}" y2="${n(e.y2)}" stroke="#FF0000" stroke-width="${stroke}" vector-effect="non-scaling-stroke"/>`,
      );
      continue;
    }
    const points = new Array<string>(e.points.length);
    for (let i = 0; i < e.points.length; i++) points[i] = `${n(e.points[i][0])},${n(e.points[i][1])}`;
    lines.push(`  <${e.closed ? 'polygon' : 'polyline'} points="${points.join(' ')}" ${cutStyle}/>`);
  }
  lines.push('</svg>');
  return lines.join('\n');
}

/** AutoCAD 2007 text, millimetres, one red CONTINUOUS layer "CUT" holding every entity. */
export function writeLaserDxf(entities: readonly LaserEntity[], _size?: LaserSheetSize): string {
  const drawing = new Drawing();
  drawing.setUnits('Millimeters');
  drawing.addLayer('CUT', Drawing.ACI.RED, 'CONTINUOUS');
  drawing.setActiveLayer('CUT');
  for (const e of entities) {
    if (e.type === 'line') drawing.drawLine(rounded(e.x1), rounded(e.y1), rounded(e.x2), rounded(e.y2));
    else {
      // The writer prints each value with String(); handing it our text of the same rounded value
      // writes the same characters and skips its slower printing of fractions.
      const points = new Array<[string, string]>(e.points.length);
      for (let i = 0; i < e.points.length; i++) points[i] = [n(e.points[i][0]), n(e.points[i][1])];
      drawing.drawPolyline(points as unknown as [number, number][], e.closed);
    }
  }
  return drawing.toDxfString();
}
