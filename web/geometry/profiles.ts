import type { BufferGeometry } from 'three';
import { CylinderGeometry, ExtrudeGeometry, Path, Shape, SphereGeometry, Vector2 } from 'three';
import type { SteelShape, Vec3 } from '../document/recordTypes';

export interface Point2 {
  x: number;
  y: number;
}

export interface ProfileOutline {
  outer: Point2[];
  holes?: Point2[][];
}

export const STEEL_SHAPES: readonly SteelShape[] = [
  'lAngle',
  'flatBar',
  'squareTube',
  'channel',
  'hBeam',
  'cBeam',
  'tBeam',
];

const pts = (...xy: number[]): Point2[] => {
  const out: Point2[] = [];
  for (let i = 0; i < xy.length; i += 2) out.push({ x: xy[i], y: xy[i + 1] });
  return out;
};

export function steelProfileOutline(
  shape: string,
  width: number,
  height: number,
  thickness: number,
): ProfileOutline {
  const rw = width / 2,
    rh = height / 2,
    a = thickness;
  // prettier-ignore
  switch (shape) {
    case 'lAngle':
      return { outer: pts(-rw, -rh, rw, -rh, rw, -rh + a, -rw + a, -rh + a, -rw + a, rh, -rw, rh) };
    case 'squareTube': {
      const s = Math.min(a, Math.min(rw, rh) - 1e-6);
      return {
        outer: pts(-rw, -rh, rw, -rh, rw, rh, -rw, rh),
        holes: [pts(-rw + s, -rh + s, -rw + s, rh - s, rw - s, rh - s, rw - s, -rh + s)],
      };
    }
    case 'channel':
      return { outer: pts(-rw, -rh, rw, -rh, rw, rh, rw - a, rh, rw - a, -rh + a, -rw + a, -rh + a, -rw + a, rh, -rw, rh) };
    case 'hBeam':
      return {
        outer: pts(
          -rw, -rh, rw, -rh, rw, -rh + a, a / 2, -rh + a, a / 2, rh - a, rw, rh - a,
          rw, rh, -rw, rh, -rw, rh - a, -a / 2, rh - a, -a / 2, -rh + a, -rw, -rh + a,
        ),
      };
    case 'cBeam': {
      const o = width / 3;
      return {
        outer: pts(
          -rw, -rh, rw, -rh, rw, rh, rw - o, rh, rw - o, rh - a, rw - a, rh - a,
          rw - a, -rh + a, -rw + a, -rh + a, -rw + a, rh - a, -rw + o, rh - a, -rw + o, rh, -rw, rh,
        ),
      };
    }
    case 'tBeam':
      return { outer: pts(-rw, -rh, rw, -rh, rw, -rh + a, a / 2, -rh + a, a / 2, rh, -a / 2, rh, -a / 2, -rh + a, -rw, -rh + a) };
    default:
      return { outer: pts(-rw, -rh, rw, -rh, rw, rh, -rw, rh) };
  }
}

function shapeOf(outline: ProfileOutline): Shape {
  const shape = new Shape(outline.outer.map((p) => new Vector2(p.x, p.y)));
  for (const hole of outline.holes ?? []) shape.holes.push(new Path(hole.map((p) => new Vector2(p.x, p.y))));
  return shape;
}

/** The outline extruded by depth along z, centred on z = 0; flat shading unless asked otherwise. */
export function extrudeOutline(outline: ProfileOutline, depth: number, flat = true): BufferGeometry {
  let g: BufferGeometry = new ExtrudeGeometry(shapeOf(outline), {
    depth,
    steps: 1,
    bevelEnabled: false,
    curveSegments: 1,
  });
  g.translate(0, 0, -depth / 2);
  if (flat) {
    const plain = g.index ? g.toNonIndexed() : g;
    if (plain !== g) g.dispose();
    g = plain;
  }
  g.computeVertexNormals();
  return g;
}

export function buildSteelProfileGeometry(shape: string, size: Vec3, thickness: number): BufferGeometry {
  const w = size.x,
    h = size.y;
  const a = Math.max(0, Math.min(thickness, Math.min(w, h) / 2 - 1e-6));
  return extrudeOutline(steelProfileOutline(shape, w, h, a), size.z, true);
}

function extrudeUnitShape(shape: Shape, size: Vec3): BufferGeometry {
  const g = new ExtrudeGeometry(shape, { depth: 1, steps: 1, bevelEnabled: false, curveSegments: 64 });
  g.translate(0, 0, -0.5);
  g.scale(size.x, size.y, size.z);
  return g;
}

const unitSquare = (): Shape =>
  new Shape([new Vector2(-0.5, -0.5), new Vector2(0.5, -0.5), new Vector2(0.5, 0.5), new Vector2(-0.5, 0.5)]);

function holeRadius(holeDiameter: number | undefined, x: number): number {
  const d = holeDiameter ?? 0.02;
  if (!Number.isFinite(d) || d <= 0) return 0;
  return d / x / 2;
}

/** A cylinder or cone with its axis along z, the top radius at +z. */
function zCylinder(top: number, bottom: number, length: number): BufferGeometry {
  const g = new CylinderGeometry(top, bottom, length, 64, 1);
  g.rotateX(Math.PI / 2); // cylinder +y becomes +z
  return g;
}

export function buildExtrudeGeometry(
  shape: string,
  size: Vec3,
  holeDiameter?: number,
  topDiameter?: number,
): BufferGeometry {
  switch (shape) {
    case 'circle':
    case 'cone': {
      const R = Math.max(size.x, size.y) / 2;
      const g = zCylinder(shape === 'cone' ? 0 : R, R, size.z);
      if (size.x !== size.y && R > 0) g.scale(size.x / (2 * R), size.y / (2 * R), 1);
      return g;
    }
    case 'frustum': {
      const top = Math.max((topDiameter ?? 0.01) / 2, 0);
      return zCylinder(top, Math.max(size.x / 2, 0.0005), Math.max(size.z, 0.001));
    }
    case 'sphere':
      return new SphereGeometry(Math.max(size.x / 2, 0.0005), 64, 32);
    case 'panel':
    case 'square':
      return extrudeUnitShape(unitSquare(), size);
    case 'rightTriangle':
      return extrudeUnitShape(
        new Shape([new Vector2(-0.5, -0.5), new Vector2(0.5, -0.5), new Vector2(-0.5, 0.5)]),
        size,
      );
    case 'quadrantCylinder': {
      const s = new Shape();
      s.moveTo(-0.5, -0.5);
      s.lineTo(0.5, -0.5);
      s.absarc(-0.5, -0.5, 1, 0, Math.PI / 2, false);
      s.closePath();
      return extrudeUnitShape(s, size);
    }
    case 'roundHole': {
      const s = unitSquare();
      const r = holeRadius(holeDiameter, size.x);
      if (r > 0 && r < 0.5) {
        const hole = new Path();
        hole.absarc(0, 0, r, 0, Math.PI * 2, true);
        s.holes.push(hole);
      }
      return extrudeUnitShape(s, size);
    }
    case 'hexagonalHole': {
      const s = unitSquare();
      const r = holeRadius(holeDiameter, size.x);
      if (r > 0 && r < 0.5) {
        const corners = Array.from(
          { length: 6 },
          (_, k) => new Vector2(r * Math.cos((-k * Math.PI) / 3), r * Math.sin((-k * Math.PI) / 3)),
        );
        s.holes.push(new Path(corners));
      }
      return extrudeUnitShape(s, size);
    }
    case 'pipe': {
      const ring = Array.from(
        { length: 65 },
        (_, k) => new Vector2(0.5 * Math.cos((k / 64) * Math.PI * 2), 0.5 * Math.sin((k / 64) * Math.PI * 2)),
      );
      const s = new Shape(ring);
      const r = holeRadius(holeDiameter, size.x);
      if (r > 0 && r < 0.5) {
        const hole = Array.from(
          { length: 65 },
          (_, k) => new Vector2(r * Math.cos(-(k / 64) * Math.PI * 2), r * Math.sin(-(k / 64) * Math.PI * 2)),
        );
        s.holes.push(new Path(hole));
      }
      return extrudeUnitShape(s, size);
    }
    default:
      throw new Error(`buildExtrudeGeometry: unsupported shape ${shape}`);
  }
}

/** Signed area of a closed polygon (positive counter-clockwise). */
export function polygonArea(points: readonly Point2[]): number {
  let a = 0;
  for (let i = 0; i < points.length; i++) {
    const p = points[i],
      q = points[(i + 1) % points.length];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}
