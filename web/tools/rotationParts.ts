// The pieces of one axis of the rotation handles, built in the XY plane and carried into the
// plane of their axis.
import type { MeshBasicMaterial } from 'three';
import {
  BoxGeometry,
  BufferGeometry,
  CircleGeometry,
  Color,
  EdgesGeometry,
  Float32BufferAttribute,
  Group,
  Line,
  LineSegments,
  Matrix4,
  Mesh,
  RingGeometry,
  Vector3,
} from 'three';
import {
  HANDLE_AXES,
  HANDLE_RENDER_ORDER,
  asOverlay,
  overlayLineMaterial,
  overlayMeshMaterial,
} from './gizmoCommon';

const DEG = Math.PI / 180;
export const ARC_RADIUS = 0.27;
const ARC_CENTRE_DEG = 45;
export const CUBE_EDGE = 0.0533;
export const CUBE_DISTANCE = 0.3375;
export const PROTRACTOR_RING_WIDTH = 0.004;

export interface PrecisionRingSpec {
  inner: number;
  outer: number;
  colourFactor: number;
  opacity: number;
  stepDeg: number;
}

export const PRECISION_RINGS: readonly PrecisionRingSpec[] = [
  { inner: 0, outer: 0.3, colourFactor: 0.8, opacity: 0.15, stepDeg: 5 },
  { inner: 0.3, outer: 0.4, colourFactor: 1.0, opacity: 0.1, stepDeg: 1 },
  { inner: 0.4, outer: 0.5, colourFactor: 1.2, opacity: 0.08, stepDeg: 0.1 },
];
export const RING_HIGHLIGHT_FACTOR = 1.25;
export const RING_HIGHLIGHT_OPACITY = 0.28;

/** The in-plane directions of each axis's arc: u then v, with u × v the axis. */
const PLANE_BASES: readonly (readonly [Vector3, Vector3])[] = [
  [new Vector3(1, 0, 0), new Vector3(0, 1, 0)],
  [new Vector3(0, 0, 1), new Vector3(1, 0, 0)],
  [new Vector3(0, 1, 0), new Vector3(0, 0, 1)],
];

export function planeBasis(index: number): Matrix4 {
  const [u, v] = PLANE_BASES[index];
  return new Matrix4().makeBasis(u, v, HANDLE_AXES[index] as Vector3);
}

/** Each channel of a 24-bit colour multiplied, capped at 255. */
export function scaleColour(hex: number, factor: number): number {
  const c = new Color(hex);
  const channel = (v: number) => Math.min(255, Math.round(v * 255 * factor));
  return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

function polar(r: number, deg: number): [number, number] {
  return [r * Math.cos(deg * DEG), r * Math.sin(deg * DEG)];
}

/** The dragged arc: a band of 20° with an arrow head at each end whose tips sit at ±20°. */
function arcGeometry(): BufferGeometry {
  const ring = new RingGeometry(0.245, 0.295, 16, 1, (ARC_CENTRE_DEG - 10) * DEG, 20 * DEG);
  const positions = Array.from(ring.getAttribute('position').array as Float32Array);
  const index = Array.from(ring.getIndex()!.array);
  ring.dispose();
  for (const side of [-1, 1]) {
    const base = ARC_CENTRE_DEG + side * 10;
    const tip = ARC_CENTRE_DEG + side * 20;
    const start = positions.length / 3;
    positions.push(...polar(ARC_RADIUS - 0.06, base), 0, ...polar(ARC_RADIUS + 0.06, base), 0);
    positions.push(...polar(ARC_RADIUS, tip), 0);
    index.push(start, start + 1, start + 2);
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new Float32BufferAttribute(positions, 3));
  g.setIndex(index);
  return g;
}

function tickGeometry(rim: number, everyDeg: number, lengthAt: (deg: number) => number): BufferGeometry {
  const points: number[] = [];
  for (let k = 0; k * everyDeg < 360 - 1e-9; k += 1) {
    const deg = k * everyDeg;
    const len = lengthAt(Math.round(deg * 10) / 10);
    points.push(...polar(rim, deg), 0, ...polar(rim - len, deg), 0);
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new Float32BufferAttribute(points, 3));
  return g;
}

export interface RotationAxisParts {
  root: Group;
  arc: Mesh;
  arcMaterial: MeshBasicMaterial;
  hitBand: Mesh;
  cube: Mesh;
  cubeMaterial: MeshBasicMaterial;
  cubeRoot: Group;
  protractor: Mesh;
  rings: Mesh[];
  ringMaterials: MeshBasicMaterial[];
  ringColours: number[];
  auxiliaries: Group;
}

export function buildRotationAxis(index: number, colour: number): RotationAxisParts {
  const root = new Group();
  const basis = planeBasis(index);

  const arcMaterial = overlayMeshMaterial(colour, 0.8, true);
  const arc = asOverlay(
    new Mesh(arcGeometry().applyMatrix4(basis), arcMaterial),
    HANDLE_RENDER_ORDER + 1,
    true,
  );
  const bandMaterial = overlayMeshMaterial(colour, 0, true);
  bandMaterial.visible = false;
  const band = new RingGeometry(0.23, 0.31, 16, 1, (ARC_CENTRE_DEG - 20) * DEG, 40 * DEG).applyMatrix4(basis);
  const hitBand = asOverlay(new Mesh(band, bandMaterial), HANDLE_RENDER_ORDER, true);

  const axis = HANDLE_AXES[index] as Vector3;
  const cubeRoot = new Group();
  const cubeMaterial = overlayMeshMaterial(colour, 0.6);
  const cubeGeometry = new BoxGeometry(CUBE_EDGE, CUBE_EDGE, CUBE_EDGE);
  const cube = asOverlay(new Mesh(cubeGeometry, cubeMaterial), HANDLE_RENDER_ORDER + 2, true);
  cube.position.copy(axis).multiplyScalar(CUBE_DISTANCE);
  const outline = asOverlay(
    new LineSegments(new EdgesGeometry(cubeGeometry), overlayLineMaterial(0x222222, 1)),
    HANDLE_RENDER_ORDER + 2,
  );
  cube.add(outline);
  const stem = asOverlay(
    new Line(
      new BufferGeometry().setFromPoints([new Vector3(), axis.clone().multiplyScalar(CUBE_DISTANCE - 0.04)]),
      overlayLineMaterial(colour, 0.5),
    ),
  );
  cubeRoot.add(stem, cube);

  const auxiliaries = new Group();
  auxiliaries.visible = false;
  const protractor = asOverlay(
    new Mesh(
      new RingGeometry(
        ARC_RADIUS - PROTRACTOR_RING_WIDTH / 2,
        ARC_RADIUS + PROTRACTOR_RING_WIDTH / 2,
        96,
        1,
        (ARC_CENTRE_DEG + 20) * DEG,
        320 * DEG,
      ).applyMatrix4(basis),
      overlayMeshMaterial(colour, 0.3, true),
    ),
    HANDLE_RENDER_ORDER,
  );
  auxiliaries.add(protractor);
  const rings: Mesh[] = [];
  const ringMaterials: MeshBasicMaterial[] = [];
  const ringColours: number[] = [];
  PRECISION_RINGS.forEach((spec, i) => {
    const ringColour = scaleColour(colour, spec.colourFactor);
    const material = overlayMeshMaterial(ringColour, spec.opacity, true);
    const geometry =
      spec.inner === 0 ? new CircleGeometry(spec.outer, 96) : new RingGeometry(spec.inner, spec.outer, 96, 1);
    const ring = asOverlay(new Mesh(geometry.applyMatrix4(basis), material), HANDLE_RENDER_ORDER);
    ring.name = `PrecisionRing${i}`;
    rings.push(ring);
    ringMaterials.push(material);
    ringColours.push(ringColour);
    auxiliaries.add(ring);
  });
  const ticks0 = tickGeometry(0.3, 5, (deg) => (deg % 30 === 0 ? 0.04 : 0.02)).applyMatrix4(basis);
  const ticks1 = tickGeometry(0.4, 1, (deg) =>
    deg % 30 === 0 ? 0.1 : deg % 5 === 0 ? 0.05 : 0.015,
  ).applyMatrix4(basis);
  auxiliaries.add(
    asOverlay(new LineSegments(ticks0, overlayLineMaterial(0x888888, 1))),
    asOverlay(new LineSegments(ticks1, overlayLineMaterial(0x666666, 1))),
  );

  root.add(auxiliaries, hitBand, arc, cubeRoot);
  return {
    root,
    arc,
    arcMaterial,
    hitBand,
    cube,
    cubeMaterial,
    cubeRoot,
    protractor,
    rings,
    ringMaterials,
    ringColours,
    auxiliaries,
  };
}
