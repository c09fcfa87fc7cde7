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

/** Three decimals at most, no trailing zeros, never "-0". */
export function formatSvgNumber(value: number): string {
  return String(rounded(value));
}

const n = formatSvgNumber;
const CUT_STYLE = (strokeWidth: number) =>
  `stroke="#FF0000" stroke-width="${n(strokeWidth)}" fill="none" vector-effect="non-scaling-stroke"`;

export function writeLaserSvg(
  entities: readonly LaserEntity[],
  size: LaserSheetSize,
  options: LaserSvgOptions = {},
): string {
  const strokeWidth = options.strokeWidth ?? 0.1;
  const w = n(size.widthMm);
  const h = n(size.heightMm);
  const children: string[] = [];
  if (options.includeSheetOutline)
    children.push(
      `<rect x="0" y="0" width="${w}" height="${h}" stroke="#999999" stroke-width="1" fill="none"/>`,
    );
  for (const e of entities) {
    if (e.type === 'line') {
      children.push(
        `<line x1="${n(e.x1)}" y1="${n(e.y1)}" x2="${n(e.x2)}" y2="${n(e.y2)}" stroke="#FF0000" stroke-width="${n(strokeWidth)}" vector-effect="non-scaling-stroke"/>`,
      );
      continue;
    }
    const points = e.points.map(([x, y]) => `${n(x)},${n(y)}`).join(' ');
    children.push(`<${e.closed ? 'polygon' : 'polyline'} points="${points}" ${CUT_STYLE(strokeWidth)}/>`);
  }
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}mm" height="${h}mm" viewBox="0 0 ${w} ${h}">`,
    ...children.map((c) => `  ${c}`),
    '</svg>',
  ].join('\n');
}


/** AutoCAD 2007 text, millimetres, one red CONTINUOUS layer "CUT" holding every entity. */
export function writeLaserDxf(entities: readonly LaserEntity[], _size?: LaserSheetSize): string {
  const drawing = new Drawing();
  drawing.setUnits('Millimeters');
  drawing.addLayer('CUT', Drawing.ACI.RED, 'CONTINUOUS');
  drawing.setActiveLayer('CUT');
  for (const e of entities) {
    if (e.type === 'line') drawing.drawLine(rounded(e.x1), rounded(e.y1), rounded(e.x2), rounded(e.y2));
    else
      drawing.drawPolyline(
        e.points.map(([x, y]): [number, number] => [rounded(x), rounded(y)]),
        e.closed,
      );
  }
  return drawing.toDxfString();
}
