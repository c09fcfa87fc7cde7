import { Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { FACE_ON_COS_THRESHOLD, MoveAxis, MoveGizmo } from './MoveGizmo';
import { ResizeDirection, ResizeGizmo, applyFaceTravel } from './ResizeGizmo';
import { frontOrtho, ndcOf, perspectiveAt, rayAt } from './testing';

function grabMoveAxis(gizmo: MoveGizmo, camera: ReturnType<typeof frontOrtho>, tip: Vector3): boolean {
  gizmo.updateScale(camera);
  gizmo.group.updateMatrixWorld(true);
  const p = ndcOf(tip, camera);
  return gizmo.hitTest(rayAt(camera, p.x, p.y));
}

describe('MoveGizmo drag', () => {
  // Orthographic: the world delta along the axis is the amount, before rounding.
  it.each([
    { fine: false, coarse: false, moved: 0.012 },
    { fine: true, coarse: false, moved: 0.0125 },
    { fine: false, coarse: true, moved: 0.01 },
    { fine: true, coarse: true, moved: 0.0125 },
  ])('a 12.3 mm pointer move with fine=$fine coarse=$coarse moves $moved m', ({ fine, coarse, moved }) => {
    const camera = frontOrtho();
    const gizmo = new MoveGizmo();
    gizmo.show(new Vector3());
    // Handle 2 (`z`, blue) points along world +X; its cone sits at 0.225..0.325 times the scale 0.8.
    expect(grabMoveAxis(gizmo, camera, new Vector3(0.22, 0, 0))).toBe(true);
    expect(gizmo.hoveredAxis).toBe(MoveAxis.z);
    expect(gizmo.startDrag({ x: 0, y: 0 }, new Vector3())).toBe(true);
    const result = gizmo.drag({ x: 0.0123, y: 0.05 }, camera, fine, coarse);
    expect(result!.x).toBeCloseTo(moved, 9);
    expect(result!.y).toBe(0);
    expect(result!.z).toBe(0);
  });

  it('drops motion under half a step instead of gathering it', () => {
    const camera = frontOrtho();
    const gizmo = new MoveGizmo();
    gizmo.show(new Vector3());
    grabMoveAxis(gizmo, camera, new Vector3(0.22, 0, 0));
    gizmo.startDrag({ x: 0, y: 0 }, new Vector3());
    let last = new Vector3();
    for (let i = 1; i <= 5; i += 1) last = gizmo.drag({ x: i * 0.0004, y: 0 }, camera, false, false)!;
    expect(last.x).toBe(0);
  });

  it('follows the space orientation: the x handle of a part turned 90° about Y moves along world X', () => {
    const gizmo = new MoveGizmo();
    gizmo.setSpaceQuaternion(new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 2));
    expect(gizmo.getWorldAxisVector(MoveAxis.x).x).toBeCloseTo(1, 9);
  });

  it('on a perspective camera moves about as far as the pointer travels at the part', () => {
    const camera = perspectiveAt(new Vector3(0, 0, 5));
    const gizmo = new MoveGizmo();
    gizmo.show(new Vector3());
    gizmo.updateScale(camera);
    gizmo.group.updateMatrixWorld(true);
    const scale = gizmo.group.scale.x;
    const tip = ndcOf(new Vector3(0.27 * scale, 0, 0), camera);
    expect(gizmo.hitTest(rayAt(camera, tip.x, tip.y))).toBe(true);
    gizmo.startDrag(ndcOf(new Vector3(), camera), new Vector3());
    const moved = gizmo.drag(ndcOf(new Vector3(0.1, 0, 0), camera), camera, false, false)!;
    expect(moved.x).toBeCloseTo(0.1, 2);
  });

  it('hides an arrow that points at the viewer, unless it is the one being dragged', () => {
    const gizmo = new MoveGizmo();
    gizmo.show(new Vector3());
    const headOn = perspectiveAt(new Vector3(5, 0.5, 0));
    gizmo.updateScale(headOn);
    expect(Math.abs(new Vector3(5, 0.5, 0).normalize().x)).toBeGreaterThan(FACE_ON_COS_THRESHOLD);
    expect(gizmo.handles.map((h) => h.group.visible)).toEqual([true, true, false]);
    // Hidden: the cone along X cannot be hovered even where it would be.
    gizmo.group.updateMatrixWorld(true);
    expect(gizmo.hitTest(rayAt(headOn, 0, 0))).toBe(false);

    const side = frontOrtho();
    grabMoveAxis(gizmo, side, new Vector3(0.22, 0, 0));
    gizmo.startDrag({ x: 0, y: 0 }, new Vector3());
    gizmo.updateScale(headOn);
    expect(gizmo.handles[MoveAxis.z].group.visible).toBe(true);
    gizmo.endDrag();
    gizmo.updateScale(headOn);
    expect(gizmo.handles[MoveAxis.z].group.visible).toBe(false);
  });
});

describe('resize arithmetic', () => {
  const identity = new Quaternion();
  const size = new Vector3(0.1, 0.02, 0.5);
  it.each([
    {
      name: 'pulls xPlus, the xMinus face stays',
      dir: 0,
      amount: 0.01,
      sym: false,
      max: undefined,
      x: 0.11,
      z: 0.5,
      px: 0.005,
      pz: 0,
    },
    {
      name: 'pulls zMinus outwards',
      dir: 2,
      amount: 0.1,
      sym: false,
      max: undefined,
      x: 0.1,
      z: 0.6,
      px: 0,
      pz: -0.05,
    },
    {
      name: 'never below 1 mm',
      dir: 0,
      amount: -1,
      sym: false,
      max: undefined,
      x: 0.001,
      z: 0.5,
      px: -0.0495,
      pz: 0,
    },
    {
      name: 'a symmetric axis doubles and keeps the centre',
      dir: 1,
      amount: 0.001,
      sym: true,
      max: undefined,
      x: 0.1,
      z: 0.502,
      px: 0,
      pz: 0,
    },
    {
      name: 'capped at the stock width',
      dir: 3,
      amount: 0.05,
      sym: false,
      max: { x: 0.105 },
      x: 0.105,
      z: 0.5,
      px: -0.0025,
      pz: 0,
    },
    {
      name: 'a cap on another axis leaves z free',
      dir: 1,
      amount: 0.05,
      sym: false,
      max: { x: 0.105, y: 0.03 },
      x: 0.1,
      z: 0.55,
      px: 0,
      pz: 0.025,
    },
  ])('$name', ({ dir, amount, sym, max, x, z, px, pz }) => {
    const r = applyFaceTravel(size, new Vector3(), identity, dir, amount, sym, max);
    expect(r.size.x).toBeCloseTo(x, 9);
    expect(r.size.y).toBe(0.02);
    expect(r.size.z).toBeCloseTo(z, 9);
    expect(r.position.x).toBeCloseTo(px, 9);
    expect(r.position.z).toBeCloseTo(pz, 9);
  });

  it('moves along the face direction turned with the part', () => {
    const turned = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 2);
    const r = applyFaceTravel(size, new Vector3(), turned, ResizeDirection.xPlus, 0.02, false, undefined);
    // Local +X turned 90° about Y is world −Z.
    expect(r.position.z).toBeCloseTo(-0.01, 9);
  });
});

describe('ResizeGizmo', () => {
  function grabbed(config?: { x: boolean; z: boolean }) {
    const camera = frontOrtho();
    const gizmo = new ResizeGizmo();
    gizmo.setHandleConfig({
      visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
      symmetricAxes: config ?? { x: false, z: false },
    });
    gizmo.showWithRotation(new Vector3(), new Quaternion(), new Vector3(0.4, 0.1, 0.3));
    gizmo.updateScale(camera);
    gizmo.group.updateMatrixWorld(true);
    // The xPlus arrow starts at the face (x = 0.2) and its cone spans 0.1..0.2 of the scale 0.8.
    expect(gizmo.hitTest(rayAt(camera, 0.2 + 0.15 * 0.8, 0))).toBe(true);
    expect(gizmo.hoveredDirection).toBe(ResizeDirection.xPlus);
    gizmo.startDrag({ x: 0, y: 0 }, new Vector3(0.4, 0.1, 0.3), new Vector3());
    return { camera, gizmo };
  }

  it('a drag pulls the face and moves its handle with it', () => {
    const { camera, gizmo } = grabbed();
    const r = gizmo.drag({ x: 0.05, y: 0 }, camera, false, false)!;
    expect(r.size.x).toBeCloseTo(0.45, 9);
    expect(r.position.x).toBeCloseTo(0.025, 9);
    expect(gizmo.getActiveHandleLocalPosition()!.x * gizmo.group.scale.x).toBeCloseTo(0.225, 9);
    expect(gizmo.drag({ x: 0.0502, y: 0 }, camera, false, false)).toBeNull();
  });

  it('on a symmetric axis a 1 mm step changes the extent by 2 mm and keeps the centre', () => {
    const { camera, gizmo } = grabbed({ x: true, z: false });
    const r = gizmo.drag({ x: 0.001, y: 0 }, camera, false, false)!;
    expect(r.size.x).toBeCloseTo(0.402, 9);
    expect(r.position.x).toBe(0);
  });

  it('a wheel notch is one length snap step, and nothing once the floor is reached', () => {
    const gizmo = new ResizeGizmo();
    gizmo.showWithRotation(new Vector3(), new Quaternion(), new Vector3(0.0012, 0.1, 0.3));
    expect(gizmo.applyWheelAdjustment(ResizeDirection.xMinus, -1)!.size.x).toBeCloseTo(0.001, 9);
    expect(gizmo.applyWheelAdjustment(ResizeDirection.xMinus, -1)).toBeNull();
    expect(gizmo.applyWheelAdjustment(ResizeDirection.zPlus, 1)!.size.z).toBeCloseTo(0.3005, 9);
  });
});
