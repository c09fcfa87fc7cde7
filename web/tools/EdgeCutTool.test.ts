// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { EdgeCut, Vec3 } from '../document/recordTypes';
import { useSettingsStore } from '../state/settingsStore';
import { EdgeCutTool, type EdgeCutChange } from './EdgeCutTool';
import { ToolRig, VIEW } from './testing/toolRig';

const BEAM: Vec3 = { x: 0.3, y: 0.09, z: 0.045 };
const IDENTITY = new THREE.Quaternion();
const ORIGIN = new THREE.Vector3();

function openTool(size: Vec3, cuts: EdgeCut[], rig = ToolRig.ortho()) {
  const tool = new EdgeCutTool();
  rig.scene.add(tool.group, tool.remoteGroup);
  const changes: EdgeCutChange[] = [];
  tool.onEdgeCutChange = (c) => changes.push(c);
  tool.show(ORIGIN, IDENTITY, size, cuts);
  tool.updateScale(rig.camera, VIEW);
  const last = () => changes[changes.length - 1];
  return { tool, rig, changes, last };
}

/** Presses a cone, moves the pointer by pixels and lets go. */
function dragCone(tool: EdgeCutTool, rig: ToolRig, cone: 'A' | 'B', dx: number, dy: number): void {
  tool.updateScale(rig.camera, VIEW);
  const mesh = tool.coneObjects![cone].children[0];
  const start = rig.over(mesh);
  expect(tool.onMouseMove(rig.ray(start)), `pointer over cone ${cone}`).toBe(true);
  expect(tool.hoveredCone).toBe(cone);
  expect(tool.onMouseDown(rig.ray(start), start.px)).toBe(true);
  expect(tool.isDragging).toBe(true);
  tool.onDrag(rig.moved(start, dx, dy).px, rig.camera);
  tool.onMouseUp();
}

function typeInto(tool: EdgeCutTool, key: 'A' | 'B', text: string, finish: string): void {
  const input = tool.panelElement!.querySelector<HTMLInputElement>(`input[data-value-key="${key}"]`)!;
  expect(input, `field ${key} open`).toBeTruthy();
  input.value = text;
  input.dispatchEvent(new KeyboardEvent('keydown', { key: finish, bubbles: true }));
}

function clickMode(tool: EdgeCutTool, mode: string): void {
  tool.panelElement!.querySelector<HTMLButtonElement>(`button[data-mode="${mode}"]`)!.click();
}

beforeEach(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => useSettingsStore.setState({ lengthUnit: 'auto' }));

describe('EdgeCutTool opening and picking', () => {
  it('opens on the first cut of the list with its values', () => {
    const { tool } = openTool(BEAM, [
      { edgeIndex: 3, mode: 'cut', faceADist: 0.01, faceBDist: 0.02 },
      { edgeIndex: 5, mode: 'round', faceADist: 0.005, faceBDist: 0.005 },
    ]);
    expect(tool.selectedEdge).toBe(3);
    expect(tool.selectedEdges).toEqual([3]);
    expect(tool.currentValues).toMatchObject({ mode: 'cut', a: 0.01, b: 0.02 });
  });

  it('opens with no edge on an uncut part, and a press on an edge picks it as a click', () => {
    const { tool, rig, changes } = openTool(BEAM, []);
    expect(tool.selectedEdge).toBe(-1);
    // Edge 0 runs along x at the top front: aim at a point on it.
    const p = rig.at(new THREE.Vector3(0.05, BEAM.y / 2, BEAM.z / 2));
    expect(tool.onMouseMove(rig.ray(p))).toBe(true);
    expect(tool.hoveredEdge).toBe(0);
    expect(tool.onMouseDown(rig.ray(p), p.px, [])).toBe(true);
    expect(tool.isDragging).toBe(false);
    expect(tool.selectedEdge).toBe(0);
    expect(tool.currentValues).toMatchObject({ mode: 'chamfer45', a: 0, b: 0, angleDeg: 45 });
    expect(changes).toHaveLength(0);
  });
});

describe('EdgeCutTool cone drags', () => {
  it('stops cone A where the parallel edge of the same face is already cut', () => {
    const { tool, rig, last } = openTool(BEAM, [{ edgeIndex: 2, mode: 'cut', faceADist: 0.03, faceBDist: 0.01 }]);
    tool.selectEdgeByIndex(0, null, false);
    clickMode(tool, 'cut');
    // Cone A of edge 0 goes down the front face; 100 px is 0.2 m.
    dragCone(tool, rig, 'A', 0, 100);
    expect(last().faceADist).toBeCloseTo(0.06, 9);
    expect(last().edges).toEqual([{ edgeIndex: 0, mode: 'cut', faceADist: last().faceADist, faceBDist: 0 }]);
  });

  it('solves the bevel pair from the dragged cone at the part angle', () => {
    const t30 = Math.tan(Math.PI / 6);
    const { tool, rig, last } = openTool(BEAM, [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 * t30 }]);
    expect(tool.currentValues.angleDeg).toBeCloseTo(30, 6);
    dragCone(tool, rig, 'A', 0, 5); // +10 mm
    expect(last().faceADist).toBeCloseTo(0.02, 9);
    expect(last().faceBDist).toBeCloseTo(0.0115, 9);
  });

  it('a perspective drag moves the cone the way the pointer goes', () => {
    const rig = ToolRig.perspective({ x: 0.2, y: 0.3, z: 1.2 });
    const { tool, last } = openTool(BEAM, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }], rig);
    dragCone(tool, rig, 'B', 0, -40); // B of edge 0 goes back along the top, up the screen
    expect(last().faceBDist).toBeGreaterThan(0.01);
    expect(last().faceADist).toBe(0.01);
  });
});

describe('EdgeCutTool several edges and modes', () => {
  it('a second edge in cut mode turns both into a bevel and reports both', () => {
    const cuts: EdgeCut[] = [
      { edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.02 },
      { edgeIndex: 4, mode: 'cut', faceADist: 0.01, faceBDist: 0.02 },
    ];
    const { tool, last } = openTool(BEAM, cuts);
    tool.selectEdgeByIndex(4, cuts[1], true);
    expect(tool.selectedEdges).toEqual([0, 4]);
    expect(last().mode).toBe('chamfer45');
    expect(last().edges.map((e) => [e.edgeIndex, e.mode, e.faceADist, e.faceBDist])).toEqual([
      [0, 'chamfer45', 0.01, 0.02],
      [4, 'chamfer45', 0.01, 0.02],
    ]);
    // An additive click on a selected edge drops it again; the rest keeps the primary role.
    tool.selectEdgeByIndex(4, cuts[1], true);
    expect(tool.selectedEdges).toEqual([0]);
    expect(tool.selectedEdge).toBe(0);
  });

  it('fits the cut to each remote part on its own size', () => {
    const { tool, last } = openTool(BEAM, []);
    tool.selectEdgeByIndex(0, null, false);
    const thin: Vec3 = { x: 0.3, y: 0.02, z: 0.045 };
    tool.addRemoteEdges('thin', [0, 2], thin, { x: 1, y: 0, z: 0 }, IDENTITY);
    expect(tool.beginHoveredValueInputWithChar('1')).toBe(true);
    typeInto(tool, 'A', '15', 'Enter');
    expect(last().edges).toEqual([{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.015, faceBDist: 0.015 }]);
    expect(last().remoteEdges).toEqual([
      {
        objectId: 'thin',
        edges: [
          { edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 },
          { edgeIndex: 2, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 },
        ],
      },
    ]);
    tool.toggleRemoteEdge('thin', 0, thin, { x: 1, y: 0, z: 0 }, IDENTITY);
    tool.toggleRemoteEdge('thin', 2, thin, { x: 1, y: 0, z: 0 }, IDENTITY);
    expect(tool.remoteSelections()).toEqual([]);
  });

  it.each([
    {
      how: 'typed into B',
      cut: { edgeIndex: 0, mode: 'round', faceADist: 0.01, faceBDist: 0.01 } as EdgeCut,
      act: (tool: EdgeCutTool) => {
        tool.panelElement!.querySelector<HTMLElement>('span[data-value-key="B"]')!.click();
        typeInto(tool, 'B', '50', 'Enter');
      },
    },
    {
      how: 'the mean taken on switching',
      cut: { edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.05 } as EdgeCut,
      act: (tool: EdgeCutTool) => clickMode(tool, 'round'),
    },
    {
      how: 'dragged along the wide side',
      cut: { edgeIndex: 0, mode: 'round', faceADist: 0.01, faceBDist: 0.01 } as EdgeCut,
      act: (tool: EdgeCutTool, rig: ToolRig) => dragCone(tool, rig, 'B', 0, -200),
    },
  ])('keeps a round within the thinner side of an 18 mm board ($how)', ({ cut, act }) => {
    // Edge 0 of a board lying flat: A runs down its 18 mm thickness, B across its 300 mm width.
    const board: Vec3 = { x: 0.6, y: 0.018, z: 0.3 };
    const rig = ToolRig.ortho({ x: 0, y: 2, z: 0.01 });
    const { tool, last } = openTool(board, [cut], rig);
    act(tool, rig);
    expect(last().mode).toBe('round');
    expect(last().faceADist).toBeCloseTo(0.018, 9);
    expect(last().faceBDist).toBeCloseTo(0.018, 9);
  });

  it.each([
    { unit: 'metric' as const, sign: 1, expected: 0.0105 },
    { unit: 'imperial' as const, sign: 1, expected: 0.0105 },
    { unit: 'imperial' as const, sign: -1, expected: 0.0095 },
  ])('the wheel steps 0.5 mm in $unit lengths (sign $sign)', ({ unit, sign, expected }) => {
    useSettingsStore.setState({ lengthUnit: unit });
    const { tool, last } = openTool(BEAM, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }]);
    expect(tool.applyWheelAdjustment('A', sign)).toBe(true);
    expect(last().faceADist).toBeCloseTo(expected, 9);
  });

  it('setting both distances to 0 reports records that remove the cuts', () => {
    const { tool, last } = openTool(BEAM, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.0005, faceBDist: 0.0005 }]);
    tool.applyWheelAdjustment('A', -1);
    tool.applyWheelAdjustment('B', -1);
    expect(last().edges).toEqual([{ edgeIndex: 0, mode: 'cut', faceADist: 0, faceBDist: 0 }]);
  });
});

describe('EdgeCutTool panel', () => {
  it('opens B with the typed digit, Tab commits 5 mm and opens A, Escape keeps A', () => {
    useSettingsStore.setState({ lengthUnit: 'metric' });
    const { tool, rig, last } = openTool(BEAM, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }]);
    const overB = rig.over(tool.coneObjects!.B.children[0]);
    tool.onMouseMove(rig.ray(overB));
    expect(tool.hoveredCone).toBe('B');
    expect(tool.beginHoveredValueInputWithChar('5')).toBe(true);
    const b = tool.panelElement!.querySelector<HTMLInputElement>('input[data-value-key="B"]')!;
    expect(b.value).toBe('5');
    b.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab', bubbles: true }));
    expect(last().faceBDist).toBeCloseTo(0.005, 9);
    const a = tool.panelElement!.querySelector<HTMLInputElement>('input[data-value-key="A"]')!;
    expect(a.value).toBe('10.0');
    a.value = '99';
    a.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(tool.currentValues.a).toBe(0.01);
    expect(tool.panelElement!.querySelector('input')).toBeNull();
    expect(tool.panelElement!.textContent).toContain('A: 10.0 mm');
  });

  it('restores the panel on unreadable text and disables single-edge modes for several edges', () => {
    const { tool, changes } = openTool(BEAM, [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 }]);
    tool.beginHoveredValueInputWithChar('x');
    typeInto(tool, 'A', 'abc', 'Enter');
    expect(changes).toHaveLength(0);
    tool.selectEdgeByIndex(1, null, true);
    const disabled = [...tool.panelElement!.querySelectorAll('button')].filter((b) => b.disabled).map((b) => b.dataset.mode);
    expect(disabled).toEqual(['cut', 'roundEllipse']);
  });
});
