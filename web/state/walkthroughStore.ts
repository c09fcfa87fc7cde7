import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { Vec3 } from '../document/recordTypes';
import { changedOnly } from './changedOnly';

export const EYE_HEIGHT_PRESETS = { child: 0.95, kid: 1.25, adult: 1.65 } as const;
export const MIN_EYE_HEIGHT_M = 0.3;
export const MAX_EYE_HEIGHT_M = 3;
/** The ground probes start this far above the camera. */
export const GROUND_PROBE_LIFT_M = 0.15;

const LOOK_DEAD_ZONE_PX = 4;
const LOOK_RADIANS_PER_PX = 0.0035;
const PITCH_LIMIT = (89.99 * Math.PI) / 180;
const WALK_SPEED_M_S = 1.25;

interface WalkthroughState {
  active: boolean;
  eyeHeight: number;
  groundDetection: boolean;
  enter: () => void;
  exit: () => void;
  toggle: () => void;
  setEyeHeight: (metres: number) => void;
  setGroundDetection: (on: boolean) => void;
}

export const useWalkthroughStore = create<WalkthroughState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    return {
      active: false,
      eyeHeight: EYE_HEIGHT_PRESETS.adult,
      groundDetection: true,
      enter: () => set({ active: true }),
      exit: () => set({ active: false }),
      toggle: () => set({ active: !get().active }),
      setEyeHeight: (metres) => {
        if (!Number.isFinite(metres)) return;
        set({ eyeHeight: Math.min(MAX_EYE_HEIGHT_M, Math.max(MIN_EYE_HEIGHT_M, metres)) });
      },
      setGroundDetection: (groundDetection) => set({ groundDetection }),
    };
  }),
);

/** Unit view direction; yaw 0 and pitch 0 look towards -Z. */
export function lookDirection(yaw: number, pitch: number): Vec3 {
  return { x: Math.sin(yaw) * Math.cos(pitch), y: Math.sin(pitch), z: -Math.cos(yaw) * Math.cos(pitch) };
}

export function applyMouseLook(
  yaw: number,
  pitch: number,
  dx: number,
  dy: number,
  scale: number,
): { yaw: number; pitch: number } {
  const mx = Math.abs(dx) <= LOOK_DEAD_ZONE_PX ? 0 : dx;
  const my = Math.abs(dy) <= LOOK_DEAD_ZONE_PX ? 0 : dy;
  const nextPitch = pitch - my * LOOK_RADIANS_PER_PX * scale;
  return {
    yaw: yaw + mx * LOOK_RADIANS_PER_PX * scale,
    pitch: Math.min(PITCH_LIMIT, Math.max(-PITCH_LIMIT, nextPitch)),
  };
}

export interface WalkKeys {
  forward: boolean;
  back: boolean;
  left: boolean;
  right: boolean;
}

/** Horizontal step for one frame; diagonal walking is no faster than straight. */
export function walkMoveVector(keys: WalkKeys, yaw: number, dt: number, speed = WALK_SPEED_M_S): Vec3 {
  const forward = { x: Math.sin(yaw), z: -Math.cos(yaw) };
  const right = { x: Math.cos(yaw), z: Math.sin(yaw) };
  const steps: [boolean, number, { x: number; z: number }][] = [
    [keys.forward, 1, forward],
    [keys.back, -1, forward],
    [keys.right, 1, right],
    [keys.left, -1, right],
  ];
  let x = 0;
  let z = 0;
  for (const [pressed, sign, dir] of steps) {
    if (!pressed) continue;
    x += sign * dir.x;
    z += sign * dir.z;
  }
  const length = Math.hypot(x, z);
  if (length < 1e-12) return { x: 0, y: 0, z: 0 };
  const k = (speed * dt) / length;
  return { x: x * k, y: 0, z: z * k };
}

export function groundProbeOffsets(offset = 0.12): { x: number; z: number }[] {
  return [
    { x: 0, z: 0 },
    { x: offset, z: 0 },
    { x: -offset, z: 0 },
    { x: 0, z: offset },
    { x: 0, z: -offset },
  ];
}

export function smoothGroundHeight(current: number, target: number, factor = 0.35): number {
  if (Math.abs(target - current) < 0.001) return target;
  return current + (target - current) * factor;
}
