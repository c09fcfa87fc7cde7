import { Quaternion, Raycaster, Vector2, Vector3, type Camera, type PerspectiveCamera } from 'three';
import { describe, expect, it } from 'vitest';
import type { PickParts } from './gizmoCommon';
import { MoveGizmo } from './MoveGizmo';
import { PlaneMoveHandles } from './PlaneMoveHandles';
import { ReferencePositionCubes } from './ReferencePositionCubes';
import { ResizeGizmo } from './ResizeGizmo';
import { RotationGizmo } from './RotationGizmo';
import { perspectiveAt } from './testing';

const GRID = 61;

/** The id picked (or null) under each pointer of a grid over the middle of the view. */
function picksOver(pick: PickParts, camera: Camera): (number | null)[] {
  const raycaster = new Raycaster();
  raycaster.layers.set(1);
  const ndc = new Vector2();
  const out: (number | null)[] = [];
  for (let i = 0; i < GRID; i++) {
    for (let j = 0; j < GRID; j++) {
      raycaster.setFromCamera(ndc.set(-0.5 + i / (GRID - 1), -0.5 + j / (GRID - 1)), camera);
      out.push(pick.nearest(raycaster)?.object.id ?? null);
    }
  }
  return out;
}

const distinct = (ids: (number | null)[]) => new Set(ids.filter((id) => id !== null)).size;

const AT = new Vector3(0.05, 0, -0.03);
const TURNED = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), 0.4);

describe('PickParts', () => {
  it.each([
    { name: 'move arrows', make: () => show(new MoveGizmo(), (g) => g.show(AT)) },
    { name: 'plates', make: () => show(new PlaneMoveHandles(), (g) => g.show(AT)) },
    { name: 'rotation arcs and cubes', make: () => show(new RotationGizmo(), (g) => g.show(AT)) },
    { name: 'resize arrows', make: () => show(new ResizeGizmo(), (g) => g.showWithRotation(AT, TURNED, new Vector3(0.3, 0.1, 0.2))) },
    { name: 'reference cubes', make: () => show(new ReferencePositionCubes(), (g) => g.show(AT, TURNED, 0.4, 1)) },
  ])('$name: the listed shown parts pick what a walk over every part picks', ({ make }) => {
    const camera = perspectiveAt(new Vector3(0.8, 0.6, 1.0));
    const gizmo = make();
    gizmo.updateScale(camera);
    gizmo.group.updateMatrixWorld(true);
    const walked = picksOver(gizmo.pick, camera);
    gizmo.pick.refresh();
    expect(picksOver(gizmo.pick, camera)).toEqual(walked);
    expect(distinct(walked), 'the pointers meet several parts').toBeGreaterThan(1);
  });

  // Both cameras stand √2 m from the gizmo, so its scale stays and only what is shown changes.
  const oblique = () => perspectiveAt(new Vector3(0.8, 0.6, 1.0));
  const alongX = () => perspectiveAt(new Vector3(1.4, 0.2, 0));
  it.each([
    {
      name: 'an arrow turned face-on by a frame',
      make: () => show(new MoveGizmo(), (g) => g.show(new Vector3())),
      view: alongX,
      change: (g: MoveGizmo, camera: PerspectiveCamera) => g.updateScale(camera),
    },
    {
      name: 'resize arrows taken off by the handle config',
      make: () => show(new ResizeGizmo(), (g) => g.showWithRotation(new Vector3(), new Quaternion(), new Vector3(0.3, 0.1, 0.2))),
      view: oblique,
      change: (g: ResizeGizmo) =>
        g.setHandleConfig({ visibleHandles: { xPlus: false, xMinus: true, zPlus: false, zMinus: true }, symmetricAxes: { x: false, z: false } }),
    },
  ])('$name: a list kept from before picks as a new one does', ({ make, view, change }) => {
    const gizmo = make();
    gizmo.updateScale(oblique());
    gizmo.group.updateMatrixWorld(true);
    gizmo.pick.refresh();
    const camera = view();
    const before = picksOver(gizmo.pick, camera);
    (change as (g: typeof gizmo, c: PerspectiveCamera) => void)(gizmo, camera);
    gizmo.group.updateMatrixWorld(true);
    const kept = picksOver(gizmo.pick, camera);
    gizmo.pick.refresh();
    const listed = picksOver(gizmo.pick, camera);
    expect(kept).toEqual(listed);
    expect(listed, 'the change hid a part under some pointer').not.toEqual(before);
  });
});

function show<T>(gizmo: T, place: (g: T) => void): T {
  place(gizmo);
  return gizmo;
}
