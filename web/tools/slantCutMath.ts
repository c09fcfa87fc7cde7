// Slant cut tool arithmetic: probe points on an end face, the angle a pointer on the drag plane
// means, snapping, the wheel rule, the angle limits, and where the cones go. Pure functions.
import type { SlantCut, SlantCutAxis, Vec3 } from '../document/recordTypes';
import { findSlantCut, isWidthSlantEnd, maxSlantAngleDeg, oppositeSlantEnd } from '../geometry/slantCuts';

export type SlantCrossSection = 'circle' | 'rect' | 'sheet';
export type Side = 1 | -1;

export const SLANT_ANGLE_STEP = 0.1;
export const SLANT_SNAP_EVERY = 15;
export const SLANT_SNAP_WITHIN = 2.5;
export const SLANT_WHEEL_STEP = 1;

const DEG = 180 / Math.PI;
const TINY = 1e-9;

/** A point on an end face: across the part, up the part, and along its length (or width). */
export interface FacePoint {
  lat: number;
  h: number;
}

export const endsOf = (section: SlantCrossSection): number[] => (section === 'sheet' ? [0, 1, 2, 3] : [0, 1]);
export const axesOf = (section: SlantCrossSection): SlantCutAxis[] => (section === 'sheet' ? ['y'] : ['y', 'xz']);

export function endOuterCoordinate(end: number, size: Vec3): number {
  if (end === 0) return size.z / 2;
  if (end === 1) return -size.z / 2;
  return end === 2 ? size.x / 2 : -size.x / 2;
}

export const inwardSign = (end: number): Side => (end === 0 || end === 2 ? -1 : 1);

export const lateralExtent = (end: number, size: Vec3): number => (isWidthSlantEnd(end) ? size.z : size.x);

export function probePoint(end: number, axis: SlantCutAxis, side: Side, size: Vec3): FacePoint {
  if (axis === 'y') return { lat: (side * lateralExtent(end, size)) / 2, h: 0 };
  const up = end === 0 ? -side : side;
  return { lat: 0, h: (up * size.y) / 2 };
}

/** A face point plus a distance along the part, in the part's own frame. */
export function faceToLocal(end: number, p: FacePoint, along: number): Vec3 {
  return isWidthSlantEnd(end) ? { x: along, y: p.h, z: p.lat } : { x: p.lat, y: p.h, z: along };
}

/**
 * The two angles a point on the drag plane reads as: S for the cone side +1 and C (negative) for
 * side −1.
 */
export function candidateAngles(end: number, axis: SlantCutAxis, size: Vec3, hit: Vec3): { S: number; C: number } {
  const wide = isWidthSlantEnd(end);
  const d = ((wide ? hit.x : hit.z) - endOuterCoordinate(end, size)) * inwardSign(end);
  const q = wide ? hit.z : hit.x;
  const candidate = (side: Side): number => {
    const f = probePoint(end, axis, side, size);
    const n = Math.abs(f.lat) + Math.abs(f.h);
    if (n < TINY) return 0;
    const across = ((q + f.lat) * f.lat) / n + ((hit.y + f.h) * f.h) / n;
    return Math.atan2(Math.max(0, d), Math.max(across, TINY)) * DEG;
  };
  return { S: candidate(1), C: -candidate(-1) };
}

/** Of S and C, the one nearer the reference (S on a tie). */
export function pickCandidate(S: number, C: number, reference: number): number {
  return Math.abs(C - reference) < Math.abs(S - reference) ? C : S;
}

export function snapSlantAngle(angle: number): number {
  const nearest = Math.round(angle / SLANT_SNAP_EVERY) * SLANT_SNAP_EVERY;
  return Math.abs(angle - nearest) <= SLANT_SNAP_WITHIN ? nearest : angle;
}

/** The angle after limiting by the part and the opposite end's cut, on the 0.1° grid. */
export function limitSlantAngle(end: number, axis: SlantCutAxis, angle: number, size: Vec3, cuts: readonly SlantCut[]): number {
  if (!Number.isFinite(angle) || angle === 0) return 0;
  const opposite = findSlantCut(cuts, oppositeSlantEnd(end));
  const largest = maxSlantAngleDeg(size, axis, Math.sign(angle), opposite, end);
  const magnitude = Math.round(Math.min(Math.abs(angle), largest) / SLANT_ANGLE_STEP) * SLANT_ANGLE_STEP;
  return magnitude === 0 ? 0 : Math.sign(angle) * Number(magnitude.toFixed(1));
}

/** One wheel notch: away from zero on the hovered cone's side at 0, else by the angle's sign; zero stops it. */
export function wheelSlantAngle(current: number, hoveredSide: Side, wheelSign: number): number {
  const direction = current === 0 ? hoveredSide : Math.sign(current);
  const next = current + direction * Math.sign(wheelSign) * SLANT_WHEEL_STEP;
  if (current !== 0 && Math.sign(next) !== Math.sign(current)) return 0;
  return next;
}

export interface ConePlacement {
  axis: SlantCutAxis;
  side: Side;
  position: Vec3;
  direction: Vec3;
}

export interface GuideLine {
  axis: SlantCutAxis;
  from: Vec3;
  to: Vec3;
}

/**
 * Where the cones and guide lines go on the selected end. `offset` is the handle scale × 0.08;
 * `angle` is the cut's signed angle on `cutAxis`, or 0 for no cut.
 */
export function slantConeLayout(
  end: number,
  section: SlantCrossSection,
  size: Vec3,
  cutAxis: SlantCutAxis,
  angle: number,
  offset: number,
): { cones: ConePlacement[]; guides: GuideLine[] } {
  const outer = endOuterCoordinate(end, size);
  const inward = inwardSign(end);
  const cones: ConePlacement[] = [];
  const guides: GuideLine[] = [];
  if (angle === 0) {
    for (const axis of axesOf(section)) {
      for (const side of [1, -1] as const) {
        const f = probePoint(end, axis, side, size);
        const n = Math.abs(f.lat) + Math.abs(f.h) || 1;
        const pushed = { lat: f.lat + (f.lat / n) * offset, h: f.h + (f.h / n) * offset };
        cones.push({ axis, side, position: faceToLocal(end, pushed, outer), direction: faceToLocal(end, { lat: 0, h: 0 }, inward) });
      }
      guides.push({
        axis,
        from: faceToLocal(end, probePoint(end, axis, 1, size), outer),
        to: faceToLocal(end, probePoint(end, axis, -1, size), outer),
      });
    }
    return { cones, guides };
  }
  const side: Side = angle > 0 ? 1 : -1;
  const a = Math.abs(angle) / DEG;
  const f = probePoint(end, cutAxis, side, size);
  const n = Math.abs(f.lat) + Math.abs(f.h);
  const u = { lat: f.lat / n, h: f.h / n };
  const reach = 2 * n + offset;
  const at = (length: number): Vec3 =>
    faceToLocal(
      end,
      { lat: -f.lat + Math.cos(a) * u.lat * length, h: -f.h + Math.cos(a) * u.h * length },
      outer + Math.sin(a) * inward * length,
    );
  cones.push({
    axis: cutAxis,
    side,
    position: at(reach),
    direction: faceToLocal(end, { lat: -Math.sin(a) * u.lat, h: -Math.sin(a) * u.h }, Math.cos(a) * inward),
  });
  guides.push({ axis: cutAxis, from: at(0), to: at(2 * n) });
  return { cones, guides };
}
