// @vitest-environment happy-dom
import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import type { SlantCut, Vec3 } from '../document/recordTypes';
import { SlantCutTool, type SlantCrossSection, type SlantCutChange } from './SlantCutTool';
import { ToolRig, VIEW } from './testing/toolRig';

const PIPE: Vec3 = { x: 0.1, y: 0.1, z: 1 };
const SHEET: Vec3 = { x: 0.6, y: 0.01, z: 1.8 };
const IDENTITY = new THREE.Quaternion();
const ORIGIN = new THREE.Vector3();
const topView = () => ToolRig.ortho({ x: 0, y: 3, z: 0.001 });

function openTool(size: Vec3, cuts: SlantCut[], section: SlantCrossSection = 'circle', rig = topView()) {
  const tool = new SlantCutTool();
  rig.scene.add(tool.group);
  const changes: SlantCutChange[] = [];
  tool.onSlantCutChange = (c) => changes.push(c);
  tool.show(ORIGIN, IDENTITY, size, cuts, section);
  tool.updateScale(rig.camera, VIEW);
  return { tool, rig, changes, last: () => changes[changes.length - 1] };
}

function hoverCone(tool: SlantCutTool, rig: ToolRig, cone: 'A' | 'B', side: 1 | -1) {
  const handle = tool.coneHandles().find((h) => h.cone === cone && h.side === side)!;
  expect(handle, `cone ${cone} on side ${side}`).toBeTruthy();
  const p = rig.over(handle.object);
  expect(tool.onMouseMove(rig.ray(p))).toBe(true);
  return p;
}

function typeValue(tool: SlantCutTool, key: 'A' | 'B', text: string): void {
  tool.panelElement!.querySelector<HTMLElement>(`span[data-value-key="${key}"]`)!.click();
  const input = tool.panelElement!.querySelector<HTMLInputElement>(`input[data-value-key="${key}"]`)!;
  input.value = text;
  input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
}

describe('SlantCutTool', () => {
  it.each([
    { section: 'circle' as const, size: PIPE, cones: 4 },
    { section: 'rect' as const, size: PIPE, cones: 4 },
    { section: 'sheet' as const, size: SHEET, cones: 2 },
  ])('an uncut $section part opens on end 0 with $cones cones', ({ section, size, cones }) => {
    const { tool } = openTool(size, [], section);
    expect(tool.selectedEnd).toBe(0);
    expect(tool.coneHandles()).toHaveLength(cones);
    expect(tool.panelElement!.textContent).toBe(section === 'sheet' ? 'A: 0.0°' : 'A: 0.0°B: 0.0°');
  });

  it('opens on the end of the first cut and shows only that cut’s cone', () => {
    const { tool } = openTool(PIPE, [{ end: 1, axis: 'xz', angleDeg: -20 }]);
    expect(tool.selectedEnd).toBe(1);
    expect(tool.currentAngles).toEqual({ y: 0, xz: -20 });
    expect(tool.coneHandles().map((h) => [h.cone, h.side])).toEqual([['B', -1]]);
  });

  it.each([
    { shift: false, angle: 45 },
    { shift: true, angle: 44 },
  ])('a drag of cone A to 44° gives $angle° (Shift $shift)', ({ shift, angle }) => {
    const { tool, rig, last } = openTool(PIPE, []);
    const start = hoverCone(tool, rig, 'A', 1);
    expect(tool.onMouseDown(rig.ray(start))).toBe(true);
    // On the plane y = 0, 44° from the far side of the end: depth = width × tan 44°.
    const to = rig.at(new THREE.Vector3(PIPE.x / 2, 0, PIPE.z / 2 - PIPE.x * Math.tan((44 * Math.PI) / 180)));
    tool.onDrag(to.ndc, rig.camera, shift);
    tool.onMouseUp();
    expect(last()).toEqual({ end: 0, axis: 'y', angleDeg: angle });
  });

  it('a value typed for B replaces the y cut of the end (one axis per cut)', () => {
    const { tool, last } = openTool(PIPE, [{ end: 0, axis: 'y', angleDeg: 20 }]);
    typeValue(tool, 'B', '10');
    expect(last()).toEqual({ end: 0, axis: 'xz', angleDeg: 10 });
    expect(tool.currentAngles).toEqual({ y: 0, xz: 10 });
  });

  it.each([
    { what: 'the opposite end’s cut', size: { x: 0.1, y: 0.1, z: 0.2 }, typed: '80', expected: 54.9 },
    { what: 'the 89° ceiling on a long part', size: { x: 0.01, y: 0.01, z: 5 }, typed: '90', expected: 89 },
  ])('a typed angle is limited by $what', ({ size, typed, expected }) => {
    const { tool, last } = openTool(size, [{ end: 1, axis: 'y', angleDeg: 30 }]);
    tool.selectEndByIndex(0);
    typeValue(tool, 'A', typed);
    expect(last().angleDeg).toBeCloseTo(expected, 6);
    expect(last().angleDeg).toBeLessThan(90);
  });

  it('the wheel goes to 0 across zero, and from 0 to 1° on the hovered side or the other', () => {
    const { tool, rig, last } = openTool(PIPE, [{ end: 0, axis: 'y', angleDeg: 0.5 }]);
    hoverCone(tool, rig, 'A', 1);
    expect(tool.applyWheelAdjustment('A', -1)).toBe(true);
    expect(last()).toEqual({ end: 0, axis: 'y', angleDeg: 0 });
    hoverCone(tool, rig, 'A', -1);
    tool.applyWheelAdjustment('A', 1);
    expect(last().angleDeg).toBe(-1);
    tool.applyWheelAdjustment('A', -1);
    expect(last().angleDeg).toBe(0);
    hoverCone(tool, rig, 'A', -1);
    tool.applyWheelAdjustment('A', -1);
    expect(last().angleDeg).toBe(1);
  });

  it('30 typed into A of a −20° cut gives −30°; a typed digit over a cone takes its side', () => {
    const { tool, rig, last } = openTool(PIPE, [{ end: 0, axis: 'y', angleDeg: -20 }]);
    typeValue(tool, 'A', '30');
    expect(last().angleDeg).toBe(-30);
    tool.update(ORIGIN, IDENTITY, PIPE, []);
    hoverCone(tool, rig, 'B', -1);
    expect(tool.beginHoveredValueInputWithChar('7')).toBe(true);
    const input = tool.panelElement!.querySelector<HTMLInputElement>('input[data-value-key="B"]')!;
    expect(input.value).toBe('7');
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(last()).toEqual({ end: 0, axis: 'xz', angleDeg: -7 });
  });

  it('frees the old overlay at each rebuild and hovers other ends only', () => {
    const { tool } = openTool(SHEET, [], 'sheet');
    const old = tool.overlayObjects.selection!.children[0] as THREE.Mesh;
    let freed = false;
    old.geometry.addEventListener('dispose', () => (freed = true));
    tool.applyWheelAdjustment('A', 1);
    expect(freed).toBe(true);
    tool.setHoveredEnd(0);
    expect(tool.hoveredSlantEnd).toBeNull();
    tool.setHoveredEnd(2);
    expect(tool.overlayObjects.hover).not.toBeNull();
    tool.selectEndByIndex(2);
    expect(tool.overlayObjects.hover).toBeNull();
    expect(tool.coneHandles()).toHaveLength(2);
  });
});
