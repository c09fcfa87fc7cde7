// Checks of standards: the editor's rules with their messages, and the soundness check of
// entries that arrive from files (start-up, import), which the panel and mesh builders rely on.
import { EXTRUDE_SHAPES } from '../document/recordTypes';
import { STANDARD_CATEGORIES, STANDARD_TARGET_TYPES } from './standardConstants';
import type { Standard } from './standardTypes';

const positive = (v: unknown): boolean => typeof v === 'number' && Number.isFinite(v) && v > 0;
const nonNegative = (v: unknown): boolean => typeof v === 'number' && Number.isFinite(v) && v >= 0;

/** Message keys (under `catalog.stdValidation.`) of every rule the standard breaks, in order. */
export function validateStandard(
  standard: Standard,
  setIds: readonly string[],
  idBeforeEditing?: string,
): string[] {
  const errors: string[] = [];
  const add = (key: string) => errors.push(`catalog.stdValidation.${key}`);
  if (!(standard.name ?? '').trim()) add('nameRequired');
  const size = standard.size ?? { x: NaN, y: NaN, z: NaN };
  if (!positive(size.x)) add('sizeXPositive');
  if (!positive(size.y)) add('sizeYPositive');
  if (!positive(size.z)) add('sizeZPositive');
  if (standard.specificGravity !== undefined && !positive(standard.specificGravity)) add('gravityPositive');
  if (standard.unitPrice !== undefined && !nonNegative(standard.unitPrice)) add('unitPriceNonNegative');
  if (standard.id !== idBeforeEditing && setIds.includes(standard.id)) add('duplicateId');
  switch (standard.targetType) {
    case 'tube':
      if (!standard.tubeSubType) add('tubeSubTypeRequired');
      if (standard.tubeThickness !== undefined && !positive(standard.tubeThickness)) add('thicknessPositive');
      break;
    case 'waveBoard':
      if (!standard.waveSubType) add('waveSubTypeRequired');
      break;
    case 'wireMesh':
      if (!standard.wireMeshSubType) add('wireMeshPatternRequired');
      break;
    case 'steelProfile':
      if (!standard.steelShape) add('steelShapeRequired');
      if (!standard.steelMaterial) add('steelMaterialRequired');
      break;
    default:
      break;
  }
  return errors;
}

const CHOICES: Partial<Record<keyof Standard, readonly string[]>> = {
  tubeSubType: ['pvc', 'steel', 'coated', 'plated', 'copper'],
  waveSubType: ['sineSmall', 'sineLarge', 'trapezoidal'],
  wireMeshSubType: ['hex', 'square', 'diamond'],
  steelShape: ['lAngle', 'flatBar', 'squareTube', 'channel', 'hBeam', 'cBeam', 'tBeam'],
  steelMaterial: ['steel', 'alumi'],
  extrudeShape: EXTRUDE_SHAPES,
};
const POSITIVE_FIELDS = [
  'specificGravity',
  'tubeThickness',
  'waveThickness',
  'wireMeshCellSize',
  'steelThickness',
  'extrudeTopDiameter',
  'extrudeHoleDiameter',
] as const;
const UNIT_FIELDS = ['specular', 'opacity'] as const;
const TEXT_FIELDS = ['brandName', 'remarks', 'extrudeText'] as const;

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const unit = (v: unknown): boolean => typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= 1;

/**
 * Why an entry read from a file cannot stand as a standard (a short reason), or null when it
 * can: an id, a name, a listed category and type, three finite positive sizes, and options of
 * their own types where present.
 */
export function standardEntryProblem(entry: unknown): string | null {
  if (!isRecord(entry)) return 'not an object';
  if (typeof entry.id !== 'string' || entry.id === '') return 'id';
  if (typeof entry.name !== 'string') return 'name';
  if (!STANDARD_CATEGORIES.includes(entry.category as never)) return 'category';
  if (!STANDARD_TARGET_TYPES.includes(entry.targetType as never)) return 'targetType';
  const size = entry.size;
  if (!isRecord(size) || !positive(size.x) || !positive(size.y) || !positive(size.z)) return 'size';
  if (entry.unitPrice !== undefined && !nonNegative(entry.unitPrice)) return 'unitPrice';
  if (
    entry.textureId !== undefined &&
    !(Number.isInteger(entry.textureId) && (entry.textureId as number) >= 0)
  )
    return 'textureId';
  for (const key of POSITIVE_FIELDS) if (entry[key] !== undefined && !positive(entry[key])) return key;
  for (const key of UNIT_FIELDS) if (entry[key] !== undefined && !unit(entry[key])) return key;
  for (const key of TEXT_FIELDS) if (entry[key] !== undefined && typeof entry[key] !== 'string') return key;
  for (const [key, choices] of Object.entries(CHOICES))
    if (entry[key] !== undefined && !choices.includes(entry[key] as string)) return key;
  const color = entry.diffuseColor;
  if (color !== undefined && !(isRecord(color) && unit(color.r) && unit(color.g) && unit(color.b)))
    return 'diffuseColor';
  return null;
}

/** A short label of an entry for messages: its id, or its position when it has none. */
export function entryLabel(entry: unknown, index: number): string {
  const id = isRecord(entry) && typeof entry.id === 'string' && entry.id !== '' ? entry.id : null;
  return id ?? `#${index + 1}`;
}
