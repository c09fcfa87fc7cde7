// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useSettingsStore } from '../state/settingsStore';
import type { ToolMode } from '../state/editorStore';
import { IMPERIAL_SNAP_STEP_M } from '../document/units';
import type { FrameScheduler } from './rotationQueue';
import { TransformManipulator } from './TransformManipulator';
import { ToolRig, VIEW, type Pointer } from './testing/toolRig';
import '../viewport/EditorViewport'; // the engine the store actions reach

/** Animation frames run by hand. */
class ManualFrames implements FrameScheduler {
  private queue = new Map<number, () => void>();
  private next = 1;
  request = (cb: () => void) => {
    const id = this.next++;
    this.queue.set(id, cb);
    return id;
  };
  cancel = (id: number) => void this.queue.delete(id);
  runAll(): number {
    let n = 0;
    while (this.queue.size > 0) {
      const [id, cb] = this.queue.entries().next().value as [number, () => void];
      this.queue.delete(id);
      cb();
      n += 1;
    }
    return n;
  }
}

const IDENTITY = new THREE.Quaternion();
const BEAM = new THREE.Vector3(0.09, 0.045, 1.2);

function setUp(mode: ToolMode, rig = ToolRig.perspective({ x: 1.5, y: 1.2, z: 2 })) {
  const frames = new ManualFrames();
  const m = new TransformManipulator(rig.scene, frames);
  m.setMode(mode);
  const log: string[] = [];
  const steps: [string, number][] = [];
  const positions: THREE.Vector3[] = [];
  m.onRotationAnimQueueStart = (axis) => log.push(`start ${axis}`);
  m.onRotationAnimQueueEnd = () => log.push('end');
  m.onAxisRotationDeltaStep = (axis, deg) => steps.push([axis, deg]);
  m.onPositionChange = (p) => positions.push(p.clone());
  const indices: number[] = [];
  m.onManiLocateChange = (i) => indices.push(i);
  return { m, rig, frames, log, steps, positions, indices };
}

function attach(m: TransformManipulator, size = BEAM, ref: boolean = true) {
  m.attach(new THREE.Vector3(), IDENTITY, size, IDENTITY, ref ? { meshCenter: new THREE.Vector3(), maniLocate: 1 } : null);
}

function press(m: TransformManipulator, rig: ToolRig, p: Pointer, size = BEAM): boolean {
  m.updateScale(rig.camera, VIEW);
  m.onMouseMove(p.ndc, rig.camera);
  return m.onMouseDown(p.ndc, p.px, new THREE.Vector3(), size, rig.camera, VIEW.width, VIEW.height);
}

beforeEach(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => useSettingsStore.setState({ lengthUnit: 'auto' }));

describe('TransformManipulator modes', () => {
  const shown = (m: TransformManipulator) => {
    const g = m.gizmos;
    return {
      move: g.move.visible,
      planes: g.planeMove.visible,
      rotation: g.rotation.visible,
      resize: g.resize.visible,
      edge: m.edgeTools.edge.isVisible,
    };
  };
  it.each([
    { mode: 'move' as const, expected: { move: true, planes: true, rotation: false, resize: false, edge: false } },
    { mode: 'rotate' as const, expected: { move: false, planes: false, rotation: true, resize: false, edge: false } },
    { mode: 'scale' as const, expected: { move: false, planes: false, rotation: false, resize: true, edge: false } },
    { mode: 'edge' as const, expected: { move: false, planes: false, rotation: false, resize: false, edge: true } },
    { mode: 'addDimension' as const, expected: { move: false, planes: false, rotation: false, resize: false, edge: false } },
  ])('$mode shows only its handles and routes the pointer to them', ({ mode, expected }) => {
    const { m, rig } = setUp(mode);
    attach(m);
    expect(shown(m)).toEqual(expected);
    m.updateScale(rig.camera, VIEW);
    const target =
      mode === 'move'
        ? m.gizmos.move.handles[1].cone
        : mode === 'rotate'
          ? m.gizmos.rotation.axes[1].cube
          : mode === 'scale'
            ? m.gizmos.resize.handles[0].cone
            : null;
    if (target) {
      target.updateWorldMatrix(true, false);
      const centre = new THREE.Box3().setFromObject(target).getCenter(new THREE.Vector3());
      expect(m.onMouseMove(rig.at(centre).ndc, rig.camera), `a ${mode} handle under the pointer`).toBe(true);
      expect(m.isAnyHandleHovered).toBe(true);
    }
    m.detach();
    expect(Object.values(shown(m)).some(Boolean)).toBe(false);
  });
});

function cubePointer(m: TransformManipulator, rig: ToolRig, axis: number): Pointer {
  m.updateScale(rig.camera, VIEW);
  const cube = m.gizmos.rotation.axes[axis].cube;
  cube.updateWorldMatrix(true, false);
  return rig.at(cube.getWorldPosition(new THREE.Vector3()));
}

describe('TransformManipulator quarter turns', () => {
  it('two quick cube clicks run as one queue of 16 steps of 11.25°', () => {
    const { m, rig, frames, log, steps } = setUp('rotate');
    attach(m, BEAM, false);
    const p = cubePointer(m, rig, 1);
    expect(press(m, rig, p)).toBe(false);
    expect(m.consumeCubeClickHandled()).toBe(true);
    expect(press(m, rig, p)).toBe(false);
    expect(m.cubeClickHandledPeek()).toBe(true);
    expect(m.isRotationAnimating).toBe(true);
    frames.runAll();
    expect(steps).toHaveLength(16);
    expect(steps.every(([axis, deg]) => axis === 'y' && deg === 11.25)).toBe(true);
    expect(log).toEqual(['start y', 'end']);
    expect(m.isRotationAnimating).toBe(false);
  });

  it('a running queue can be finished at once', () => {
    const { m, rig, frames, log, steps } = setUp('rotate');
    attach(m, BEAM, false);
    press(m, rig, cubePointer(m, rig, 0));
    m.finishRotationAnimation();
    expect(steps.reduce((sum, [, d]) => sum + d, 0)).toBe(90);
    expect(log).toEqual(['start x', 'end']);
    expect(frames.runAll()).toBe(0);
  });

  it.each([
    { mode: 'rotate' as const, taken: true },
    { mode: 'move' as const, taken: false },
    { mode: 'scale' as const, taken: false },
  ])('a right press on a cube in $mode turns −90°: $taken', ({ mode, taken }) => {
    const { m, rig, frames, steps } = setUp('rotate');
    attach(m, BEAM, false);
    const p = cubePointer(m, rig, 2);
    m.setMode(mode);
    expect(m.tryReverseCubeClick(p.ndc, rig.camera)).toBe(taken);
    frames.runAll();
    expect(steps.reduce((sum, [, d]) => sum + d, 0)).toBe(taken ? -90 : 0);
  });
});

describe('TransformManipulator wheel and reference cubes', () => {
  it.each([
    { unit: 'metric' as const, step: 0.0005 },
    { unit: 'imperial' as const, step: IMPERIAL_SNAP_STEP_M },
  ])('a wheel notch over a move arrow moves $unit lengths by one snap step', ({ unit, step }) => {
    useSettingsStore.setState({ lengthUnit: unit });
    const { m, rig, positions } = setUp('move');
    attach(m, BEAM, false);
    m.updateScale(rig.camera, VIEW);
    const cone = m.gizmos.move.handles[2].cone; // the blue arrow, along X
    cone.updateWorldMatrix(true, false);
    const centre = new THREE.Box3().setFromObject(cone).getCenter(new THREE.Vector3());
    expect(m.onMouseMove(rig.at(centre).ndc, rig.camera)).toBe(true);
    expect(m.activeMoveHoveredAxis).toBe(2);
    expect(m.applyWheelAdjustment(1)).toBe(true);
    expect(positions[0].x).toBeCloseTo(step, 12);
    expect(positions[0].y).toBe(0);
    expect(m.applyWheelAdjustment(-1)).toBe(true);
    expect(positions[1].x).toBeCloseTo(0, 12);
  });

  it.each([
    { length: 0.3, ref: true, shown: true },
    { length: 0.29, ref: true, shown: false },
    { length: 1.2, ref: false, shown: false },
  ])('reference cubes on a $length m part with context $ref: $shown', ({ length, ref, shown }) => {
    for (const mode of ['move', 'rotate'] as const) {
      const { m } = setUp(mode);
      attach(m, new THREE.Vector3(0.09, 0.045, length), ref);
      expect(m.referenceCubes.shown).toBe(shown);
    }
  });

  it('a press on a reference cube reports its index and starts no drag', () => {
    const { m, rig, indices } = setUp('move');
    attach(m);
    m.updateScale(rig.camera, VIEW);
    const p = rig.at(m.gizmos.refPosition.cubePosition(2));
    expect(press(m, rig, p)).toBe(false);
    expect(m.isDragging).toBe(false);
    expect(indices).toEqual([2]);
    expect(m.consumeCubeClickHandled()).toBe(true);
    expect(m.consumeCubeClickHandled()).toBe(false);
  });
});

function pointerOverCone(rig: ToolRig, cone: THREE.Object3D): Pointer {
  cone.updateWorldMatrix(true, false);
  return rig.at(new THREE.Box3().setFromObject(cone).getCenter(new THREE.Vector3()));
}

describe('TransformManipulator hover between frames', () => {
  // Pointer moves between frames pick from lists kept since the last frame: whatever changes
  // in between must reach them.
  it.each([
    {
      name: 'a move arrow attached elsewhere is hovered at its new place',
      mode: 'move' as const,
      cone: (m: TransformManipulator) => m.gizmos.move.handles[2].cone,
      change: (m: TransformManipulator) => m.attach(new THREE.Vector3(0.3, 0.1, 0), IDENTITY, BEAM, IDENTITY, null),
      after: true,
    },
    {
      name: 'a resize arrow the handle config takes off is not hovered',
      mode: 'scale' as const,
      cone: (m: TransformManipulator) => m.gizmos.resize.handles[0].cone,
      change: (m: TransformManipulator) =>
        m.setResizeHandleConfig({ visibleHandles: { xPlus: false, xMinus: true, zPlus: true, zMinus: true }, symmetricAxes: { x: false, z: false } }),
      after: false,
    },
  ])('$name', ({ mode, cone, change, after }) => {
    const { m, rig } = setUp(mode);
    attach(m, BEAM, false);
    m.updateScale(rig.camera, VIEW);
    expect(m.onMouseMove(pointerOverCone(rig, cone(m)).ndc, rig.camera), 'hovered before').toBe(true);
    change(m);
    // No frame between: only the hover itself can bring its lists up to date.
    expect(m.onMouseMove(pointerOverCone(rig, cone(m)).ndc, rig.camera), 'hovered after').toBe(after);
  });
});

describe('TransformManipulator edge mode', () => {
  it('a re-attach in edge mode keeps the hover and the selected edge', () => {
    const { m, rig } = setUp('edge');
    m.setEdgeCutsRef([{ edgeIndex: 4, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }]);
    attach(m);
    m.updateScale(rig.camera, VIEW);
    const tool = m.edgeTools.edge;
    expect(tool.selectedEdge).toBe(4);
    const cone = tool.coneObjects!.A.children[0];
    const p = rig.over(cone);
    expect(m.onMouseMove(p.ndc, rig.camera)).toBe(true);
    expect(m.isHoveringEdgeCone).toBe(true);
    m.attach(new THREE.Vector3(0.2, 0, 0), new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), 0.3), BEAM);
    expect(tool.selectedEdge).toBe(4);
    expect(m.activeEdgeHoveredCone).toBe('A');
    expect(tool.group.position.x).toBe(0.2);
  });

  it('an edge pick is a click, not a drag, and raises the edge-click flag', () => {
    const { m, rig } = setUp('edge');
    m.setEdgeCutsRef([]);
    attach(m);
    const p = rig.at(new THREE.Vector3(BEAM.x / 2, BEAM.y / 2, 0.2)); // on edge 8 (+x, +y, along z)
    expect(press(m, rig, p)).toBe(false);
    expect(m.consumeEdgeClickHandled()).toBe(true);
    expect(m.edgeTools.edge.selectedEdge).toBe(8);
  });
});

describe('TransformManipulator balloon anchors', () => {
  it('hangs the balloon 0.55 gizmo units along a dragged arrow, beside a resize tip, and on an arc centre', () => {
    const { m, rig } = setUp('move');
    attach(m, BEAM, false);
    m.updateScale(rig.camera, VIEW);
    const s = m.gizmos.move.group.scale.x;
    const cone = m.gizmos.move.handles[2].cone;
    cone.updateWorldMatrix(true, false);
    const p = rig.at(new THREE.Box3().setFromObject(cone).getCenter(new THREE.Vector3()));
    expect(press(m, rig, p)).toBe(true);
    const move = m.getActiveBalloonAnchor()!;
    expect(move.basePos!.toArray()).toEqual([0, 0, 0]);
    expect(move.pos.x).toBeCloseTo(0.55 * s, 9);
    m.onMouseUp();
    expect(m.getActiveBalloonAnchor()).toBeNull();

    m.setMode('scale');
    attach(m, BEAM, false);
    m.updateScale(rig.camera, VIEW);
    const zPlus = m.getPersistentBalloonAnchor({ kind: 'resize', resizeDir: 1 })!;
    const rs = m.gizmos.resize.group.scale.x;
    expect(zPlus.pos.z).toBeCloseTo(BEAM.z / 2 + (0.1 + 0.1 + 0.25) * rs, 9);
    expect(m.getPersistentBalloonAnchor({ kind: 'rotate' })!.basePos).toBeNull();
  });
});
