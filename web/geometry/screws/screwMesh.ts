// A set of screws or nails driven into a face in one pattern: fasteners with their heads, threads
// and cross slots, seat rings, dashed guides and the spacing dimensions.
import {
  BoxGeometry,
  BufferAttribute,
  BufferGeometry,
  Color,
  DoubleSide,
  EdgesGeometry,
  Float32BufferAttribute,
  Group,
  LatheGeometry,
  Line,
  LineBasicMaterial,
  LineDashedMaterial,
  LineSegments,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  RingGeometry,
  SRGBColorSpace,
  Vector2,
  type Material,
} from 'three';
import type { DimensionPlain, ModelPlain, Rgb, ScrewPlain, Vec3 } from '../../document/recordTypes';
import { createDimension } from '../../document/records';
import { createDimensionMesh } from '../annotations/dimensionMesh';
import { creasedNormals } from '../crease';
import { finishObjectMesh } from '../meshes/common';
import { screwLayoutPositions, screwStandardOf, type FacePoint, type ScrewStandard } from './screwStandards';

export const DEFAULT_SCREW_COLOR = '#c0c0c0';
export const SEAT_LIFT = 0.0001;
export const THREAD_PITCH = 0.002;
export const THREAD_POINTS_PER_TURN = 16;
const THREAD_CLEARANCE = 0.00005;
// The longest listed screw has some 30 turns; a length far beyond any screw, read from a file,
// draws this many turns rather than a thread point per 0.125 mm of its length.
const MAX_THREAD_TURNS = 1000;
const GUIDE_DASH = 0.002;
const GUIDE_GAP = 0.0012;
const GUIDE_REACH = 0.015;
const BODY_SEGMENTS = 16;
const BODY_CREASE_DEG = 60;
/** Degrees a fastener turns per metre it stands out of its seat (45 per millimetre). */
const TURN_DEG_PER_M = 45_000;
const SAME = 1e-6;

/** Stacked offsets of the spacing dimensions, the first nearest the face. */
export const screwDimensionOffset = (k: number): number => 0.02 * (k + 1);

interface ScrewSizes {
  R: number;
  a: number;
  h: number;
  t: number;
}

const sizesOf = (s: ScrewStandard): ScrewSizes => ({
  R: s.headDiameterMm / 2000,
  a: s.shaftDiameterMm / 2000,
  h: s.headHeightMm / 1000,
  t: s.headTaperMm / 1000,
});

/** The fastener's half outline from the tip to the head's centre, head top at y = 0. */
export function screwBodyOutline(standard: ScrewStandard, length: number): Vector2[] {
  const { R, a, h, t } = sizesOf(standard);
  const s = Math.min(-length + 2 * a, -2 * a);
  return [
    [0, -length],
    [a, s],
    [a, -h - t],
    [R, -h],
    [R, 0],
    [0, 0],
  ].map(([x, y]) => new Vector2(x, y + SEAT_LIFT));
}

export function createScrewBodyGeometry(standard: ScrewStandard, length: number): BufferGeometry {
  const lathe = new LatheGeometry(screwBodyOutline(standard, length), BODY_SEGMENTS);
  const soup = lathe.toNonIndexed();
  lathe.dispose();
  const pos = soup.getAttribute('position') as BufferAttribute;
  // The lathe's closing seam lands a rounding error off the opening one; snap it so both sides
  // share their corners and the crease rule sees one smooth surface.
  const arr = pos.array as Float32Array;
  for (let i = 0; i < arr.length; i += 1) if (Math.abs(arr[i]) < 1e-9) arr[i] = 0;
  soup.setAttribute('normal', new BufferAttribute(creasedNormals(arr, BODY_CREASE_DEG), 3));
  return soup;
}

/** Thread helix points; a screw shorter than about three shaft diameters gets none. */
export function screwThreadPoints(standard: ScrewStandard, length: number): number[] {
  const { a } = sizesOf(standard);
  const turns = Math.min(
    MAX_THREAD_TURNS,
    Math.max(0, Math.floor((length * (2 / 3) - 2 * a) / THREAD_PITCH)),
  );
  const count = THREAD_POINTS_PER_TURN * turns;
  const radius = a + THREAD_CLEARANCE;
  const out: number[] = [];
  for (let i = 0; i < count; i += 1) {
    const angle = (i * 2 * Math.PI) / THREAD_POINTS_PER_TURN;
    const y = -length / 3 + SEAT_LIFT - (i * THREAD_PITCH) / THREAD_POINTS_PER_TURN;
    out.push(radius * Math.cos(angle), y, radius * Math.sin(angle));
  }
  return out;
}

export function screwSlotPoints(standard: ScrewStandard): number[] {
  const c = sizesOf(standard).R / 1.75;
  const y = 0.0002;
  return [c, y, c, -c, y, -c, c, y, -c, -c, y, c];
}

const positionGeometry = (points: number[]): BufferGeometry => {
  const g = new BufferGeometry();
  g.setAttribute('position', new Float32BufferAttribute(points, 3));
  return g;
};

/** A CSS colour as sRGB channels, for the records that carry colours as numbers. */
function cssToRgb(css: string): Rgb {
  const c = new Color(css);
  const out = { r: 0, g: 0, b: 0 };
  c.getRGB(out, SRGBColorSpace);
  return out;
}

/** Distinct values within a micrometre, largest first. */
export function distinctDescending(values: number[]): number[] {
  const out: number[] = [];
  for (const v of [...values].sort((p, q) => q - p))
    if (!out.some((u) => Math.abs(u - v) < SAME)) out.push(v);
  return out;
}

export interface SpacingDimension {
  from: FacePoint;
  to: FacePoint;
  /** Stack index: the offset is `screwDimensionOffset` of it. */
  k: number;
}

/** The spacing dimensions of a pattern on a face of W by D, from the edges to the fasteners. */
export function screwSpacingDimensions(
  layout: string,
  positions: FacePoint[],
  W: number,
  D: number,
  orientation: string,
): SpacingDimension[] {
  const W2 = W / 2;
  const D2 = D / 2;
  const across = (x: number, k: number): SpacingDimension => ({
    from: { x, z: -D2 },
    to: { x: W2, z: -D2 },
    k,
  });
  const along = (z: number, k: number): SpacingDimension => ({ from: { x: W2, z }, to: { x: W2, z: D2 }, k });
  const xs = positions.map((p) => p.x);
  const zs = positions.map((p) => p.z);
  switch (layout) {
    case 'layout1':
      return [across(0, 0), { from: { x: W2, z: -D2 }, to: { x: W2, z: 0 }, k: 0 }];
    case 'layout2':
    case 'layout3A':
      if (orientation === 'vertical')
        return [
          ...[...zs].sort((p, q) => q - p).map(along),
          { from: { x: 0, z: -D2 }, to: { x: W2, z: -D2 }, k: 0 },
        ];
      return [
        ...[...xs].sort((p, q) => q - p).map(across),
        { from: { x: W2, z: -D2 }, to: { x: W2, z: 0 }, k: 0 },
      ];
    case 'layout2B': {
      const [A, B] = positions[0].x >= positions[1].x ? positions : [positions[1], positions[0]];
      return [across(A.x, 0), across(B.x, 1), along(A.z, 0), along(B.z, 1)];
    }
    // Turned, two of the zigzag's screws share an x: one dimension for both.
    case 'layout3B':
    case 'layout4':
    case 'layout5':
      return [...distinctDescending(xs).map(across), ...distinctDescending(zs).map(along)];
    default:
      return [];
  }
}

function dimensionRecord(d: SpacingDimension, color: Rgb): DimensionPlain {
  const at = (p: FacePoint): Vec3 => ({ x: p.x, y: 0, z: p.z });
  const record = createDimension(at(d.from), at(d.to), { color });
  record.size = { ...record.size, x: 2 * screwDimensionOffset(d.k) };
  return record;
}

function guideSegments(positions: FacePoint[], W: number, D: number, length: number): number[] {
  const y = SEAT_LIFT;
  const out: number[] = [];
  for (const z of distinctDescending(positions.map((p) => p.z))) out.push(-W / 2, y, z, W / 2, y, z);
  for (const x of distinctDescending(positions.map((p) => p.x))) out.push(x, y, -D / 2, x, y, D / 2);
  const reach = length + GUIDE_REACH;
  for (const p of positions) out.push(p.x, -reach + y, p.z, p.x, reach + y, p.z);
  return out;
}

export interface ScrewMeshOptions {
  /** Guides but no dimension objects: for rebuilds while a drag goes on. */
  skipDimensions?: boolean;
}

export function createScrewMesh(plain: ModelPlain, options: ScrewMeshOptions = {}): Mesh {
  if (plain.type !== 'screw') throw new Error('createScrewMesh: obj.type must be "screw"');
  const p: ScrewPlain = plain;
  const standard = screwStandardOf(p.diameterIndex);
  const L = p.screwLength;
  const W = p.size.x;
  const D = p.size.z;
  const isScrew = p.screwType === 'screw';
  const lift = p.screwPosition ?? 0;

  const bodyColor = new Color(p.screwColor ?? DEFAULT_SCREW_COLOR);
  // Lines and spacing dimensions: their own colour, else the fastener's at half brightness.
  const lineRgb = p.lineColor
    ? cssToRgb(p.lineColor)
    : halfRgb(cssToRgb(p.screwColor ?? DEFAULT_SCREW_COLOR));
  const lineColor = new Color().setRGB(lineRgb.r, lineRgb.g, lineRgb.b, SRGBColorSpace);
  const bodyMaterial = new MeshStandardMaterial({ color: bodyColor, metalness: 0.5, roughness: 0.4 });
  const lineMaterial = new LineBasicMaterial({ color: lineColor });
  const seatMaterial = new MeshBasicMaterial({
    color: 0x000000,
    transparent: true,
    opacity: 0.5,
    side: DoubleSide,
  });

  // Built once, shared by every fastener of the object.
  const body = createScrewBodyGeometry(standard, L);
  const threadPoints = isScrew ? screwThreadPoints(standard, L) : [];
  const thread = threadPoints.length > 0 ? positionGeometry(threadPoints) : null;
  const slot = isScrew ? positionGeometry(screwSlotPoints(standard)) : null;
  const { R } = sizesOf(standard);
  const seat = new RingGeometry(R, R + 0.001, 32).rotateX(-Math.PI / 2);

  const group = new Group();
  const positions = screwLayoutPositions(p.layout, W, D, p.orientation);
  for (const at of positions) {
    const fastener = new Group();
    fastener.position.set(at.x, lift, at.z);
    fastener.rotation.y = (lift * TURN_DEG_PER_M * Math.PI) / 180;
    const bodyMesh = new Mesh(body, bodyMaterial);
    bodyMesh.castShadow = true;
    bodyMesh.receiveShadow = true;
    fastener.add(bodyMesh);
    if (thread) fastener.add(new Line(thread, lineMaterial));
    if (slot) fastener.add(new LineSegments(slot, lineMaterial));
    const ring = new Mesh(seat, seatMaterial);
    ring.position.set(at.x, SEAT_LIFT, at.z);
    group.add(fastener, ring);
  }

  if (p.showDimension) {
    const guides = new LineSegments(
      positionGeometry(guideSegments(positions, W, D, L)),
      new LineDashedMaterial({ color: 0x000000, dashSize: GUIDE_DASH, gapSize: GUIDE_GAP }),
    );
    guides.computeLineDistances();
    group.add(guides);
    if (!options.skipDimensions) {
      for (const d of screwSpacingDimensions(p.layout, positions, W, D, p.orientation))
        group.add(createDimensionMesh(dimensionRecord(d, lineRgb)));
    }
  }

  const root = new Mesh(
    new BoxGeometry(Math.max(W, 0.001), Math.max(p.size.y, 0.0005), Math.max(D, 0.001)),
    new MeshBasicMaterial({ visible: false }),
  );
  const frame = new LineSegments(
    new EdgesGeometry(root.geometry),
    new LineBasicMaterial({
      color: 0x000000,
      transparent: true,
      opacity: 0.7,
      depthTest: false,
      depthWrite: false,
    }) as Material,
  );
  frame.renderOrder = 999;
  frame.frustumCulled = false;
  frame.visible = false;
  frame.userData.isScrewBoxFrame = true;
  root.add(group, frame);
  return finishObjectMesh(root, plain);
}

const halfRgb = (c: Rgb): Rgb => ({ r: c.r * 0.5, g: c.g * 0.5, b: c.b * 0.5 });
