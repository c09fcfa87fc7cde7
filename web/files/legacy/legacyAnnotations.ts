// Annotations and fittings of a previous-generation design: comments, dimensions, protractors,
// screws, pictures and text boards.
import {
  createComment,
  createDimension,
  createPicture,
  createProtractor,
  createScrew,
  createTextBoard,
} from '../../document/records';
import type { ArrowType, ModelPlain, Rgb, ScrewLayout, ValuePosition } from '../../document/recordTypes';
import { nearestScrewDiameterIndex } from '../../geometry/screws/screwStandards';
import { mimeTypeFromName } from '../picture';
import { readPlacement, type LegacyContext, type Placement } from './legacyContext';
import { recodePictureImage } from './legacyMeshes';
import { Fields, byteColor, cssHex, diffuse, elementColor, flag, flagOn, num } from './legacyValues';

const grey = (v: number): Rgb => ({ r: v, g: v, b: v });
const rgbOf = (c: Rgb): Rgb => ({ r: c.r, g: c.g, b: c.b });

const placementFields = (p: Placement) => ({
  id: p.id,
  position: p.position,
  quaternion: p.quaternion,
  size: p.size,
  visible: p.visible,
  groupId: p.groupId,
  layerId: p.layerId,
});

export function readComment(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx, false);
  if (!p) return null;
  const text = f.trimmed('CommentText');
  const arrowEl = f.element('ArrowPoint');
  const arrow = arrowEl ? new Fields(arrowEl) : null;
  const xyz = arrow ? ['X', 'Y', 'Z'].map((n) => arrow.num(n)) : [];
  const arrowPoint = xyz.length === 3 && xyz.every(Number.isFinite) ? { x: xyz[0], y: xyz[1], z: xyz[2] } : p.position;
  const record = createComment(text, p.position, { ...placementFields(p), arrowPoint: { ...arrowPoint } });
  record.name = text || ctx.t('objects.defaultComment');
  const line = elementColor(f.element('LineColor'));
  if (line) record.color = rgbOf(line);
  const background = diffuse(f.text('Diffuse'));
  if (background) record.backgroundColor = background;
  return record;
}

function lineColor(f: Fields): Rgb {
  const line = elementColor(f.element('LineColor'));
  if (line) return rgbOf(line);
  const colour = diffuse(f.text('Diffuse'));
  return colour ? rgbOf(colour) : grey(0.2);
}

function arrowTypeOf(text: string): ArrowType {
  if (text === 'eEndNon') return 'none';
  if (text === 'eEndArrowOutside') return 'outside';
  return 'inside';
}

const VALUE_POSITIONS: Readonly<Record<string, ValuePosition>> = {
  Bottom: 'bottom',
  TopCenter: 'topCenter',
  BottomCenter: 'bottomCenter',
};

/** Line settings shared by dimensions and protractors. */
function lineFields(f: Fields) {
  const out: { linePattern?: number; auxLinePattern?: number; lineWidth: number; arrowType: ArrowType; textVisible: boolean } = {
    lineWidth: f.num('LineWidth') > 0 ? f.num('LineWidth') : 1,
    arrowType: arrowTypeOf(f.trimmed('LineEndType')),
    textVisible: flagOn(f.text('TextVisibled')),
  };
  const pattern = f.int('LinePattern1');
  if (pattern !== null) out.linePattern = pattern;
  const aux = f.int('LinePattern2');
  if (aux !== null) out.auxLinePattern = aux;
  return out;
}

export function readDimension(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx);
  if (!p) return null;
  const record = createDimension({ x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 1 }, {
    ...placementFields(p),
    name: f.trimmed('CommentText') || ctx.t('objects.defaultDimension'),
    color: lineColor(f),
    ...lineFields(f),
    valuePosition: VALUE_POSITIONS[f.trimmed('PosDimensionValue')] ?? 'top',
    symbol: f.text('DimensionSymbol') ?? '',
  });
  return record;
}

export function readProtractor(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx);
  if (!p) return null;
  const angle = f.num('Angle');
  return createProtractor({
    ...placementFields(p),
    name: f.trimmed('CommentText') || ctx.t('objects.defaultProtractor'),
    color: lineColor(f),
    ...lineFields(f),
    angle: Number.isFinite(angle) && angle !== 0 ? angle : 45,
  });
}

const SCREW_LAYOUTS: Readonly<Record<string, ScrewLayout>> = {
  eScrewLayout1: 'layout1',
  eScrewLayout2: 'layout2',
  eScrewLayout3: 'layout3A',
  eScrewLayout4: 'layout4',
  eScrewLayout5: 'layout5',
  eScrewLayout2B: 'layout2B',
  eScrewLayout3A: 'layout3A',
  eScrewLayout3B: 'layout3B',
};

export function readScrew(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx);
  if (!p) return null;
  const colour = diffuse(f.text('Diffuse'));
  const length = f.num('ScrewLength');
  const diameter = f.num('ScrewDiameter');
  const record = createScrew({
    ...placementFields(p),
    name: f.trimmed('CommentText') || ctx.t('objects.defaultScrew'),
    color: colour ? rgbOf(colour) : grey(0.75),
    layout: SCREW_LAYOUTS[f.trimmed('ScrewLayout')] ?? 'layout1',
    screwType: f.trimmed('ScrewType') === 'Nail' ? 'nail' : 'screw',
    screwLength: length > 0 ? length : 0.025,
    diameterIndex: Number.isFinite(diameter) ? nearestScrewDiameterIndex(diameter) : 6,
    screwPosition: 0,
    showDimension: flagOn(f.text('DispDimension')),
  });
  const screwColor = elementColor(f.element('ScrewColor'));
  if (screwColor) record.screwColor = cssHex(screwColor);
  const line = elementColor(f.element('LineColor'));
  if (line) record.lineColor = cssHex(line);
  const pattern1 = f.int('LinePattern1');
  if (pattern1 !== null) record.linePattern1 = pattern1;
  const pattern2 = f.int('LinePattern2');
  if (pattern2 !== null) record.linePattern2 = pattern2;
  const width = f.num('LineWidth');
  if (Number.isFinite(width)) record.lineWidth = width;
  if (flag(f.text('NoAggregated'))) record.noAggregated = true;
  return record;
}

export function readPicture(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx);
  if (!p) return null;
  const name = f.trimmed('CommentText');
  if (flag(f.text('ImageMode'))) {
    const own = f.trimmed('ImageBase64');
    const tableId = f.int('ImageBase64ID');
    const raw = own || (tableId === null ? '' : (ctx.pictureTable.get(tableId) ?? ''));
    const ratio = num(f.text('AspectRatio'));
    return createPicture(recodePictureImage(raw), mimeTypeFromName(f.trimmed('ImagePath')), ratio > 0 ? ratio : 1, {
      ...placementFields(p),
      ...(name ? { name } : {}),
      aspectRatioFixed: flagOn(f.text('AspectRatioFixed')),
      contentRotation: 3,
    });
  }
  const style = f.trimmed('FontStyle').toLowerCase();
  const back = byteColor(f.text('BackColor')) ?? grey(1);
  return createTextBoard(name, {
    ...placementFields(p),
    name: name || ctx.t('objects.defaultTextBoard'),
    fontFamily: f.trimmed('FontFamily') || 'Meiryo UI',
    bold: style.includes('bold'),
    italic: style.includes('italic'),
    color: byteColor(f.text('ForeColor')) ?? grey(0),
    backgroundColor: { ...back, a: flag(f.text('BackColorMode')) ? 1 : 0 },
    frameVisible: flag(f.text('FrameVisibled')),
    fontSize: 12,
    contentRotation: 1,
  });
}
