// Builds preset standards from genre tables: a genre holds what its sizes share, a row what each
// size has of its own. Fields come out in the order the preset sets list them.
import type { Rgb } from '../document/recordTypes';
import { standardCategoryForType } from './standardConstants';
import type { Standard, StandardTargetType } from './standardTypes';

const FIELD_ORDER: readonly (keyof Standard)[] = [
  'id',
  'name',
  'category',
  'targetType',
  'size',
  'tubeThickness',
  'tubeSubType',
  'waveThickness',
  'waveSubType',
  'wireMeshSubType',
  'wireMeshCellSize',
  'steelShape',
  'steelMaterial',
  'steelThickness',
  'extrudeShape',
  'extrudeTopDiameter',
  'extrudeHoleDiameter',
  'extrudeText',
  'specificGravity',
  'specular',
  'unitPrice',
  'textureId',
  'diffuseColor',
  'opacity',
  'brandName',
  'remarks',
];

/** The standard with its fields in the preset order and no absent fields. */
export function orderedStandard(fields: Partial<Standard>): Standard {
  const out: Record<string, unknown> = {};
  for (const key of FIELD_ORDER) if (fields[key] !== undefined) out[key] = fields[key];
  return out as unknown as Standard;
}

export type GenreShared = Omit<
  Partial<Standard>,
  'id' | 'name' | 'targetType' | 'size' | 'remarks' | 'unitPrice'
>;

/** id, size x, y, z in metres, price, remarks, and fields of this size only. */
export type SizeRow = readonly [string, number, number, number, number, string, GenreShared?];

export interface Genre {
  name: string;
  type: StandardTargetType;
  shared: GenreShared;
  sizes: readonly SizeRow[];
}

/** Drops the float noise of millimetre-to-metre divisions (0.01588, not 0.015880000000000002). */
const tidy = (v: number): number => Number(v.toPrecision(12));

const THICKNESS_FIELDS = ['tubeThickness', 'waveThickness', 'steelThickness'] as const;

export const rgb = (r: number, g: number, b: number): Rgb => ({ r, g, b });

export function buildGenres(genres: readonly Genre[]): Standard[] {
  return genres.flatMap((genre) =>
    genre.sizes.map(([id, x, y, z, unitPrice, remarks, own = {}]) => {
      const tidied = { ...own };
      for (const key of THICKNESS_FIELDS) if (tidied[key] !== undefined) tidied[key] = tidy(tidied[key]);
      return orderedStandard({
        ...genre.shared,
        ...tidied,
        id,
        name: genre.name,
        category: standardCategoryForType(genre.type),
        targetType: genre.type,
        size: { x: tidy(x), y: tidy(y), z: tidy(z) },
        unitPrice,
        remarks,
      });
    }),
  );
}

/** Freezes a value and everything it holds, so no caller can change a preset. */
export function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}
