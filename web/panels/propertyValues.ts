// What the property panel computes from records: axis labels, colour texts, links, angles, cut limits.
import { Euler, Quaternion, Vector3 } from 'three';
import type { EdgeCut, EdgeCutMode, ObjectType, Quat, Rgb } from '../document/recordTypes';
import { BOX_EDGES } from '../geometry/planeSolid';

/** A message key under `panel.property.axisLabel.`, or a literal in quotes. */
export type AxisLabel = string;

const XYZ = ['"X"', '"Y"', '"Z"'] as const;

export const PROPERTY_AXIS_LABELS: Readonly<Record<ObjectType, readonly [AxisLabel, AxisLabel, AxisLabel]>> =
  Object.freeze({
    lumber: ['width', 'height', 'length'],
    board: ['width', 'boardThickness', 'length'],
    cylinder: ['diameter', 'diameter', 'length'],
    roundBoard: ['diameter', 'diameter', 'length'],
    screw: ['screwPlacementWidth', 'height', 'screwPlacementDepth'],
    picture: ['width', 'thickness', 'height'],
    textBoard: ['width', 'thickness', 'height'],
    protractor: ['diameter', 'none', 'diameter'],
    // x and y are both the outer diameter, z the length.
    tube: ['outerDiameter', 'outerDiameter', 'length'],
    waveBoard: ['width', 'thickness', 'length'],
    wireMesh: ['width', 'thickness', 'length'],
    extrude: ['width', 'thickness', 'length'],
    steelProfile: ['sectionWidth', 'sectionHeight', 'length'],
    dimension: XYZ,
    comment: XYZ,
    polygon: XYZ,
    boolean: XYZ,
    merged: XYZ,
  });

/** The shown text of an axis label. */
export function axisLabelText(label: AxisLabel, t: (key: string) => string): string {
  if (label.startsWith('"')) return label.slice(1, -1);
  return t(`panel.property.axisLabel.${label}`);
}

/** Fields copied from the primary to the other selected objects of its class, in this order. */
export const SHARED_EDITABLE_KEYS = Object.freeze([
  'textureId',
  'fontSize',
  'fontFamily',
  'bold',
  'italic',
  'backgroundColor',
  'frameVisible',
  'linePattern',
  'auxLinePattern',
  'lineWidth',
  'arrowType',
  'textVisible',
  'billboard',
  'valuePosition',
  'symbol',
  'diameterIndex',
  'screwLength',
  'layout',
  'orientation',
  'screwType',
  'showDimension',
  'screwColor',
  'lineColor',
  'screwPosition',
  'noAggregated',
  'dummy',
] as const);

/** Kinds whose records carry `opacity`. */
const OPACITY_KINDS: ReadonlySet<ObjectType> = new Set<ObjectType>([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'boolean',
]);

export const carriesOpacity = (type: ObjectType): boolean => OPACITY_KINDS.has(type);

const channelHex = (v: number): string =>
  Math.round(Math.min(1, Math.max(0, Number.isFinite(v) ? v : 0)) * 255)
    .toString(16)
    .padStart(2, '0');

export function colorToHex(color: Rgb): string {
  return `#${channelHex(color.r)}${channelHex(color.g)}${channelHex(color.b)}`;
}

/** `#rrggbb` to channels 0..1; null for any other text. */
export function hexToColor(hex: string): Rgb | null {
  const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex.trim());
  if (!m) return null;
  return { r: parseInt(m[1], 16) / 255, g: parseInt(m[2], 16) / 255, b: parseInt(m[3], 16) / 255 };
}

// An address runs to the first blank or closing mark of either script.
const URL_PATTERN = /https?:\/\/[^\s\u3000<>"'`、。」』）)\]】]+/g;

/** The http and https addresses of a text, each once, in order of first appearance. */
export function extractUrls(text: string): string[] {
  if (!text) return [];
  const seen = new Set<string>();
  for (const match of text.matchAll(URL_PATTERN)) seen.add(match[0]);
  return [...seen];
}

const DEG = 180 / Math.PI;

/** How far the part's long axis rises from level: 0 lying, 90 upright. */
export function tiltDegrees(q: Quat): number {
  const axis = new Vector3(0, 0, 1).applyQuaternion(new Quaternion(q.x, q.y, q.z, q.w));
  return Math.asin(Math.min(1, Math.abs(axis.y))) * DEG;
}

export function eulerDegreesXYZ(q: Quat): { x: number; y: number; z: number } {
  const e = new Euler().setFromQuaternion(new Quaternion(q.x, q.y, q.z, q.w).normalize(), 'XYZ');
  return { x: e.x * DEG, y: e.y * DEG, z: e.z * DEG };
}

/** Angles as shown: one decimal and a degree sign. */
export function formatDegrees(deg: number): string {
  const r = Math.round(deg * 10) / 10;
  return `${(Object.is(r, -0) ? 0 : r).toFixed(1)}°`;
}

/** The axis and signs of a box edge for its label ("X axis (+Y, +Z)"). */
export function edgeAxisInfo(edgeIndex: number): { axis: string; s1: string; p1: string; s2: string; p2: string } | null {
  const edge = BOX_EDGES[edgeIndex];
  if (!edge) return null;
  const sign = (s: number) => (s > 0 ? '+' : '-');
  return {
    axis: edge.axis.toUpperCase(),
    s1: sign(edge.signs[0]),
    p1: edge.axis === 'x' ? 'Y' : 'X',
    s2: sign(edge.signs[1]),
    p2: edge.axis === 'z' ? 'Y' : 'Z',
  };
}

/** A box edge cut's new mode: both distances stay. */
export function switchEdgeCutMode(cut: EdgeCut, mode: EdgeCutMode): EdgeCut {
  return { ...cut, mode };
}

export interface RoundEdgeLimits {
  a: number;
  b: number;
}

/** How deep a round-edge cut at one end may go, from the radius and the other end's axial depth. */
export function roundEdgeLimits(
  size: { x: number; z: number },
  mode: EdgeCutMode,
  otherEnd: EdgeCut | undefined,
): RoundEdgeLimits {
  const r = size.x / 2;
  const lA = mode === 'cut' ? 2 * r : r;
  const lB = Math.max(0, size.z - Math.max(0, otherEnd?.faceBDist ?? 0));
  if (mode === 'round') {
    const both = Math.min(lA, lB);
    return { a: both, b: both };
  }
  return { a: lA, b: lB };
}

/** A round-edge cut's new mode: a bevel takes B = A, a round the mean of both. */
export function switchRoundEdgeCutMode(cut: EdgeCut, mode: EdgeCutMode): EdgeCut {
  if (mode === 'chamfer45') return { ...cut, mode, faceBDist: cut.faceADist };
  if (mode === 'round') {
    const mean = (cut.faceADist + cut.faceBDist) / 2;
    return { ...cut, mode, faceADist: mean, faceBDist: mean };
  }
  return { ...cut, mode };
}

/** The screw offset slider's range in millimetres, so that the stored value is always inside it. */
export function screwOffsetRangeMm(screwLength: number, screwPosition: number | undefined): {
  min: number;
  max: number;
  valueMm: number;
  fieldMaxM: number;
} {
  const l = (screwLength + 0.015) * 1000;
  const p = (screwPosition ?? 0) * 1000;
  return { min: Math.min(-15, p), max: Math.max(l, p), valueMm: Math.round(p * 10) / 10, fieldMaxM: l / 1000 };
}
