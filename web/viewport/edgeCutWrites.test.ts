// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type * as THREE from 'three';
import { createBoard, createCylinder, createTube } from '../document/records';
import type { EdgeCut, ModelPlain } from '../document/recordTypes';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useObjectStore } from '../state/objectStore';
import { saveSnapshot, commitPendingSnapshot, undoStep } from '../state/snapshot';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from './EditorViewport';
import {
  clampRoundEdgeCut,
  handleManipulatorEdgeCutChange,
  handleManipulatorRoundEdgeCutChange,
  handleManipulatorSlantCutChange,
  type CutWriteHost,
} from './edgeCutWrites';

const steps = () => useHistoryStore.getState().undoStack.length;
const plainOf = (id: string) =>
  useObjectStore
    .getState()
    .objects.find((o) => o.id === id)!
    .toPlain() as ModelPlain & Record<string, unknown>;

function hostFor(id: string): CutWriteHost {
  const vp = EditorViewport.getInstance();
  return {
    manipulator: null,
    selectedMesh: vp.getMesh(id) as THREE.Object3D,
    getMesh: (x) => vp.getMesh(x),
    refreshOutlineFor: (x) => vp.refreshOutlineFor(x),
  };
}

function seed(plains: ModelPlain[]): void {
  useObjectStore.getState().restoreSnapshot(plains, []);
  useHistoryStore.getState().clearHistory();
  useEditorStore.getState().setDirty(false);
}

const cut = (edgeIndex: number, a: number, b: number, mode: EdgeCut['mode'] = 'chamfer45'): EdgeCut => ({
  edgeIndex,
  mode,
  faceADist: a,
  faceBDist: b,
});

beforeEach(() => resetEditorState());
afterEach(() => resetEditorState());

describe('edge cut writes', () => {
  it('replaces the edited edges, drops a cut set to 0 and 0, reaches remote boards; one step', () => {
    seed([
      createBoard({ id: 'a', edgeCuts: [cut(0, 0.01, 0.01), cut(3, 0.02, 0.02)] }),
      createBoard({ id: 'b', position: { x: 1, y: 0, z: 0 } }),
    ]);
    handleManipulatorEdgeCutChange(hostFor('a'), {
      edgeIndex: 0,
      faceADist: 0,
      faceBDist: 0,
      mode: 'chamfer45',
      edges: [cut(0, 0, 0), cut(5, 0.005, 0.005)],
      remoteEdges: [{ objectId: 'b', edges: [cut(2, 0.003, 0.003)] }],
    });
    expect(plainOf('a').edgeCuts).toEqual([cut(3, 0.02, 0.02), cut(5, 0.005, 0.005)]);
    expect(plainOf('b').edgeCuts).toEqual([cut(2, 0.003, 0.003)]);
    expect(steps()).toBe(1);
    undoStep();
    expect(plainOf('a').edgeCuts).toEqual([cut(0, 0.01, 0.01), cut(3, 0.02, 0.02)]);
  });

  it('joins a step that a drag or a wheel burst holds open', () => {
    seed([createBoard({ id: 'a' })]);
    saveSnapshot();
    const change = {
      edgeIndex: 1,
      faceADist: 0.01,
      faceBDist: 0.01,
      mode: 'chamfer45' as const,
      remoteEdges: [],
    };
    handleManipulatorEdgeCutChange(hostFor('a'), { ...change, edges: [cut(1, 0.01, 0.01)] });
    handleManipulatorEdgeCutChange(hostFor('a'), { ...change, edges: [cut(1, 0.02, 0.02)] });
    expect(steps()).toBe(0);
    commitPendingSnapshot();
    expect(steps()).toBe(1);
  });
});

describe('round edge cuts', () => {
  it.each([
    [
      'a cut of a 30 mm rod reaches 30 mm radially',
      { mode: 'cut', a: 0.05, b: 0.01 },
      [],
      { a: 0.03, b: 0.01 },
    ],
    ['a round reaches the radius', { mode: 'round', a: 0.05, b: 0.01 }, [], { a: 0.015, b: 0.01 }],
    [
      'two axial cuts never pass the length',
      { mode: 'cut', a: 0.01, b: 0.9 },
      [cut(1, 0.01, 0.4, 'cut')],
      { a: 0.01, b: 0.6 },
    ],
  ] as const)('%s', (_, change, others, expected) => {
    const got = clampRoundEdgeCut(
      { edgeIndex: 0, mode: change.mode, faceADist: change.a, faceBDist: change.b },
      0.015,
      1,
      others,
    );
    expect(got.faceADist).toBeCloseTo(expected.a, 12);
    expect(got.faceBDist).toBeCloseTo(expected.b, 12);
  });

  it('is written clamped to the rod, one step; both distances 0 remove it', () => {
    seed([createCylinder({ id: 'c', size: { x: 0.03, y: 0.03, z: 1 } })]);
    handleManipulatorRoundEdgeCutChange(hostFor('c'), {
      edgeIndex: 0,
      mode: 'cut',
      faceADist: 0.05,
      faceBDist: 0.01,
    });
    expect(plainOf('c').roundEdgeCuts).toEqual([cut(0, 0.03, 0.01, 'cut')]);
    handleManipulatorRoundEdgeCutChange(hostFor('c'), {
      edgeIndex: 0,
      mode: 'cut',
      faceADist: 0,
      faceBDist: 0,
    });
    expect(plainOf('c').roundEdgeCuts ?? []).toEqual([]);
    expect(steps()).toBe(2);
  });
});

describe('slant cuts', () => {
  it('replaces the end and drops a zero angle', () => {
    seed([createTube({ id: 't' })]);
    handleManipulatorSlantCutChange(hostFor('t'), { end: 0, axis: 'y', angleDeg: 30 });
    expect(plainOf('t').slantCuts).toEqual([{ end: 0, axis: 'y', angleDeg: 30 }]);
    handleManipulatorSlantCutChange(hostFor('t'), { end: 0, axis: 'y', angleDeg: 0 });
    expect(plainOf('t').slantCuts ?? []).toEqual([]);
    expect(steps()).toBe(2);
  });
});
