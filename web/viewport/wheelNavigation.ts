// Trackpad and wheel navigation: two-finger scrolls pan (or orbit with Shift) before any wheel
// value edit or zoom sees the event.
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { useSettingsStore } from '../state/settingsStore';

/** A wheel notch in pixels is at least this big; smaller vertical steps come from a trackpad. */
export const TRACKPAD_DELTA_LIMIT = 50;

export type WheelNavigation = 'none' | 'pan' | 'orbit';

interface WheelLike {
  deltaX: number;
  deltaY: number;
  deltaMode: number;
  ctrlKey: boolean;
  shiftKey: boolean;
}

/**
 * What a wheel event does to the view. A plain notch (|deltaY| of 50 px or more, or any line or
 * page step) is left to value edits and zoom; the size is compared unsigned, so a notch turned
 * away from the user (−100) zooms like one turned towards them.
 */
export function classifyWheel(event: WheelLike, style: string | null): WheelNavigation {
  if (event.ctrlKey) return 'none';
  const pixels = event.deltaMode === 0;
  const candidate = event.deltaX !== 0 || (pixels && Math.abs(event.deltaY) < TRACKPAD_DELTA_LIMIT);
  if (!candidate) return 'none';
  if (style === 'mouse' && !event.shiftKey) {
    return Math.abs(event.deltaX) > Math.abs(event.deltaY) ? 'pan' : 'none';
  }
  return event.shiftKey && style !== 'mouse' ? 'orbit' : 'pan';
}

interface ControlsInternals {
  _pan(deltaX: number, deltaY: number): void;
  _rotateLeft(angle: number): void;
  _rotateUp(angle: number): void;
}

/** True when the event moved the view; it then reaches no other listener. */
export function tryTrackpadPanOrRotate(
  event: WheelEvent,
  controls: OrbitControls | null,
  canvasHeight: number,
): boolean {
  if (!controls) return false;
  const action = classifyWheel(event, useSettingsStore.getState().viewNavStyle);
  if (action === 'none') return false;
  const inner = controls as unknown as ControlsInternals;
  const dx = event.deltaX;
  const dy = event.deltaY;
  if (action === 'orbit') {
    const h = Math.max(1, canvasHeight);
    inner._rotateLeft((-2 * Math.PI * dx * controls.rotateSpeed) / h);
    inner._rotateUp((-2 * Math.PI * dy * controls.rotateSpeed) / h);
  } else {
    inner._pan(-dx, -dy);
  }
  controls.update();
  event.preventDefault();
  event.stopImmediatePropagation();
  return true;
}
