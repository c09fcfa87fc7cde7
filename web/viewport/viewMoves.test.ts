import { OrthographicCamera, PerspectiveCamera, Vector3 } from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import { snapScene, box } from '../tools/snapFixture';
import { useEditorStore } from '../state/editorStore';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { ViewCamera, type ViewCam } from './viewCamera';
import { Walkthrough } from './walkthrough';
import { classifyWheel } from './wheelNavigation';
import './EditorViewport'; // the engine the store actions reach

describe('classifyWheel', () => {
  const wheel = (
    deltaX: number,
    deltaY: number,
    shiftKey = false,
    extra: { deltaMode?: number; ctrlKey?: boolean } = {},
  ) => ({
    deltaX,
    deltaY,
    shiftKey,
    deltaMode: extra.deltaMode ?? 0,
    ctrlKey: extra.ctrlKey ?? false,
  });
  it.each([
    // A mouse notch either way zooms (or edits a value) in every style: the size counts, not its sign.
    { style: 'trackpad', e: wheel(0, -100), is: 'none' },
    { style: 'trackpad', e: wheel(0, 100), is: 'none' },
    { style: 'mouse', e: wheel(0, -100), is: 'none' },
    { style: null, e: wheel(0, 100, true), is: 'none' },
    // Small pixel steps are a trackpad: pan, or orbit with Shift.
    { style: 'trackpad', e: wheel(0, -12), is: 'pan' },
    { style: null, e: wheel(3, 12), is: 'pan' },
    { style: 'trackpad', e: wheel(0, 12, true), is: 'orbit' },
    { style: 'trackpad', e: wheel(-100, 0, true), is: 'orbit' },
    // The mouse style pans only mostly horizontal scrolls; Shift there pans too.
    { style: 'mouse', e: wheel(0, 12), is: 'none' },
    { style: 'mouse', e: wheel(30, 12), is: 'pan' },
    { style: 'mouse', e: wheel(30, 12, true), is: 'pan' },
    // Pinch (Ctrl) and line steps go on to the zoom.
    { style: 'trackpad', e: wheel(0, 12, false, { ctrlKey: true }), is: 'none' },
    { style: 'trackpad', e: wheel(0, 3, false, { deltaMode: 1 }), is: 'none' },
  ])('$style with $e gives $is', ({ style, e, is }) => {
    expect(classifyWheel(e, style)).toBe(is);
  });
});

function viewCamera() {
  const camera = new PerspectiveCamera(40, 2, 0.01, 100);
  camera.position.set(0, 0, 4);
  camera.lookAt(0, 0, 0);
  const ortho = new OrthographicCamera(-5, 5, 5, -5, 0.01, 100);
  let active: ViewCam = camera;
  const vc = new ViewCamera({
    camera,
    orthoCamera: ortho,
    controls: null,
    navigationCube: null,
    getActiveCamera: () => active,
    setActiveCamera: (c) => (active = c),
    selectionCenter: () => null,
  });
  return { vc, camera, ortho, active: () => active };
}

describe('ViewCamera', () => {
  afterEach(() => useEditorStore.setState(useEditorStore.getInitialState(), true));

  it('switching to orthographic keeps a box at the target the same size on screen, and back', () => {
    const { vc, camera, ortho, active } = viewCamera();
    const edge = new Vector3(0.3, 0, 0);
    const before = edge.clone().project(camera).x;
    vc.setOrthographic(true);
    expect(active()).toBe(ortho);
    ortho.updateMatrixWorld();
    expect(edge.clone().project(ortho).x).toBeCloseTo(before, 9);
    ortho.zoom = 2;
    ortho.updateProjectionMatrix();
    vc.setOrthographic(false);
    expect(active()).toBe(camera);
    camera.updateMatrixWorld();
    // The zoom taken in the orthographic view is kept as distance.
    expect(edge.clone().project(camera).x).toBeCloseTo(2 * before, 6);
  });

  it('enter locks a face and sets the store; exit clears both; the store flag drives the camera too', () => {
    const { vc, ortho, camera, active } = viewCamera();
    vc.enterOrthographic('front');
    expect([useEditorStore.getState().isOrthographic, vc.orthoLockedFace, active()]).toEqual([
      true,
      'front',
      ortho,
    ]);
    vc.setOrthographic(true);
    expect(vc.orthoLockedFace).toBeNull();
    vc.exitOrthographic();
    expect([useEditorStore.getState().isOrthographic, active()]).toEqual([false, camera]);
    vc.syncWithStore(true);
    expect(active()).toBe(ortho);
  });

  it('setFov changes only a new value', () => {
    const { vc, camera } = viewCamera();
    vc.setFov(65);
    expect(camera.fov).toBe(65);
    const matrix = camera.projectionMatrix.clone();
    vc.setFov(65);
    expect(camera.projectionMatrix.equals(matrix)).toBe(true);
  });
});

describe('Walkthrough', () => {
  afterEach(() => useWalkthroughStore.setState(useWalkthroughStore.getInitialState(), true));

  function walker(plains = [box({ x: 0, y: 0.25, z: -1.5 }, { x: 1, y: 0.5, z: 1 })]) {
    const scene = snapScene(plains);
    const camera = new PerspectiveCamera(20, 1, 0.01, 100);
    camera.position.set(0, 2, 3);
    camera.lookAt(0, 2, 0);
    let ortho = false;
    const walk = new Walkthrough({
      camera,
      controls: null,
      isOrthographic: () => ortho,
      setOrthographicView: (on) => (ortho = on),
      clearSelectionAndHover: () => {},
      groundMeshes: () => scene.meshes,
    });
    return { walk, camera, setOrtho: (on: boolean) => (ortho = on), isOrtho: () => ortho };
  }

  /** Frames of 50 ms. */
  function walkFor(walk: Walkthrough, frames: number, start = 1000): number {
    let t = start;
    for (let i = 0; i <= frames; i += 1) walk.update((t += 50));
    return t;
  }

  it('enters at eye height looking the same way and leaves the view as it was', () => {
    const { walk, camera, setOrtho, isOrtho } = walker();
    setOrtho(true);
    walk.enter();
    expect(isOrtho()).toBe(false);
    expect(camera.fov).toBe(65);
    expect(camera.position.y).toBeCloseTo(1.65, 9);
    expect(walk.yaw).toBeCloseTo(0, 9);
    walk.keys.forward = true;
    walkFor(walk, 4);
    walk.exit();
    expect(camera.position.toArray()).toEqual([0, 2, 3]);
    expect(camera.fov).toBe(20);
    expect(isOrtho()).toBe(true);
  });

  it('W and W+D cover the same distance', () => {
    const straight = walker([]);
    straight.walk.enter();
    straight.walk.keys.forward = true;
    walkFor(straight.walk, 10);
    const diagonal = walker([]);
    diagonal.walk.enter();
    diagonal.walk.keys.forward = true;
    diagonal.walk.keys.right = true;
    walkFor(diagonal.walk, 10);
    const d1 = straight.camera.position
      .clone()
      .setY(0)
      .distanceTo(new Vector3(0, 0, 3));
    const d2 = diagonal.camera.position
      .clone()
      .setY(0)
      .distanceTo(new Vector3(0, 0, 3));
    expect(d1).toBeCloseTo(1.25 * 0.5, 6);
    expect(d2).toBeCloseTo(d1, 9);
    expect(diagonal.camera.position.x).toBeGreaterThan(0.4);
  });

  it('a drag of 4 px does not turn the view; 40 px does', () => {
    const { walk } = walker([]);
    walk.enter();
    const start = [walk.yaw, walk.pitch];
    walk.startLook(100, 100);
    walk.moveLook(104, 96);
    walkFor(walk, 5);
    expect([walk.yaw, walk.pitch]).toEqual(start);
    walk.moveLook(140, 100);
    walkFor(walk, 5, 5000);
    expect(walk.yaw).toBeGreaterThan(0);
    walk.releaseInput();
    expect(walk.dragging).toBe(false);
  });

  it('the eye rises smoothly onto a box and comes down off it; without ground detection it stays', () => {
    const { walk, camera } = walker();
    walk.enter();
    walk.keys.forward = true;
    const heights: number[] = [];
    let t = 1000;
    // 3 m ahead lies a box 0.5 m high from z = −1 to −2.
    for (let i = 0; i < 120; i += 1) {
      walk.update((t += 50));
      heights.push(camera.position.y);
    }
    const top = Math.max(...heights);
    expect(top).toBeCloseTo(2.15, 3);
    const firstUp = heights.findIndex((h) => h > 1.66);
    // Eased: the first frame on the box rises only part of the way.
    expect(heights[firstUp]).toBeLessThan(2.1);
    expect(camera.position.y).toBeCloseTo(1.65, 3);

    useWalkthroughStore.getState().setGroundDetection(false);
    const flat = walker();
    flat.walk.enter();
    flat.walk.keys.forward = true;
    for (let i = 0; i < 70; i += 1) flat.walk.update((t += 50));
    expect(flat.camera.position.y).toBe(1.65);
  });

  it('Escape ends the walk through the store; other keys are swallowed', () => {
    const { walk } = walker([]);
    useWalkthroughStore.getState().enter();
    walk.setupSubscription();
    expect(walk.isActive).toBe(true);
    const key = (k: string) => {
      const e = {
        key: k,
        prevented: false,
        preventDefault() {
          this.prevented = true;
        },
      };
      walk.onKeyDown(e as unknown as KeyboardEvent);
      return e.prevented;
    };
    expect(key('x')).toBe(true);
    expect(key('ArrowUp')).toBe(true);
    expect(walk.keys.forward).toBe(true);
    key('Escape');
    expect(useWalkthroughStore.getState().active).toBe(false);
    expect(walk.isActive).toBe(false);
    walk.removeSubscription();
  });
});
