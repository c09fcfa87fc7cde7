// Pieces every annotation builder shares: colours from records, invisible pick planes.
import {
  Color,
  DoubleSide,
  Mesh,
  MeshBasicMaterial,
  PlaneGeometry,
  SRGBColorSpace,
  type Object3D,
} from 'three';
import type { Rgb } from '../../document/recordTypes';

/** Lies a hair above the floor so the two do not fight. */
export const ANNOTATION_LIFT = 0.0001;
/** Texts stand a little higher than their lines. */
export const TEXT_LIFT = 0.0005;

const channel = (v: number): number => Math.min(255, Math.max(0, Math.round(v * 255)));

/** A record colour as the 24-bit number the text objects take. */
export function rgbHex(color: Rgb): number {
  return (channel(color.r) << 16) | (channel(color.g) << 8) | channel(color.b);
}

export function recordColor(color: Rgb): Color {
  return new Color().setRGB(color.r, color.g, color.b, SRGBColorSpace);
}

const ignoreRays = (): void => undefined;

/** Rays pass through: the viewport picks these annotations by dedicated children. */
export function makeUnpickable<T extends Object3D>(object: T): T {
  object.raycast = ignoreRays;
  return object;
}

/** A horizontal plane geometry (the x-z plane, facing +y). */
export function horizontalPlane(width: number, depth: number): PlaneGeometry {
  return new PlaneGeometry(width, depth).rotateX(-Math.PI / 2);
}

/** An invisible mesh: drawn never, still hit by rays unless made unpickable. */
export function invisibleMesh(geometry: PlaneGeometry | Mesh['geometry'], doubleSided = false): Mesh {
  return new Mesh(
    geometry,
    doubleSided
      ? new MeshBasicMaterial({ visible: false, side: DoubleSide })
      : new MeshBasicMaterial({ visible: false }),
  );
}

/** Turns a text in its own plane, then lays it flat on the x-z plane. */
export function layFlat(object: Object3D, inPlaneDeg: number): void {
  object.rotation.set(-Math.PI / 2, 0, (inPlaneDeg * Math.PI) / 180);
}

export const degToRad = (deg: number): number => (deg * Math.PI) / 180;
