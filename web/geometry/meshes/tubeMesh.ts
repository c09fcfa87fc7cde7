import {
  BackSide,
  Color,
  CylinderGeometry,
  Mesh,
  MeshStandardMaterial,
  RingGeometry,
  SRGBColorSpace,
  type BufferGeometry,
} from 'three';
import type { ModelPlain, Rgb } from '../../document/recordTypes';
import { resolvePaint } from '../../materials/paintStore';
import { createPaintMaterial } from '../finishes';
import { applySlantCuts, clampSlantCuts } from '../slantCuts';
import { createAabbContainer, createEdgeLines, expectType, finishObjectMesh } from './common';

const TUBE_SEGMENTS = 32;

export function tubeMaterialParams(subType: string): { roughness: number; metalness: number } {
  switch (subType) {
    case 'pvc':
      return { roughness: 0.6, metalness: 0 };
    case 'steel':
      return { roughness: 0.4, metalness: 0.8 };
    case 'coated':
      return { roughness: 0.5, metalness: 0.3 };
    case 'plated':
      return { roughness: 0.35, metalness: 0.85 };
    case 'copper':
      return { roughness: 0.45, metalness: 0.75 };
    default:
      return { roughness: 0.5, metalness: 0.5 };
  }
}

/** A standard material of a record colour, see-through without depth writing below full opacity. */
export function recordColorMaterial(
  color: Rgb,
  params: { roughness: number; metalness: number },
  opacity: number | undefined,
): MeshStandardMaterial {
  const see = opacity !== undefined && Number.isFinite(opacity) && opacity < 1;
  return new MeshStandardMaterial({
    color: new Color().setRGB(color.r, color.g, color.b, SRGBColorSpace),
    ...params,
    transparent: see,
    opacity: see ? Math.max(0, opacity) : 1,
    depthWrite: !see,
  });
}

/**
 * The material of a kind drawn in its record colour: a paint set on the object wins, so a
 * painted tube, sheet or profile shows the paint the cut list counts for it.
 */
export function paintedOrRecordMaterial(
  plain: ModelPlain,
  params: { roughness: number; metalness: number },
): MeshStandardMaterial {
  const paint = resolvePaint(plain.defaultPaintId);
  const opacity = (plain as { opacity?: number }).opacity;
  return paint
    ? createPaintMaterial(paint, null, plain.color, false, opacity)
    : recordColorMaterial(plain.color, params, opacity);
}

function zCylinder(radius: number, length: number, open: boolean): BufferGeometry {
  const g = new CylinderGeometry(radius, radius, length, TUBE_SEGMENTS, 1, open);
  g.rotateX(Math.PI / 2);
  return g;
}

export function createTubeMesh(plain: ModelPlain): Mesh {
  expectType('createTubeMesh', plain, 'tube');
  const R = plain.size.x / 2,
    L = plain.size.z;
  const t = Math.max(0, plain.thickness);
  const hollow = t > 1e-6 && t < R - 1e-6;
  const cuts = clampSlantCuts(plain.slantCuts, plain.size);
  const material = paintedOrRecordMaterial(plain, tubeMaterialParams(plain.subType));
  const root = createAabbContainer({ x: plain.size.x, y: plain.size.y, z: L });
  const shaded = (g: BufferGeometry, m: MeshStandardMaterial): Mesh => {
    const mesh = new Mesh(g, m);
    mesh.castShadow = mesh.receiveShadow = true;
    root.add(mesh);
    return mesh;
  };
  let outer: BufferGeometry;
  if (!hollow) {
    outer = applySlantCuts(zCylinder(R, L, false), plain.size, cuts, true);
    shaded(outer, material);
  } else {
    outer = applySlantCuts(zCylinder(R, L, true), plain.size, cuts, false);
    shaded(outer, material);
    const innerMaterial = material.clone();
    innerMaterial.side = BackSide;
    shaded(applySlantCuts(zCylinder(R - t, L, true), plain.size, cuts, false), innerMaterial);
    const front = new RingGeometry(R - t, R, TUBE_SEGMENTS);
    front.translate(0, 0, L / 2);
    shaded(applySlantCuts(front, plain.size, cuts, true), material);
    const back = new RingGeometry(R - t, R, TUBE_SEGMENTS);
    back.rotateY(Math.PI);
    back.translate(0, 0, -L / 2);
    shaded(applySlantCuts(back, plain.size, cuts, true), material);
  }
  const lines = createEdgeLines(outer, plain.color);
  // Hidden until a draw mode shows edges: then tubes, unlike profiles, keep lines of their own.
  lines.visible = false;
  root.add(lines);
  root.userData.outlineGeometry = outer;
  return finishObjectMesh(root, plain);
}
