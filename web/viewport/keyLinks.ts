// What the editor's keys reach outside the viewport: the frame's flows (filled at start-up, so
// the viewport never imports the frame) and hooks that tools, handles and panels register.

export interface KeyFlows {
  /** Runs a menu action by id, as the menu bar does. */
  runMenuAction: (id: string) => Promise<void>;
  /** Ctrl+S and Ctrl+Shift+S: written at once, without the overlap check. */
  saveByKey: (saveAs: boolean) => Promise<unknown>;
  /** Ctrl+N: a yes-or-no question when dirty, then a new document. */
  newByKey: () => Promise<void>;
}

let flows: KeyFlows | null = null;

export function linkKeyFlows(next: KeyFlows | null): void {
  flows = next;
}

export function keyFlows(): KeyFlows | null {
  return flows;
}

/**
 * Named hooks the keys call when their owner is there: `beginBalloonInputWithChar`,
 * `beginEdgeValueInputWithChar`, `setSnapShiftHeld`, `cancelPendingAxisCapture`,
 * `clearPendingPlacement`, `forgetMeasureStart`, `copyMovableGroup`, `pasteMovableGroup`,
 * `hasManipulator`, `updateTransformMode`, `setPresetView`.
 */
export type KeyHookName =
  | 'beginBalloonInputWithChar'
  | 'beginEdgeValueInputWithChar'
  | 'setSnapShiftHeld'
  | 'cancelPendingAxisCapture'
  | 'clearPendingPlacement'
  | 'forgetMeasureStart'
  | 'copyMovableGroup'
  | 'pasteMovableGroup'
  | 'hasManipulator'
  | 'updateTransformMode'
  | 'setPresetView';

type Hook = (...args: never[]) => unknown;
const hooks = new Map<KeyHookName, Hook>();

/** Registers a hook; answers the function that removes it again. */
export function registerKeyHook(name: KeyHookName, hook: Hook): () => void {
  hooks.set(name, hook);
  return () => {
    if (hooks.get(name) === hook) hooks.delete(name);
  };
}

export function keyHook(name: KeyHookName): ((...args: unknown[]) => unknown) | null {
  return (hooks.get(name) as ((...args: unknown[]) => unknown) | undefined) ?? null;
}
