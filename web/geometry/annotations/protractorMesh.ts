// An angle measure: two legs from the centre, the arc between them, arrow heads and the value,
// in the local x-z plane; a point at angle φ lies at (r cos φ, y, r sin φ).
import {
  BufferAttribute,
  BufferGeometry,
  DoubleSide,
  Group,
  Mesh,
  MeshBasicMaterial,
  Vector3,
  type Object3D,
} from 'three';
import type { ModelPlain, ProtractorPlain } from '../../document/recordTypes';
import { finishObjectMesh } from '../meshes/common';
import { createText3D } from '../textShapes';
import {
  ANNOTATION_LIFT,
  TEXT_LIFT,
  degToRad,
  horizontalPlane,
  invisibleMesh,
  layFlat,
  makeUnpickable,
  recordColor,
  rgbHex,
} from './common';
import { createFatLineSegments } from './fatLines';
import { ARROW_SCALE } from './dimensionMesh';

export const PROTRACTOR_FILL_COLOR = 0xaaaaaa;
export const MIN_PROTRACTOR_ANGLE = 0.1;
export const MAX_PROTRACTOR_ANGLE = 359.9;
const ARC_STEP_DEG = 2;
const TICK_LIMIT_DEG = 180;
const MIN_PICK = 0.02;

export const clampProtractorAngle = (angle: number): number =>
  Math.min(MAX_PROTRACTOR_ANGLE, Math.max(MIN_PROTRACTOR_ANGLE, Number.isFinite(angle) ? angle : 60));

/** 0, 2, 4, ... below the angle, then the angle itself. */
export function protractorArcAngles(angle: number): number[] {
  const out: number[] = [];
  for (let a = 0; a < angle - 1e-9; a += ARC_STEP_DEG) out.push(a);
  out.push(angle);
  return out;
}

const pointAt = (r: number, deg: number, y: number): Vector3 =>
  new Vector3(r * Math.cos(degToRad(deg)), y, r * Math.sin(degToRad(deg)));

function polylineSegments(points: Vector3[]): Vector3[] {
  const out: Vector3[] = [];
  for (let i = 0; i + 1 < points.length; i += 1) out.push(points[i], points[i + 1]);
  return out;
}

function fanGeometry(r: number, angles: number[], y: number): BufferGeometry {
  const positions: number[] = [];
  for (let i = 0; i + 1 < angles.length; i += 1) {
    const a = pointAt(r, angles[i], y);
    const b = pointAt(r, angles[i + 1], y);
    // Wound so the face looks up (+y).
    positions.push(0, y, 0, b.x, b.y, b.z, a.x, a.y, a.z);
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new BufferAttribute(new Float32Array(positions), 3));
  g.computeVertexNormals();
  return g;
}

/** Tick marks every degree up to half a turn; every fifth one is longer. */
export function protractorTickSegments(r: number, angle: number, y: number): Vector3[] {
  const out: Vector3[] = [];
  const last = Math.min(angle, TICK_LIMIT_DEG);
  for (let deg = 0; deg <= last + 1e-9; deg += 1) {
    const inner = deg % 5 === 0 ? 0.93 * r : 0.97 * r;
    out.push(pointAt(inner, deg, y), pointAt(r, deg, y));
  }
  return out;
}

/** The arrow head of one arc end: t = 1 sits inside the legs, -1 outside. */
export function protractorArrowPoints(t: number): Vector3[] {
  const tip = new Vector3(0, 0, 0);
  return [tip, new Vector3(4 * t, 0, 1), tip, new Vector3(4 * t, 0, -1)];
}

/** The value caption: the angle rounded to a tenth and the degree sign. */
export const protractorCaption = (angle: number): string => `${Math.round(angle * 10) / 10}°`;

const tagPart = <T extends Object3D>(o: T): T => {
  o.userData.isProtractorPart = true;
  return o;
};

export function createProtractorMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'protractor') throw new Error('createProtractorMesh called with non-protractor plain');
  const p: ProtractorPlain = plain;
  const r = p.size.x / 2;
  const A = clampProtractorAngle(p.angle);
  const y0 = ANNOTATION_LIFT;
  const color = recordColor(p.color);
  const hex = rgbHex(p.color);
  const angles = protractorArcAngles(A);

  const root = makeUnpickable(
    invisibleMesh(horizontalPlane(Math.max(p.size.x, MIN_PICK), Math.max(p.size.z, MIN_PICK))),
  );
  root.userData.isProtractor = true;

  const pick = tagPart(invisibleMesh(fanGeometry(r, angles, 0), true));
  pick.userData.isProtractorClickPick = true;

  const decor = tagPart(new Group());
  decor.visible = false;
  decor.userData.isProtractorSelectionDecor = true;
  const fill = new Mesh(
    fanGeometry(r, angles, y0),
    new MeshBasicMaterial({
      color: PROTRACTOR_FILL_COLOR,
      transparent: true,
      opacity: 0.3,
      side: DoubleSide,
      depthWrite: false,
      polygonOffset: true,
      polygonOffsetFactor: 1,
      polygonOffsetUnits: 1,
    }),
  );
  const centre = new Vector3(0, y0, 0);
  const arcPoints = angles.map((a) => pointAt(r, a, y0));
  const outline = createFatLineSegments(
    [...polylineSegments(arcPoints), centre, arcPoints[0], centre, arcPoints[arcPoints.length - 1]],
    color,
    p.lineWidth,
    0,
  );
  outline.userData.baseProtractorLineColor = hex;
  const ticks = createFatLineSegments(protractorTickSegments(r, A, y0), color, p.lineWidth, 0);
  ticks.userData.baseProtractorLineColor = hex;
  decor.add(fill, outline, ticks);

  const legs = tagPart(
    createFatLineSegments(
      [centre, pointAt(1.1 * r, 0, y0), centre, pointAt(1.1 * r, A, y0)],
      color,
      p.lineWidth,
      p.auxLinePattern,
    ),
  );
  const arc = tagPart(createFatLineSegments(polylineSegments(arcPoints), color, p.lineWidth, p.linePattern));

  const arrowGroups: Group[] = [];
  if (p.arrowType !== 'none') {
    const t = p.arrowType === 'inside' ? 1 : -1;
    const ends: Array<[Vector3, number]> = [
      [pointAt(r, 0, y0), -90],
      [pointAt(r, A, y0), 90 - A],
    ];
    for (const [at, turnDeg] of ends) {
      const group = tagPart(new Group());
      group.position.copy(at);
      group.rotation.y = degToRad(turnDeg);
      group.scale.setScalar(ARROW_SCALE);
      group.add(createFatLineSegments(protractorArrowPoints(t), color, p.lineWidth, 0));
      arrowGroups.push(group);
    }
  }

  const text = createText3D(protractorCaption(A), { fontSize: p.fontSize * 0.001, color: hex });
  layFlat(text, -90);
  text.renderOrder = 1;
  text.visible = p.textVisible;
  text.userData.isProtractorText = true;
  const textGroup = tagPart(new Group());
  const rt = r + Math.max(0.1 * r, 0.01);
  textGroup.position.copy(pointAt(rt, A / 2, y0 + TEXT_LIFT));
  textGroup.rotation.y = -degToRad(A / 2);
  textGroup.add(text);

  root.add(pick, decor, legs, arc, ...arrowGroups, textGroup);
  root.userData.protractorTextGroup = textGroup;
  root.userData.protractorArrowGroups = arrowGroups;
  root.userData.protractorSelectionDecor = decor;
  return finishObjectMesh(root, plain);
}
