import { Box3, BoxGeometry, Color, Group, LineSegments, Mesh, OrthographicCamera, PerspectiveCamera, Quaternion, Scene, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import type { Snap } from '../../state/snapAlbumStore';
import { preparePrintScene, type PrintSceneHost } from './printScene';
import type { PrintSource } from './printSources';
import { computeVisibleBounds, printViewCamera, type LiveView } from './printViewCamera';

const projection = (face: 'top' | 'front' | 'side'): PrintSource => ({ kind: 'projection', projection: face, viewKey: `projection:${face}`, caption: face });
const live: LiveView = { camera: new PerspectiveCamera(20, 1, 0.01, 100), target: new Vector3() };
live.camera.position.set(3, 2.5, 3);
live.camera.lookAt(0, 0, 0);

const forward = (c: { getWorldDirection(v: Vector3): Vector3 }) => c.getWorldDirection(new Vector3()).toArray().map((v) => Math.round(v * 1000) / 1000 + 0);

describe('computeVisibleBounds', () => {
  it('frames the visible meshes, and a 1 m cube at the origin when none is shown', () => {
    const a = new Mesh(new BoxGeometry(1, 1, 1));
    a.position.set(2, 0.5, 0);
    const hidden = new Mesh(new BoxGeometry(1, 1, 1));
    hidden.position.set(-5, 0, 0);
    const parent = new Group();
    parent.visible = false;
    parent.add(hidden);
    for (const m of [a, parent]) m.updateMatrixWorld(true);
    expect(computeVisibleBounds([a, hidden]).min.toArray()).toEqual([1.5, 0, -0.5]);
    expect(computeVisibleBounds([hidden])).toEqual(new Box3(new Vector3(-0.5, -0.5, -0.5), new Vector3(0.5, 0.5, 0.5)));
  });
});

describe('printViewCamera', () => {
  const cube = new Box3(new Vector3(-0.5, -0.5, -0.5), new Vector3(0.5, 0.5, 0.5));
  it.each([
    ['top', [0, -1, 0], [0, 2, 0]],
    ['front', [0, 0, -1], [0, 0, 2]],
    ['side', [-1, 0, 0], [2, 0, 0]],
  ] as const)('the %s view of an empty design looks along %j from %j, framed on the cube', (face, direction, position) => {
    const view = printViewCamera(projection(face), 2, cube, live);
    const camera = view.camera as OrthographicCamera;
    expect(camera).toBeInstanceOf(OrthographicCamera);
    expect(forward(camera)).toEqual(direction);
    expect(camera.position.toArray()).toEqual(position);
    // Half height 1.1 / 2 over the 1 m cube, half width by the aspect; far 4 x the distance.
    expect([camera.top, camera.bottom, camera.right, camera.far]).toEqual([0.55, -0.55, 1.1, 8]);
    expect([view.rotate, view.zoom, view.orthographic]).toEqual([false, true, true]);
  });

  it('looks at the isometric views along the diagonals, and takes the live view for perspective', () => {
    const bounds = new Box3(new Vector3(0, 0, 0), new Vector3(2, 1, 0.5));
    const right = printViewCamera({ kind: 'isometric', thirdView: 'right-isome', viewKey: 'projection:third', caption: '' }, 1, bounds, live);
    const k = -Math.round(1000 / Math.sqrt(3)) / 1000;
    expect(forward(right.camera)).toEqual([k, k, k]);
    expect(right.target.toArray()).toEqual([1, 0.5, 0.25]);
    expect([(right.camera as OrthographicCamera).top, right.camera.far, right.rotate]).toEqual([1.2, 19.2, true]);
    const left = printViewCamera({ kind: 'isometric', thirdView: 'left-isome', viewKey: 'projection:third', caption: '' }, 1, bounds, live);
    expect(forward(left.camera)).toEqual([-k, k, k]);
    const perspective = printViewCamera({ kind: 'isometric', thirdView: 'perspective', viewKey: 'projection:third', caption: '' }, 1.5, bounds, live);
    expect(perspective.camera).toBeInstanceOf(PerspectiveCamera);
    expect([(perspective.camera as PerspectiveCamera).fov, (perspective.camera as PerspectiveCamera).aspect, perspective.rotate]).toEqual([20, 1.5, true]);
  });

  it('copies an orthographic live view with its centre, half height and zoom, and frames a slide', () => {
    const ortho = new OrthographicCamera(-3, 1, 2, -1, 0.01, 50);
    ortho.zoom = 2.5;
    ortho.position.set(0, 5, 0);
    ortho.up.set(0, 0, -1);
    ortho.lookAt(0, 0, 0);
    const copy = printViewCamera({ kind: 'current', visibleLayerIds: [0], viewKey: 'current', caption: '' }, 2, cube, { camera: ortho, target: new Vector3() });
    const c = copy.camera as OrthographicCamera;
    // Centre (-1, 0.5), half height 1.5, half width 3 at aspect 2.
    expect([c.left, c.right, c.top, c.bottom, c.zoom, c.far, copy.rotate]).toEqual([-4, 2, 2, -1, 2.5, 50, false]);

    const snap: Snap = {
      id: 4,
      name: 'Plan',
      camera: { position: { x: 0, y: 10, z: 0.001 }, target: { x: 0, y: 0, z: 0 }, fov: 20, isOrthographic: true, zoom: 3, orthoFrustum: { left: -2, right: 2, top: 1, bottom: -1 } },
    };
    const shot = printViewCamera({ kind: 'snap', snap, viewKey: 'snap:4', caption: 'Plan' }, 1, cube, live);
    const s = shot.camera as OrthographicCamera;
    expect([s.left, s.right, s.top, s.bottom, s.zoom, s.far, shot.rotate]).toEqual([-1, 1, 1, -1, 3, 100, false]);
    const persp = printViewCamera({ kind: 'snap', snap: { ...snap, camera: { ...snap.camera, isOrthographic: false, fov: 35 } }, viewKey: 'snap:4', caption: '' }, 1, cube, live);
    expect([(persp.camera as PerspectiveCamera).fov, persp.camera.near, persp.camera.far, persp.rotate]).toEqual([35, 0.01, 1000, true]);
  });
});

describe('preparePrintScene', () => {
  function fixture() {
    const scene = new Scene();
    scene.background = new Color(0xe8e8e8);
    const floor = new Mesh(new BoxGeometry(1, 0.01, 1));
    floor.userData.isFloorDecoration = true;
    const lines = new LineSegments();
    const part = new Mesh(new BoxGeometry(1, 1, 1));
    // A dimension lying flat (its up axis is y) is edge-on from the front, face-on from the top.
    const flat = new Group();
    flat.userData.isDimension = true;
    const standing = new Group();
    standing.userData.isTextBoard = true;
    standing.quaternion.copy(new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), Math.PI / 2));
    scene.add(floor, lines, part, flat, standing);
    scene.updateMatrixWorld(true);
    const calls: string[] = [];
    const host: PrintSceneHost = {
      scene,
      meshes: () => [part, flat, standing],
      applyAllObjectVisibilities: () => calls.push('visibility'),
      applySceneStateForRender: (camera) => calls.push(camera === live.camera ? 'annotations:view' : 'annotations:print'),
      activeCamera: () => live.camera,
    };
    return { scene, floor, lines, part, flat, standing, host, calls };
  }

  it('hides the floor, lines and edge-on annotations for the render and puts everything back', () => {
    const f = fixture();
    const background = f.scene.background;
    const front = printViewCamera(projection('front'), 1, new Box3(new Vector3(-1, -1, -1), new Vector3(1, 1, 1)), live).camera;
    const undo = preparePrintScene(projection('front'), front, f.host);
    expect((f.scene.background as Color).getHex()).toBe(0xffffff);
    expect([f.floor.visible, f.lines.visible, f.part.visible, f.flat.visible, f.standing.visible]).toEqual([false, false, true, false, true]);
    undo();
    expect(f.scene.background).toBe(background);
    expect([f.floor.visible, f.lines.visible, f.flat.visible, f.standing.visible]).toEqual([true, true, true, true]);
    // The annotations were turned to the print camera, then back to the editor's.
    expect(f.calls).toEqual(['annotations:print', 'annotations:view']);

    const top = printViewCamera(projection('top'), 1, new Box3(new Vector3(-1, -1, -1), new Vector3(1, 1, 1)), live).camera;
    const undoTop = preparePrintScene(projection('top'), top, f.host);
    expect([f.flat.visible, f.standing.visible]).toEqual([true, false]);
    undoTop();
    expect(f.standing.visible).toBe(true);
  });
});
