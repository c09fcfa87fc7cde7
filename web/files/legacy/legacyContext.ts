// What every object reader of a previous-generation design shares: the id, folder and paint maps,
// the tables, the resolver, the active standards and the tallies behind the warnings.
import { newObjectId } from '../../document/records';
import type { Quat, Rgb, Vec3 } from '../../document/recordTypes';
import type { DmeshData } from '../../library/dmesh';
import type { Standard } from '../../materials/standardTypes';
import type { LegacyMesh } from './legacyMeshes';
import type { Fields} from './legacyValues';
import { diffuse, flag, point, rotation } from './legacyValues';

export type DmeshResolver = (modelName: string) => DmeshData | null | undefined;

export interface LegacyContext {
  t: (key: string) => string;
  layerMap: Map<number, number>;
  paintMap: Map<number, string>;
  pictureTable: Map<number, string>;
  booleanMeshes: Map<number, LegacyMesh>;
  resolver: DmeshResolver;
  standardSetId: string;
  standards: readonly Standard[];
  usedIds: Set<string>;
  /** Model names the resolver did not know, in the order first met. */
  unresolved: string[];
  /** Skipped objects by tag name without the prefix. */
  skipped: Map<string, number>;
}

export function countSkipped(ctx: LegacyContext, name: string): void {
  ctx.skipped.set(name, (ctx.skipped.get(name) ?? 0) + 1);
}

/** "legacy-" and the old unique id; a repeat of one already given gets a fresh id. */
export function objectId(f: Fields, ctx: LegacyContext): string {
  const unique = f.trimmed('UniqueID');
  let id = unique ? `legacy-${unique}` : newObjectId();
  if (ctx.usedIds.has(id)) id = newObjectId();
  ctx.usedIds.add(id);
  return id;
}

/** A unit rotation; a zero or broken one is no rotation at all. */
function unitRotation(q: Quat | null): Quat {
  const length = q ? Math.hypot(q.x, q.y, q.z, q.w) : 0;
  if (!q || !(length > 1e-9) || !Number.isFinite(length)) return { x: 0, y: 0, z: 0, w: 1 };
  return { x: q.x / length, y: q.y / length, z: q.z / length, w: q.w / length };
}

export interface Placement {
  id: string;
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
  visible: boolean;
  groupId: number;
  layerId: number;
}

/** Pose, size, visibility, group and folder; null without a valid location, or size when needed. */
export function readPlacement(f: Fields, ctx: LegacyContext, needSize = true): Placement | null {
  const position = point(f.text('Location'));
  if (!position) return null;
  const size = point(f.text('Size'));
  if (!size && needSize) return null;
  const layer = f.int('Layer');
  return {
    id: objectId(f, ctx),
    position,
    quaternion: unitRotation(rotation(f.text('Quaternion'))),
    size: size ?? { x: 0, y: 0, z: 0 },
    // Only the text "true" hides: a file without the element shows its part.
    visible: !flag(f.text('Hide')),
    groupId: f.int('GroupID') ?? 0,
    layerId: (layer === null ? undefined : ctx.layerMap.get(layer)) ?? 0,
  };
}

export interface CommonFields extends Placement {
  name: string;
  partName?: string;
  noAggregated?: boolean;
  dummy?: boolean;
  color: Rgb;
  opacity?: number;
  textureId: number;
  defaultPaintId?: string;
}

const WOOD: Rgb = { r: 0.85, g: 0.4, b: 0.1 };

/** The fields the stock kinds share; `typeWord` names a part the file left unnamed. */
export function readCommon(f: Fields, ctx: LegacyContext, typeWord: string): CommonFields | null {
  const placement = readPlacement(f, ctx);
  if (!placement) return null;
  const out: CommonFields = { ...placement, name: f.trimmed('CommentText') || typeWord, color: { ...WOOD }, textureId: 0 };
  const partName = f.trimmed('LinkedCutPartsText');
  if (partName) out.partName = partName;
  if (flag(f.text('NoAggregated'))) out.noAggregated = true;
  if (flag(f.text('Dummy'))) out.dummy = true;
  const colour = diffuse(f.text('Diffuse'));
  if (colour) {
    out.color = { r: colour.r, g: colour.g, b: colour.b };
    if (colour.a < 1) out.opacity = colour.a;
  }
  const texture = f.int('Texture');
  if (texture !== null && texture > 0) out.textureId = texture;
  const paintId = f.int('PaintID');
  const paint = paintId === null ? undefined : ctx.paintMap.get(paintId);
  if (paint) out.defaultPaintId = paint;
  return out;
}

/** The common fields as record fields: flags only when set, optional fields only when present. */
export function commonRecordFields(c: CommonFields): Record<string, unknown> {
  // Copied key by key: deleting keys from a copy would turn every record into a slow object.
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(c)) if (value !== undefined) out[key] = value;
  return out;
}
