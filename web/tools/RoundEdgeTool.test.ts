// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { EdgeCut, Vec3 } from '../document/recordTypes';
import { useSettingsStore } from '../state/settingsStore';
import { RoundEdgeTool, type RoundEdgeCutChange } from './RoundEdgeTool';
import { ToolRig, VIEW } from './testing/toolRig';

const IDENTITY = new THREE.Quaternion();
const ORIGIN = new THREE.Vector3();
// Seen from above: the bar's axis (local z) runs up and down the screen, x across it.
const topView = () => ToolRig.ortho({ x: 0, y: 3, z: 0.001 });

function openTool(size: Vec3, cuts: EdgeCut[], rig = topView()) {
  const tool = new RoundEdgeTool();
  rig.scene.add(tool.group);
  const changes: RoundEdgeCutChange[] = [];
  tool.onEdgeCutChange = (c) => changes.push(c);
  tool.show(ORIGIN, IDENTITY, size, cuts);
  tool.updateScale(rig.camera, VIEW);
  return { tool, rig, changes, last: () => changes[changes.length - 1] };
}

function dragCone(tool: RoundEdgeTool, rig: ToolRig, cone: 'A' | 'B', dx: number, dy: number): void {
  tool.updateScale(rig.camera, VIEW);
  const start = rig.over(tool.coneObjects![cone].children[0]);
  expect(tool.onMouseMove(rig.ray(start)), `pointer over cone ${cone}`).toBe(true);
  expect(tool.onMouseDown(rig.ray(start), start.px)).toBe(true);
  tool.onDrag(rig.moved(start, dx, dy).px, rig.camera);
  tool.onMouseUp();
}

const clickMode = (tool: RoundEdgeTool, mode: string) =>
  tool.panelElement!.querySelector<HTMLButtonElement>(`button[data-mode="${mode}"]`)!.click();

beforeEach(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => useSettingsStore.setState({ lengthUnit: 'auto' }));

describe('RoundEdgeTool', () => {
  it('opens an uncut cylinder on its top end, round, with nothing cut', () => {
    const { tool } = openTool({ x: 0.1, y: 0.1, z: 0.5 }, []);
    expect(tool.selectedEdge).toBe(0);
    expect(tool.currentValues).toMatchObject({ mode: 'round', a: 0, b: 0 });
    expect([...tool.panelElement!.querySelectorAll('button')].some((b) => b.disabled)).toBe(false);
  });

  it('opens on the end of the first cut', () => {
    const { tool } = openTool({ x: 0.1, y: 0.1, z: 0.5 }, [{ edgeIndex: 1, mode: 'cut', faceADist: 0.01, faceBDist: 0.02 }]);
    expect(tool.selectedEdge).toBe(1);
    expect(tool.currentValues).toMatchObject({ mode: 'cut', a: 0.01, b: 0.02 });
  });

  it.each([
    { mode: 'cut' as const, reach: 0.03 },
    { mode: 'round' as const, reach: 0.015 },
    { mode: 'roundEllipse' as const, reach: 0.015 },
  ])('cone A of a 30 mm bar reaches $reach m in $mode', ({ mode, reach }) => {
    const { tool, rig, last } = openTool({ x: 0.03, y: 0.03, z: 0.6 }, [{ edgeIndex: 0, mode, faceADist: 0.001, faceBDist: 0.001 }]);
    dragCone(tool, rig, 'A', -200, 0); // towards and past the axis
    expect(last().faceADist).toBeCloseTo(reach, 9);
  });

  it('caps the top B at what the bottom cut leaves of the length', () => {
    const { tool, rig, last } = openTool({ x: 0.05, y: 0.05, z: 1 }, [
      { edgeIndex: 1, mode: 'cut', faceADist: 0.01, faceBDist: 0.4 },
      { edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.1 },
    ]);
    tool.selectEdgeByIndex(0, { edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.1 });
    // From above, the top end (+z) lies low on the screen and B runs up it.
    dragCone(tool, rig, 'B', 0, -400);
    expect(last()).toMatchObject({ edgeIndex: 0, mode: 'cut' });
    expect(last().faceBDist).toBeCloseTo(0.6, 9);
  });

  it('starts every bevel at 45°', () => {
    const { tool, last } = openTool({ x: 0.1, y: 0.1, z: 0.5 }, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.03 }]);
    clickMode(tool, 'chamfer45');
    expect(last()).toMatchObject({ mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 });
    expect(tool.currentValues.angleDeg).toBe(45);
  });

  it('moves its pick rings when the part is resized while shown', () => {
    const { tool, rig } = openTool({ x: 0.1, y: 0.1, z: 0.5 }, []);
    tool.update(ORIGIN, IDENTITY, { x: 0.1, y: 0.1, z: 0.8 }, []);
    tool.updateScale(rig.camera, VIEW);
    const rimAt = (z: number) => rig.at(new THREE.Vector3(0.05, 0, z));
    expect(tool.onMouseMove(rig.ray(rimAt(-0.25))), 'nothing left at the old bottom end').toBe(false);
    expect(tool.onMouseMove(rig.ray(rimAt(-0.4)))).toBe(true);
    expect(tool.hoveredEdge).toBe(1);
    const p = rimAt(-0.4);
    expect(tool.onMouseDown(rig.ray(p), p.px)).toBe(true);
    expect(tool.selectedEdge).toBe(1);
  });
});
