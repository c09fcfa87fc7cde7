import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';

/**
 * The plain record of every instance, kept so a bracket around a one-object edit does not
 * serialise the whole document twice. Instances are replaced for every edit, so a record
 * normally lives as long as its instance; the few changes made in place (resize rebuilds,
 * the text aspect of a text extrude, a protractor's angle during its drag) are caught by
 * comparing the fields they touch with the values the record was made from.
 */
interface Cached {
  plain: ModelPlain;
  px: number;
  py: number;
  pz: number;
  sx: number;
  sy: number;
  sz: number;
  qx: number;
  qy: number;
  qz: number;
  qw: number;
  aspect: unknown;
  angle: unknown;
}

const cache = new WeakMap<SceneModel, Cached>();

type InPlaceFields = { textAspectRatio?: unknown; angle?: unknown };

function stillFits(c: Cached, m: SceneModel): boolean {
  const { position: p, size: s, quaternion: q } = m;
  return (
    c.px === p.x &&
    c.py === p.y &&
    c.pz === p.z &&
    c.sx === s.x &&
    c.sy === s.y &&
    c.sz === s.z &&
    c.qx === q.x &&
    c.qy === q.y &&
    c.qz === q.z &&
    c.qw === q.w &&
    c.aspect === (m as InPlaceFields).textAspectRatio &&
    c.angle === (m as InPlaceFields).angle
  );
}

/** The instance's record; callers must treat it as read-only. */
export function recordOf(model: SceneModel): ModelPlain {
  const hit = cache.get(model);
  if (hit && stillFits(hit, model)) return hit.plain;
  const plain = model.toPlain();
  const { position: p, size: s, quaternion: q } = model;
  cache.set(model, {
    plain,
    px: p.x,
    py: p.y,
    pz: p.z,
    sx: s.x,
    sy: s.y,
    sz: s.z,
    qx: q.x,
    qy: q.y,
    qz: q.z,
    qw: q.w,
    aspect: (model as InPlaceFields).textAspectRatio,
    angle: (model as InPlaceFields).angle,
  });
  return plain;
}

/** Drops the record after an in-place change of the instance. */
export function forgetRecord(model: SceneModel): void {
  cache.delete(model);
}
