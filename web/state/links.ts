// Texts, the desktop host, the engine and the frame as the stores reach them.
import { Vector3, type Object3D, type Vector3Like } from 'three';
import type { Rgb } from '../document/recordTypes';
import { isDesktopShell } from '../host/bridge';
import { setZoom } from '../host/system';
import { i18n } from '../i18n/index';

/** Looks a message up in the interface language. */
export function t(key: string, options?: Record<string, unknown>): string {
  return i18n.t(key, options) as string;
}

/** The interface language code, empty before the language is set up. */
export function interfaceLanguage(): string {
  return i18n.language ?? '';
}

/** Asks the desktop host to zoom its web view; outside the host there is nothing to zoom. */
export async function applyWebViewZoom(zoom: number): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await setZoom(zoom);
  } catch {
    // the page keeps working at the host's current zoom
  }
}

// The engine and the frame sit above the stores; they fill in the calls below when their modules
// load. Until then each call does what it does with no engine or frame on the page.

/** A running animation: a promise that settles at its end; it can jump to that end now, or stop. */
export type Animation = Promise<void> & { finish: () => void; cancel: () => void };

export type Easing = 'easeIn' | 'easeOut';

/** What the engine's mesh registry needs of a design object. */
export interface RegisteredModel {
  readonly id: string;
  readonly type: string;
  readonly visible: boolean;
  readonly layerId: number;
  readonly dummy?: boolean;
  createMesh(): Object3D;
  attachMesh(mesh: Object3D): void;
  detachMesh(): void;
  setFolderTint(color: Rgb | null): void;
  isFolderColorTarget(): boolean;
}

/** What the store actions reach of the viewport engine. */
export interface EngineLink {
  getMesh(id: string): Object3D | undefined;
  addMesh(id: string, mesh: Object3D, model?: RegisteredModel): void;
  removeMesh(id: string): void;
  rebuildMesh(id: string): void;
  notifyModelReplaced(id: string, model: RegisteredModel): void;
  syncDrawModeForMesh(id: string, model?: RegisteredModel): void;
  applyAllObjectVisibilities(): void;
  refreshOutlineFor(id: string): void;
  refreshManipulatorPosition(): void;
  /** Puts the store's selection on the meshes again (history steps make some of them anew). */
  restoreSelectionFromStore(): void;
  updateTransformMode(): void;
  getCameraTarget(): Vector3;
  computeDropDistanceForSelection(): Promise<number>;
  playCameraShake(): Promise<void>;
  animateSelectionVerticalOffset(
    startY: ReadonlyMap<string, number>,
    delta: number,
    ms: number,
    done?: () => void,
  ): Animation;
  animateObjectsTranslation(
    starts: ReadonlyMap<string, Vector3Like>,
    deltas: ReadonlyMap<string, Vector3Like>,
    ms: number,
    done?: () => void,
    easing?: Easing,
  ): Animation;
}

/** An animation with nothing to move: it ends on the next turn unless stopped first. */
function emptyAnimation(done?: () => void): Animation {
  let live = true;
  const end = (): void => {
    if (!live) return;
    live = false;
    done?.();
  };
  return Object.assign(Promise.resolve().then(end), { finish: end, cancel: () => (live = false) });
}

const absentEngine: EngineLink = {
  getMesh: () => undefined,
  addMesh: () => undefined,
  removeMesh: () => undefined,
  rebuildMesh: () => undefined,
  notifyModelReplaced: () => undefined,
  syncDrawModeForMesh: () => undefined,
  applyAllObjectVisibilities: () => undefined,
  refreshOutlineFor: () => undefined,
  refreshManipulatorPosition: () => undefined,
  restoreSelectionFromStore: () => undefined,
  updateTransformMode: () => undefined,
  getCameraTarget: () => new Vector3(0, 0, 0),
  computeDropDistanceForSelection: () => Promise.resolve(0),
  playCameraShake: () => Promise.resolve(),
  animateSelectionVerticalOffset: (_startY, _delta, _ms, done) => emptyAnimation(done),
  animateObjectsTranslation: (_starts, _deltas, _ms, done) => emptyAnimation(done),
};

interface EngineAccess {
  /** The engine's one instance, made on first use. */
  instance(): EngineLink;
  /** Disposes the instance; the next use makes a new one. */
  reset(): void;
}

let engineAccess: EngineAccess | null = null;

/** Called once by the engine's module. */
export function linkEngine(access: EngineAccess): void {
  engineAccess = access;
}

/** The viewport engine, read at call time; a stand-in that holds no meshes before the engine loads. */
export function engine(): EngineLink {
  return engineAccess?.instance() ?? absentEngine;
}

/** Disposes the engine's instance (tests start each case on a fresh one). */
export function resetEngine(): void {
  engineAccess?.reset();
}

export type NotificationSeverity = 'info' | 'success' | 'warning' | 'error';

export interface NotifyOptions {
  severity?: NotificationSeverity;
  /** Milliseconds; 0 keeps the notification until it is dismissed. */
  duration?: number;
  dismissible?: boolean;
}

type Notifier = (message: string, options?: NotifyOptions) => number;
let notifier: Notifier | null = null;

/** Called once by the notification module. */
export function linkNotifier(post: Notifier): void {
  notifier = post;
}

/** Posts a notification; answers its id, or -1 when there is nowhere to show it. */
export function notify(message: string, options?: NotifyOptions): number {
  if (!notifier) {
    console.warn('[links] no notification module is loaded; notify() is a no-op');
    return -1;
  }
  return notifier(message, options);
}

export interface ConfirmQuestion {
  title?: string;
  message: string;
}

type Asker = (question: ConfirmQuestion) => Promise<boolean>;
let asker: Asker | null = null;

/** Called once by the question dialog's module. */
export function linkConfirmDialog(ask: Asker): void {
  asker = ask;
}

/** Asks a yes-or-no question; false when no dialog can be shown. */
export function confirmDialog(question: ConfirmQuestion): Promise<boolean> {
  if (!asker) {
    console.warn('[links] no question dialog is loaded; confirmDialog() returns false');
    return Promise.resolve(false);
  }
  return asker(question);
}

let soundPlayer: ((name: string) => void) | null = null;

/** Called once by the sound module. */
export function linkSoundPlayer(play: (name: string) => void): void {
  soundPlayer = play;
}

/** Plays one sound effect; silent before the sound module loads. */
export function playSfx(name: string): void {
  soundPlayer?.(name);
}
