// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import {
  useAnnotationTextSizeStore,
  annotationTextScale,
  labelFontSizePx,
  labelOutlineWidthPx,
} from './annotationTextSizeStore';
import { useLeftPanelStore } from './leftPanelStore';
import { usePaintToolStore, type PaintTool } from './paintToolStore';
import {
  applyMouseLook,
  groundProbeOffsets,
  lookDirection,
  smoothGroundHeight,
  useWalkthroughStore,
  walkMoveVector,
} from './walkthroughStore';

const stores = [
  useLeftPanelStore,
  usePaintToolStore,
  useWalkthroughStore,
  useAnnotationTextSizeStore,
] as const;
const initials = stores.map((s) => s.getInitialState());

afterEach(() => {
  stores.forEach((s, i) => (s as { setState: (v: unknown, r: true) => void }).setState(initials[i], true));
  localStorage.clear();
});

const oak: PaintTool = { kind: 'paint', paintId: 'oak', color: '#aa7733', statusText: 'Oak' };
const teal: PaintTool = { kind: 'paint', paintId: 'teal', color: '#118888', statusText: 'Teal' };

describe('useLeftPanelStore', () => {
  it('returns from the standard tab to the compact paint tab it was opened from', () => {
    const panel = useLeftPanelStore.getState();
    panel.activateTab('paint');
    panel.setMode('compact');
    panel.activateTab('standard');
    expect(useLeftPanelStore.getState()).toMatchObject({ activeTab: 'standard', mode: 'expanded' });
    useLeftPanelStore.getState().restoreFromPreStandard();
    expect(useLeftPanelStore.getState()).toMatchObject({
      activeTab: 'paint',
      mode: 'compact',
      preStandardSnapshot: null,
    });
    expect(localStorage.getItem('brenv4.leftPanel.activeTab')).toBe('paint');
    expect(localStorage.getItem('brenv4.leftPanel.mode')).toBe('compact');
  });

  it('expands a compact panel when its own tab is activated again, and toggles the mode', () => {
    const panel = useLeftPanelStore.getState();
    panel.toggleMode();
    expect(useLeftPanelStore.getState().mode).toBe('compact');
    panel.activateTab('scene');
    expect(useLeftPanelStore.getState()).toMatchObject({
      activeTab: 'scene',
      mode: 'expanded',
      preStandardSnapshot: null,
    });
  });
});

describe('usePaintToolStore', () => {
  it('erasing and going back to whole brings back the paint that was active', () => {
    const tool = usePaintToolStore.getState();
    tool.setActiveTool(oak);
    tool.setPaintScope('whole');
    tool.setPaintScope('erase');
    expect(usePaintToolStore.getState()).toMatchObject({
      activeTool: { kind: 'eraser' },
      lastPaintTool: oak,
    });
    expect(localStorage.getItem('brenv4.paintTool.scope')).toBe('erase');
    usePaintToolStore.getState().setPaintScope('whole');
    expect(usePaintToolStore.getState()).toMatchObject({
      activeTool: oak,
      paintScope: 'whole',
      lastPaintTool: null,
    });
  });

  it('picking a paint while in whole returns to whole and never stores the pick scope', () => {
    const tool = usePaintToolStore.getState();
    tool.setPaintScope('whole');
    tool.setPaintScope('pick');
    expect(localStorage.getItem('brenv4.paintTool.scope')).toBe('whole');
    usePaintToolStore.getState().applyPickedPaint(teal);
    expect(usePaintToolStore.getState()).toMatchObject({
      activeTool: teal,
      paintScope: 'whole',
      scopeBeforePick: null,
    });
  });

  it('choosing a paint while erasing goes back to the face scope', () => {
    const tool = usePaintToolStore.getState();
    tool.setPaintScope('whole');
    tool.setPaintScope('erase');
    usePaintToolStore.getState().setActiveTool(teal);
    expect(usePaintToolStore.getState()).toMatchObject({
      activeTool: teal,
      paintScope: 'face',
      lastPaintTool: null,
    });
    expect(localStorage.getItem('brenv4.paintTool.scope')).toBe('face');
  });
});

describe('walk-through', () => {
  it('keeps the eye height within 0.3..3 m', () => {
    const walk = useWalkthroughStore.getState();
    walk.setEyeHeight(0.1);
    expect(useWalkthroughStore.getState().eyeHeight).toBe(0.3);
    walk.setEyeHeight(5);
    expect(useWalkthroughStore.getState().eyeHeight).toBe(3);
    walk.toggle();
    expect(useWalkthroughStore.getState().active).toBe(true);
  });

  it('looks towards -Z at yaw 0 and ignores pointer jitter of 4 pixels', () => {
    const d = lookDirection(0, 0);
    expect([d.x, d.y, d.z]).toEqual([0, 0, -1]);
    expect(applyMouseLook(1, 0.2, 4, -4, 1)).toEqual({ yaw: 1, pitch: 0.2 });
    const moved = applyMouseLook(0, 0, 10, -100000, 1);
    expect(moved.yaw).toBeCloseTo(0.035);
    expect(moved.pitch).toBeCloseTo((89.99 * Math.PI) / 180);
  });

  it('walks diagonally no faster than straight ahead', () => {
    const straight = walkMoveVector({ forward: true, back: false, left: false, right: false }, 0, 1);
    expect(straight.x).toBeCloseTo(0);
    expect(straight.z).toBeCloseTo(-1.25);
    const diagonal = walkMoveVector({ forward: true, back: false, left: false, right: true }, 0, 1);
    expect(Math.hypot(diagonal.x, diagonal.z)).toBeCloseTo(1.25);
    expect(walkMoveVector({ forward: true, back: true, left: false, right: false }, 0.3, 1)).toEqual({
      x: 0,
      y: 0,
      z: 0,
    });
  });

  it('probes five points and eases the ground height', () => {
    expect(groundProbeOffsets(0.5)).toHaveLength(5);
    expect(smoothGroundHeight(1, 1.0005)).toBe(1.0005);
    expect(smoothGroundHeight(0, 1)).toBeCloseTo(0.35);
  });
});

describe('annotation text size', () => {
  it.each([
    ['small', 0.5, 13, 1.5],
    ['medium', 0.75, 18, 2],
    ['large', 1, 24, 3],
  ] as const)('%s gives scale %s, label %s px, outline %s px', (size, scale, font, outline) => {
    useAnnotationTextSizeStore.getState().setTextSize(size);
    const current = useAnnotationTextSizeStore.getState().textSize;
    expect([annotationTextScale(current), labelFontSizePx(current), labelOutlineWidthPx(current)]).toEqual([
      scale,
      font,
      outline,
    ]);
  });
});
