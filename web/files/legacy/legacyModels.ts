// Part models and processed solids of a previous-generation design: polygons through the
// part-model resolver, and boolean objects from their own meshes or the file's mesh table.
import { createBooleanObject, createPolygonObject } from '../../document/records';
import type { ModelPlain, SourceMaterial } from '../../document/recordTypes';
import { countSkipped, readCommon, readPlacement, type LegacyContext } from './legacyContext';
import { hasMesh, readMesh, type LegacyMesh } from './legacyMeshes';
import { diffuse, point, type Fields } from './legacyValues';

const GREY = { r: 0.5, g: 0.5, b: 0.5 };

export function readPolygon(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const p = readPlacement(f, ctx);
  if (!p) return null;
  const modelName = f.trimmed('ModelName').replace(/\\/g, '/');
  const mesh = modelName ? ctx.resolver(modelName) : null;
  if (!mesh && modelName && !ctx.unresolved.includes(modelName)) ctx.unresolved.push(modelName);
  const colour = diffuse(f.text('Diffuse'));
  const record = createPolygonObject(modelName, mesh?.vertices ?? [], mesh?.faces ?? [], {
    ...p,
    name: f.trimmed('CommentText') || ctx.t('objects.defaultPolygon'),
    color: colour ? { r: colour.r, g: colour.g, b: colour.b } : { ...GREY },
  });
  if (mesh) {
    if (mesh.weight !== undefined && mesh.weight > 0) record.weightG = mesh.weight;
    if (mesh.price !== undefined && mesh.price > 0) record.unitPrice = mesh.price;
    if (mesh.snapVertices && mesh.snapVertices.length > 0) record.snapVertices = mesh.snapVertices;
  }
  return record;
}

const STOCK_TYPES: Readonly<Record<string, string>> = {
  eModelTypeLumber: 'lumber',
  eModelTypePineBoard: 'board',
  eModelTypePlyWood: 'plywood',
  eModelTypeRoundBoard: 'board',
  eModelTypeCylinder: 'lumber',
  eModelTypeBoolean: 'lumber',
  eModelTypeDiyMaterial: 'board',
};

function booleanMesh(f: Fields, ctx: LegacyContext): LegacyMesh | undefined {
  const own = readMesh(f);
  if (hasMesh(own)) return own;
  const id = f.int('MeshInfoID');
  return id === null ? undefined : ctx.booleanMeshes.get(id);
}

export function readBoolean(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const modelType = f.trimmed('OriginalModelType');
  const stockType = Object.prototype.hasOwnProperty.call(STOCK_TYPES, modelType) ? STOCK_TYPES[modelType] : undefined;
  const mesh = booleanMesh(f, ctx);
  if ((modelType !== 'eModelTypePolygon' && !stockType) || !mesh) {
    countSkipped(ctx, 'Boolean');
    return null;
  }
  if (modelType === 'eModelTypePolygon') {
    const p = readPlacement(f, ctx);
    if (!p) return null;
    const colour = diffuse(f.text('Diffuse'));
    // The file's meshes are in metres; part models are in centimetres.
    const vertices = mesh.vertices.map((v) => ({ x: v.x * 100, y: v.y * 100, z: v.z * 100 }));
    return createPolygonObject('', vertices, mesh.faces, {
      ...p,
      name: f.trimmed('CommentText') || ctx.t('objects.defaultPolygon'),
      color: colour ? { r: colour.r, g: colour.g, b: colour.b } : { ...GREY },
    });
  }
  const c = readCommon(f, ctx, ctx.t('objects.defaultProcessed'));
  if (!c) return null;
  const source: SourceMaterial = {
    type: stockType as string,
    standardSize: point(f.text('StandardSize')) ?? { ...c.size },
    color: { ...c.color },
  };
  const comment = f.trimmed('CommentText');
  if (comment) source.commentText = comment;
  const gravity = f.num('SpecificGravity');
  if (gravity > 0) source.specificGravity = gravity;
  if (c.textureId > 0) source.textureId = c.textureId;
  const record = createBooleanObject(mesh.vertices, mesh.faces, [source], {
    id: c.id,
    name: c.name,
    position: c.position,
    quaternion: c.quaternion,
    size: c.size,
    visible: c.visible,
    groupId: c.groupId,
    layerId: c.layerId,
    color: c.color,
  });
  if (c.partName) record.partName = c.partName;
  if (c.defaultPaintId) record.defaultPaintId = c.defaultPaintId;
  if (c.noAggregated) record.noAggregated = true;
  if (c.dummy) record.dummy = true;
  if (c.opacity !== undefined) record.opacity = c.opacity;
  return record;
}
