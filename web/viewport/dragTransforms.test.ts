// @vitest-environment happy-dom
// The viewport's side of the handles against real parts, meshes, cameras and the real manipulator:
// where the handles sit, how a snap is chosen, and what a resize of several parts gives each one.
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber, createPicture, makeStandardRef } from '../document/records';
import type { ModelPlain, Vec3 } from '../document/recordTypes';
import { useStandardSetStore } from '../materials/standardSetStore';
import type { Standard } from '../materials/standardTypes';
import { selectPrimaryObjectId, useEditorStore, type ToolMode } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { undoStep } from '../state/snapshot';
import { resetEditorState } from '../state/testing';
import { ResizeDirection } from '../tools/ResizeGizmo';
import { SnapPointRenderer } from '../tools/SnapPointRenderer';
import { TransformManipulator } from '../tools/TransformManipulator';
import {
  computeManipulatorAnchor,
  computeRefPositionContext,
  computeSpaceQuaternion,
  reattachManipulatorToSelection,
} from './attachment';
import { DragTransforms, type DragHost } from './dragTransforms';
import { EditorViewport } from './EditorViewport';

const VIEW = { width: 400, height: 400 };
const TURN_Y_90 = { x: 0, y: Math.SQRT1_2, z: 0, w: Math.SQRT1_2 };

/** A camera 2 m above the floor looking straight down, 4 m across (100 pixels a metre). */
function topCamera(): THREE.OrthographicCamera {
  const camera = new THREE.OrthographicCamera(-2, 2, 2, -2, 0.01, 20);
  camera.position.set(0, 2, 0);
  camera.up.set(0, 0, -1);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld(true);
  return camera;
}

interface Rig {
  host: DragHost;
  drag: DragTransforms;
  manipulator: TransformManipulator;
  camera: THREE.OrthographicCamera;
  snaps: SnapPointRenderer;
}

/** The engine's registry and meshes, a real manipulator and snap marker, a camera from above. */
function rig(): Rig {
  const vp = EditorViewport.getInstance();
  const scene = new THREE.Scene();
  const manipulator = new TransformManipulator(scene);
  const snaps = new SnapPointRenderer(scene);
  const camera = topCamera();
  const host: DragHost = {
    manipulator,
    manipulatorVisible: true,
    activeCommentHandle: null,
    get selectedMesh() {
      const id = selectPrimaryObjectId(useEditorStore.getState());
      return id ? (vp.getMesh(id) ?? null) : null;
    },
    getMesh: (id) => vp.getMesh(id),
    registryEntries: () => vp.registryEntries(),
    getActiveCamera: () => camera,
    snapRenderer: snaps,
    reattachManipulatorToSelection: () => reattachManipulatorToSelection(host),
    refreshOutlineFor: (id) => vp.refreshOutlineFor(id),
    rebuildMesh: (id) => vp.rebuildMesh(id),
    wheelAdjusting: false,
  };
  const drag = new DragTransforms(host);
  drag.setupManipulatorCallbacks();
  return { host, drag, manipulator, camera, snaps };
}

function seed(plains: ModelPlain[]): void {
  useObjectStore.getState().restoreSnapshot(plains, []);
  useHistoryStore.getState().clearHistory();
  useEditorStore.getState().setDirty(false);
  EditorViewport.getInstance().scene.updateMatrixWorld(true);
}

function choose(ids: string[], tool: ToolMode, extra: Partial<ReturnType<typeof useEditorStore.getState>> = {}) {
  useEditorStore.setState({ selectedObjectIds: ids, primarySelectionId: ids[0] ?? null, toolMode: tool, ...extra });
}

const plainOf = (id: string) =>
  useObjectStore
    .getState()
    .objects.find((o) => o.id === id)!
    .toPlain() as ModelPlain & Record<string, unknown>;

const steps = () => useHistoryStore.getState().undoStack.length;

const lumber = (id: string, length: number, position: Vec3, extra: Partial<ModelPlain> = {}) =>
  createLumber({ id, size: { x: 0.089, y: 0.089, z: length }, position, ...extra } as never) as ModelPlain;

const board = (id: string, width: number, x: number, extra: Partial<ModelPlain> = {}) =>
  createBoard({ id, size: { x: width, y: 0.012, z: 0.6 }, position: { x, y: 0.006, z: 0 }, ...extra } as never) as ModelPlain;

const SHEET: Standard = {
  id: 'sheet-910',
  name: 'Sheet 910',
  category: 'board',
  targetType: 'board',
  size: { x: 0.91, y: 0.012, z: 1.82 },
};

/** A board made from a standard 910 mm wide: the resize tool never makes it wider. */
function stockBoard(id: string, width: number, x: number): ModelPlain {
  useStandardSetStore.getState().addSet({
    id: 'test.sheets',
    name: 'Sheets',
    version: '1',
    editable: true,
    region: 'en-US',
    standards: [SHEET],
  });
  return board(id, width, x, { standardRef: makeStandardRef('test.sheets', SHEET) } as never);
}

/** Puts the handles on the selection and presses the given resize cone, as the pointer would. */
function pressResizeHandle(r: Rig, direction: ResizeDirection): void {
  const m = r.manipulator;
  m.setMode('scale');
  r.host.reattachManipulatorToSelection();
  m.updateScale(r.camera, VIEW);
  const cone = m.gizmos.resize.handles[direction].cone;
  cone.updateWorldMatrix(true, false);
  const centre = new THREE.Box3().setFromObject(cone).getCenter(new THREE.Vector3()).project(r.camera);
  const ndc = new THREE.Vector2(centre.x, centre.y);
  const px = new THREE.Vector2(((ndc.x + 1) / 2) * VIEW.width, ((1 - ndc.y) / 2) * VIEW.height);
  const mesh = r.host.selectedMesh!;
  m.onMouseMove(ndc, r.camera);
  const began = m.onMouseDown(ndc, px, mesh.position, mesh.userData.objectSize, r.camera, VIEW.width, VIEW.height);
  expect(began, 'the press on the resize cone begins a drag').toBe(true);
  expect(m.activeResizeDirection).toBe(direction);
  r.drag.beginDrag();
}

beforeEach(() => {
  resetEditorState();
  useSettingsStore.setState({ snapEnabled: false, gridSnapEnabled: false });
});
afterEach(() => resetEditorState());

describe('where the handles sit', () => {
  const at = (x: number, y: number, z: number) => ({ x, y, z });
  it.each([
    { name: 'a 1 m lumber, far end', parts: [lumber('a', 1, at(0, 0.05, 0))], locate: 2, tool: 'move', want: at(0, 0.05, 0.5) },
    { name: 'a 1 m lumber, near end', parts: [lumber('a', 1, at(0, 0.05, 0))], locate: 0, tool: 'rotate', want: at(0, 0.05, -0.5) },
    { name: 'a 1 m lumber, middle', parts: [lumber('a', 1, at(0, 0.05, 0))], locate: 1, tool: 'move', want: at(0, 0.05, 0) },
    { name: 'a 0.2 m part stays at its centre', parts: [lumber('a', 0.2, at(1, 0.05, 2))], locate: 2, tool: 'move', want: at(1, 0.05, 2) },
    {
      name: 'a 1 m lumber turned a quarter about y ends along world x',
      parts: [lumber('a', 1, at(0, 0.05, 0), { quaternion: TURN_Y_90 } as never)],
      locate: 2,
      tool: 'move',
      want: at(0.5, 0.05, 0),
    },
    { name: 'the resize tool keeps the centre', parts: [lumber('a', 1, at(0, 0.05, 0))], locate: 2, tool: 'scale', want: at(0, 0.05, 0) },
    {
      name: 'two parts in world space: the middle of both',
      parts: [lumber('a', 1, at(0, 0.05, 0)), lumber('b', 1, at(1, 0.05, 0))],
      locate: 2,
      tool: 'move',
      want: at(0.5, 0.05, 0),
    },
    {
      name: 'two parts in local space: the primary',
      parts: [lumber('a', 1, at(0, 0.05, 0)), lumber('b', 1, at(1, 0.05, 0))],
      locate: 2,
      tool: 'rotate',
      space: 'local' as const,
      want: at(0, 0.05, 0),
    },
  ])('$name', ({ parts, locate, tool, space, want }) => {
    seed(parts);
    const r = rig();
    choose(
      parts.map((p) => p.id),
      tool as ToolMode,
      { maniLocate: locate, coordSpace: space ?? 'world' },
    );
    const anchor = computeManipulatorAnchor(r.host);
    expect(anchor.x).toBeCloseTo(want.x, 9);
    expect(anchor.y).toBeCloseTo(want.y, 9);
    expect(anchor.z).toBeCloseTo(want.z, 9);
  });

  it('the end cubes get a context only for one moved or turned part without an anchor of its own', () => {
    seed([lumber('a', 1, { x: 0, y: 0.05, z: 0 }), lumber('b', 1, { x: 1, y: 0.05, z: 0 })]);
    const r = rig();
    choose(['a'], 'move', { maniLocate: 2 });
    expect(computeRefPositionContext(r.host)).toEqual({ meshCenter: new THREE.Vector3(0, 0.05, 0), maniLocate: 2 });
    choose(['a'], 'scale');
    expect(computeRefPositionContext(r.host)).toBeNull();
    choose(['a', 'b'], 'move');
    expect(computeRefPositionContext(r.host)).toBeNull();
  });

  it('local space turns the handles with the primary part; world space and no selection do not', () => {
    seed([lumber('a', 1, { x: 0, y: 0.05, z: 0 }, { quaternion: TURN_Y_90 } as never), lumber('b', 1, { x: 1, y: 0.05, z: 0 })]);
    const r = rig();
    const turned = new THREE.Quaternion(TURN_Y_90.x, TURN_Y_90.y, TURN_Y_90.z, TURN_Y_90.w);
    choose(['b', 'a'], 'move', { coordSpace: 'local', primarySelectionId: 'a' });
    expect(computeSpaceQuaternion(r.host).angleTo(turned)).toBeCloseTo(0, 9);
    choose(['b', 'a'], 'move', { coordSpace: 'world', primarySelectionId: 'a' });
    expect(computeSpaceQuaternion(r.host).angleTo(new THREE.Quaternion())).toBe(0);
    choose([], 'move', { coordSpace: 'local' });
    expect(computeSpaceQuaternion(r.host).angleTo(new THREE.Quaternion())).toBe(0);
  });
});

describe('isSnapActive', () => {
  it.each([
    { snapEnabled: true, shift: false, wheel: false, active: true },
    { snapEnabled: true, shift: true, wheel: false, active: false },
    { snapEnabled: false, shift: false, wheel: false, active: false },
    { snapEnabled: false, shift: true, wheel: false, active: true },
    { snapEnabled: true, shift: false, wheel: true, active: false },
    { snapEnabled: false, shift: true, wheel: true, active: false },
  ])('snapping $snapEnabled, Shift $shift, wheel edit $wheel: $active', ({ snapEnabled, shift, wheel, active }) => {
    useSettingsStore.setState({ snapEnabled });
    const r = rig();
    (r.host as { wheelAdjusting: boolean }).wheelAdjusting = wheel;
    r.drag.dragShiftHeld = shift;
    expect(r.drag.isSnapActive()).toBe(active);
  });
});

describe('resizing several parts by the primary', () => {
  it.each([
    {
      name: '+100 mm lengthens each other part by 100 mm, a stock board only up to its stock',
      change: 0.1,
      others: { q: 0.4, r: 0.85 },
      want: { q: 0.5, r: 0.91 },
    },
    {
      name: '-100 mm never takes a part below 1 mm',
      change: -0.1,
      others: { q: 0.4, r: 0.05 },
      want: { q: 0.3, r: 0.001 },
    },
  ])('$name; one step, undone whole', ({ change, others, want }) => {
    seed([board('p', 0.3, 0), board('q', others.q, 1), stockBoard('r', others.r, -1)]);
    const r = rig();
    choose(['p', 'q', 'r'], 'scale');
    pressResizeHandle(r, ResizeDirection.xPlus);
    const before = ['p', 'q', 'r'].map(plainOf);
    // The cone's answer for the pointer: wider, the far face kept, so the centre moves half the change.
    r.drag.handleManipulatorResize(new THREE.Vector3(0.3 + change, 0.012, 0.6), new THREE.Vector3(change / 2, 0.006, 0));
    r.drag.endDrag();
    expect((plainOf('p').size as Vec3).x).toBeCloseTo(0.3 + change, 9);
    for (const id of ['q', 'r'] as const) {
      const start = before.find((b) => b.id === id)!;
      const got = plainOf(id);
      expect((got.size as Vec3).x, `${id} width`).toBeCloseTo(want[id], 9);
      expect((got.size as Vec3).z).toBeCloseTo((start.size as Vec3).z, 9);
      expect((got.position as Vec3).x, `${id} moves with the primary`).toBeCloseTo((start.position as Vec3).x + change / 2, 9);
      expect((EditorViewport.getInstance().getMesh(id)!.userData.objectSize as Vec3).x).toBeCloseTo(want[id], 9);
    }
    expect(steps()).toBe(1);
    undoStep();
    expect(['p', 'q', 'r'].map(plainOf)).toEqual(before);
  });

  it('a picture of fixed ratio keeps it: an x handle sets z in proportion and keeps the z position', () => {
    seed([createPicture('', 'image/png', 2, { id: 'pic', size: { x: 0.4, y: 0, z: 0.2 }, position: { x: 0, y: 0.15, z: 0 } }) as ModelPlain]);
    const r = rig();
    choose(['pic'], 'scale');
    pressResizeHandle(r, ResizeDirection.xPlus);
    r.drag.handleManipulatorResize(new THREE.Vector3(0.6, 0, 0.2), new THREE.Vector3(0.1, 0.15, 0.03));
    const mid = plainOf('pic');
    expect(mid.size).toEqual({ x: 0.6, y: 0, z: 0.3 });
    expect((mid.position as Vec3).x).toBeCloseTo(0.1, 9);
    expect((mid.position as Vec3).z).toBeCloseTo(0, 9);
    r.drag.endDrag();
    expect(steps()).toBe(1);
  });
});

describe('the resize snap', () => {
  // The stock board p (910 mm at most) is dragged to 905 mm wide, its left face kept at -0.425;
  // the neighbour's left face lies `gap` past p's moving face, within the snap reach of 15 mm.
  it.each([
    { name: 'back onto a face within the stock', gap: -0.005, width: 0.9 },
    { name: 'onto a face exactly at the stock width', gap: 0.005, width: 0.91 },
    { name: 'not onto a face that would make it wider than its stock', gap: 0.01, width: 0.905 },
  ])('$name', ({ gap, width }) => {
    const dragged = 0.905;
    const face = -0.425 + dragged;
    useSettingsStore.setState({ snapEnabled: true });
    seed([stockBoard('p', 0.85, 0), board('n', 0.3, face + gap + 0.15)]);
    const r = rig();
    choose(['p'], 'scale');
    pressResizeHandle(r, ResizeDirection.xPlus);
    r.drag.handleManipulatorResize(
      new THREE.Vector3(dragged, 0.012, 0.6),
      new THREE.Vector3(-0.425 + dragged / 2, 0.006, 0),
    );
    const mesh = EditorViewport.getInstance().getMesh('p')!;
    expect((mesh.userData.objectSize as Vec3).x).toBeCloseTo(width, 9);
    expect(r.snaps.points.visible, 'the snap marker shows a snap taken').toBe(width !== dragged);
    r.drag.endDrag();
    const got = plainOf('p');
    expect((got.size as Vec3).x).toBeCloseTo(width, 9);
    // The left face stays where it was.
    expect((got.position as Vec3).x - width / 2).toBeCloseTo(-0.425, 9);
    expect(steps()).toBe(1);
  });
});
