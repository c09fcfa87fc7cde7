import { Quaternion, Vector2, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import {
  ProtractorAngleHandle,
  pointerAngleDeg,
  roundDraggedAngle,
  wheelProtractorAngle,
} from './ProtractorAngleHandle';
import { RotationGizmo, normaliseDelta, rotationStepAndSnap, screenAngleDeg } from './RotationGizmo';
import { frontOrtho, rayAt } from './testing';

const SIZE = 200;
const toPx = (ndc: { x: number; y: number }) =>
  new Vector2(((ndc.x + 1) * SIZE) / 2, ((1 - ndc.y) * SIZE) / 2);
const toNdc = (px: Vector2) => ({ x: (px.x / SIZE) * 2 - 1, y: 1 - (px.y / SIZE) * 2 });

/** Grabs the arc of handle 0 (about Z), turns the pointer by `turnDeg` on the screen at radius r (handle units). */
function rotationDrag(turnDeg: number, r: number, snapOff: boolean, fromBehind = false) {
  const camera = frontOrtho(fromBehind);
  const gizmo = new RotationGizmo();
  gizmo.show(new Vector3());
  gizmo.updateScale(camera);
  gizmo.group.updateMatrixWorld(true);
  const s = gizmo.group.scale.x;
  // The arc lies in XY centred at 45°; seen from behind, world +X is to the left.
  const side = fromBehind ? -1 : 1;
  const arc = { x: side * 0.27 * s * Math.SQRT1_2, y: 0.27 * s * Math.SQRT1_2 };
  expect(gizmo.hitTest(rayAt(camera, arc.x, arc.y))).toBe(true);
  expect(gizmo.hoveredFreeAxis).toBe(0);
  const centre = new Vector2(SIZE / 2, SIZE / 2);
  const start = toPx(arc);
  expect(gizmo.startDrag(start, new Vector3(), camera, SIZE, SIZE)).toBe(true);
  const startDeg = screenAngleDeg(start.x - centre.x, start.y - centre.y);
  const a = ((startDeg - turnDeg) * Math.PI) / 180;
  const radiusPx = (r * s * SIZE) / 2;
  const pointer = new Vector2(centre.x + radiusPx * Math.cos(a), centre.y + radiusPx * Math.sin(a));
  const result = gizmo.drag(pointer, toNdc(pointer), camera, snapOff, false);
  return { gizmo, result, camera, centre, s };
}

describe('rotation drag', () => {
  it.each([
    { snapOff: false, deg: 45, snapped: true },
    { snapOff: true, deg: 43, snapped: false },
  ])('43° in the 1° ring with snapOff=$snapOff reports $deg°', ({ snapOff, deg, snapped }) => {
    const { gizmo, result } = rotationDrag(43, 0.35, snapOff);
    expect(result).toEqual({ axis: 'x', totalDeg: deg });
    expect(gizmo.isSnappedTo45).toBe(snapped);
    expect(gizmo.currentPrecision).toBe(1);
  });

  it('the ring under the pointer sets the step, and leaving every ring keeps it for the next drag', () => {
    const { gizmo, result, camera, centre, s } = rotationDrag(12.34, 0.45, true);
    expect(result!.totalDeg).toBeCloseTo(12.3, 9);
    expect(gizmo.currentPrecision).toBe(0.1);
    const far = new Vector2(centre.x + 0.8 * s * 100, centre.y - 30);
    expect(gizmo.drag(far, toNdc(far), camera, true, false)).not.toBeNull();
    expect(gizmo.currentPrecision).toBe(0.1);
    gizmo.endDrag();
    expect(gizmo.currentPrecision).toBe(0.1);
    expect(gizmo.axes.every((a) => !a.auxiliaries.visible && a.cubeRoot.visible)).toBe(true);
  });

  it('the inner disc gives 5° steps; the coarse key gives 5° anywhere', () => {
    expect(rotationDrag(17, 0.15, true).result!.totalDeg).toBe(15);
    expect(rotationStepAndSnap(17.2, 5, true).deg).toBe(15);
  });

  it('turns the other way when the axis points away from the viewer', () => {
    const front = rotationDrag(30, 0.35, true).result!.totalDeg;
    const behind = rotationDrag(30, 0.35, true, true).result!.totalDeg;
    expect(front).toBe(30);
    expect(behind).toBe(-30);
  });

  it.each([
    [0, 1, 90],
    [0, -1, -90],
    [-1, 0, 180],
    [1, 1, 45],
  ])('screen angle of (%s, %s) is %s', (dx, dy, deg) => {
    expect(screenAngleDeg(dx, dy)).toBeCloseTo(deg, 6);
  });

  it('normalises deltas across the ±180° seam', () => {
    expect(normaliseDelta(350)).toBe(-10);
    expect(normaliseDelta(-190)).toBe(170);
  });

  it('a free arc in front of a cube hides the cube from a click', () => {
    const camera = frontOrtho();
    const gizmo = new RotationGizmo();
    gizmo.show(new Vector3());
    gizmo.updateScale(camera);
    gizmo.group.updateMatrixWorld(true);
    const s = gizmo.group.scale.x;
    // Handle 2's cube sits on +X at 0.3375; nothing lies in front of it.
    expect(gizmo.detectCubeClick(rayAt(camera, 0.3375 * s, 0))).toBe('z');
    expect(gizmo.detectCubeClick(rayAt(camera, 0.27 * s * Math.SQRT1_2, 0.27 * s * Math.SQRT1_2))).toBeNull();
  });
});

describe('protractor angle', () => {
  const base = new Vector2(1, 0);
  it.each([
    { v: [10, 0], flipped: false, deg: 0 },
    { v: [0, 10], flipped: false, deg: 90 },
    { v: [0, -10], flipped: false, deg: 270 },
    { v: [0, -10], flipped: true, deg: 90 },
    { v: [0.5, 0.5], flipped: false, deg: 0 },
  ])('pointer $v (flipped $flipped) reads $deg°', ({ v, flipped, deg }) => {
    expect(pointerAngleDeg(base, new Vector2(v[0], v[1]), flipped)).toBeCloseTo(deg, 9);
  });

  it.each([
    [0.04, false, false, 1],
    [359.7, false, false, 359],
    [37.46, true, false, 37.5],
    [37.46, false, true, 35],
    [37.46, true, true, 37.5],
  ])('a dragged %s° (fine %s, coarse %s) becomes %s°', (raw, fine, coarse, deg) => {
    expect(roundDraggedAngle(raw, fine, coarse)).toBe(deg);
  });

  it.each([
    [180, 1, 180],
    [179.95, 1, 180],
    [0, -1, 0],
    [45, 1, 45.1],
    // Beyond half a turn (from a drag or a file) the notch steps instead of jumping to 180°.
    [250, 1, 250.1],
    [250, -1, 249.9],
    [359, 1, 359],
    [180.05, -1, 179.95],
  ])('a wheel notch at %s° (sign %s) gives %s°', (angle, sign, next) => {
    expect(wheelProtractorAngle(angle, sign)).toBeCloseTo(next, 9);
  });

  it('a drag keeps the grab offset and the wheel stops at its limit', () => {
    const camera = frontOrtho();
    const handle = new ProtractorAngleHandle();
    // Lying flat would face the camera edge-on; stand the protractor up so its XZ plane faces +Z.
    const upright = new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), Math.PI / 2);
    handle.show(new Vector3(), upright, 0.5, 90);
    handle.updateScale(camera);
    handle.group.updateMatrixWorld(true);
    const cone = handle.handle.cone.getWorldPosition(new Vector3());
    const tip = new Vector3(0, 0.15 * handle.group.scale.x, 0).applyQuaternion(
      handle.handle.group.getWorldQuaternion(new Quaternion()),
    );
    const hit = cone.add(tip).project(camera);
    expect(handle.hitTest(rayAt(camera, hit.x, hit.y))).toBe(true);
    const centre = new Vector2(100, 100);
    // Local +X projects to the right; the pointer grabs a little past the handle.
    expect(handle.startDrag(centre, new Vector2(150, 100), 90, false, new Vector2(100, 150))).toBe(true);
    expect(handle.drag(new Vector2(100, 100.5), false, false)).toBeNull();
    expect(handle.drag(new Vector2(50, 100), false, false)).toEqual({ angle: 180 });
    expect(handle.applyWheelAdjustment(1)).toBeNull();
    expect(handle.applyWheelAdjustment(-1)).toBeCloseTo(179.9, 9);
    handle.endDrag();
    expect(handle.isDragging).toBe(false);
  });
});
