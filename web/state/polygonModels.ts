// Part-model objects: the record of one model, and a model with its sub-parts as the pieces that
// `addPolygon` adds in one step.
import type { PolygonPlain, Vec3 } from '../document/recordTypes';
import { createPolygonObject, polygonNameFromModelName } from '../document/records';
import type { DmeshData } from '../library/dmesh';
import { partModelSize } from '../library/partModelBox';
import { findPartsModelEntry, getDmeshResolver, type DmeshResolver } from '../library/partsCatalog';
import { t } from './links';

/** The catalogue label, else the file name without ".dmesh", else the default polygon name. */
function modelLabel(modelName: string): string {
  return findPartsModelEntry(modelName)?.label || polygonNameFromModelName(modelName) || t('objects.defaultPolygon');
}

/** A part model's record at a position (the caller puts it in a folder and adds it). */
export function createPolygonModelObject(
  modelName: string,
  model: DmeshData,
  position: Vec3,
  partName?: string,
  name?: string,
): PolygonPlain {
  const extent = partModelSize(model);
  const size =
    model.vertices.length === 0
      ? { x: 0.1, y: 0.1, z: 0.1 }
      : { x: extent.x * 0.01, y: extent.y * 0.01, z: extent.z * 0.01 };
  const record = createPolygonObject(modelName, model.vertices, model.faces, {
    name: name || modelLabel(modelName),
    position: { ...position },
    size,
    color: model.color ? { ...model.color } : { r: 0.5, g: 0.5, b: 0.5 },
  });
  if (partName?.trim()) record.partName = partName;
  if (model.materials) record.materials = model.materials;
  if (model.noOutline) record.noOutline = true;
  if (model.weight !== undefined && model.weight > 0) record.weightG = model.weight;
  if (model.price !== undefined && model.price > 0) record.unitPrice = model.price;
  if (model.snapVertices && model.snapVertices.length > 0) record.snapVertices = model.snapVertices;
  return record;
}

/** A, B, ... Z for the first 26 pieces, then the piece's number. */
export function pieceLetter(index: number): string {
  return index < 26 ? String.fromCharCode(65 + index) : String(index + 1);
}

/** Where a sub-part of a model lives: the model's folder, then "SubParts/". */
export function subPartModelName(modelName: string, subName: string): string {
  const slash = modelName.lastIndexOf('/');
  const folder = slash < 0 ? '' : modelName.slice(0, slash + 1);
  return `${folder}SubParts/${subName}.dmesh`;
}

/**
 * The records of a model and its sub-parts, main piece first; null (with a warning) when the
 * model cannot be resolved. Sub-parts that cannot be resolved are skipped.
 */
export function polygonModelRecords(
  modelName: string,
  position: Vec3,
  resolve: DmeshResolver = getDmeshResolver(),
): PolygonPlain[] | null {
  const model = resolve(modelName);
  if (!model) {
    console.warn(`addPolygon: .dmesh が解決できません (${modelName})`);
    return null;
  }
  const base = model.offset ?? { x: 0, y: 0, z: 0 };
  const subNames = model.subPartsNames ?? [];
  if (subNames.length === 0) return [createPolygonModelObject(modelName, model, position)];
  const label = modelLabel(modelName);
  const records = [createPolygonModelObject(modelName, model, position, `${label} ${pieceLetter(0)}`)];
  for (const subName of subNames) {
    const path = subPartModelName(modelName, subName);
    const sub = resolve(path);
    if (!sub) {
      console.warn(`addPolygon: サブパーツが解決できません (${path})`);
      continue;
    }
    const offset = sub.offset ?? { x: 0, y: 0, z: 0 };
    const at = { x: position.x + offset.x - base.x, y: position.y + offset.y - base.y, z: position.z + offset.z - base.z };
    records.push(createPolygonModelObject(path, sub, at, `${label} ${pieceLetter(records.length)}`, label));
  }
  return records;
}
