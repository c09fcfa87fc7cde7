// Carries out the shortcut table's steps. The viewport's window key listener calls `onKeyDown`
// after its own first rules (reload guard, text fields, walk-through) and `onKeyUp` likewise.
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { isDragInProgress } from '../state/pendingEdits';
import { hideSelectedObjects, showAllHiddenObjects } from '../state/visibilityActions';
import { EditorViewport } from './EditorViewport';
import { keyFlows, keyHook, type KeyHookName } from './keyLinks';
import { resolveKeyDown, type KeyCommand, type KeyInput } from './keyRules';

function isMacPlatform(): boolean {
  return typeof navigator !== 'undefined' && /Macintosh|Mac OS X/i.test(navigator.userAgent ?? '');
}

/** A hook from the registry, else a method of that name on the viewport or its manipulator. */
function callHook(name: KeyHookName, ...args: unknown[]): unknown {
  const hook = keyHook(name);
  if (hook) return hook(...args);
  const viewport = EditorViewport.getInstance();
  for (const owner of [viewport, viewport.manipulator] as unknown as (Record<string, unknown> | null)[]) {
    const method = owner?.[name];
    if (typeof method === 'function') return (method as (...a: unknown[]) => unknown).apply(owner, args);
  }
  return undefined;
}

function menu(id: string): void {
  const flows = keyFlows();
  if (!flows) {
    console.warn('[keys] the frame has not linked its flows; nothing runs for', id);
    return;
  }
  void flows.runMenuAction(id);
}

function setTool(mode: Parameters<ReturnType<typeof useEditorStore.getState>['setToolMode']>[0]): void {
  useEditorStore.getState().setToolMode(mode);
  callHook('updateTransformMode');
}

/** Runs one command; answers whether it did something (for the steps that depend on it). */
function run(command: KeyCommand): boolean {
  const editor = useEditorStore.getState();
  switch (command.type) {
    case 'valueInput':
      return (
        callHook(command.edge ? 'beginEdgeValueInputWithChar' : 'beginBalloonInputWithChar', command.char) ===
        true
      );
    case 'shiftSnap':
      callHook('setSnapShiftHeld', command.held);
      return true;
    case 'movableCopy':
      return callHook('copyMovableGroup') === true;
    case 'movablePaste':
      return callHook('pasteMovableGroup') === true;
    case 'hide':
      return hideSelectedObjects();
    case 'showAll':
      showAllHiddenObjects();
      return true;
    case 'undo':
      EditorViewport.getInstance().performUndo();
      return true;
    case 'redo':
      EditorViewport.getInstance().performRedo();
      return true;
    case 'save': {
      const flows = keyFlows();
      if (flows) void flows.saveByKey(command.saveAs);
      else console.warn('[keys] the frame has not linked its flows; nothing saved');
      return true;
    }
    case 'open':
      menu('menu_open');
      return true;
    case 'copy':
      menu('menu_copy');
      return true;
    case 'paste':
      menu('menu_paste');
      return true;
    case 'cut':
      menu('menu_cut');
      return true;
    case 'selectAll':
      menu('menu_select_all');
      return true;
    case 'group':
      menu('menu_group');
      return true;
    case 'ungroup':
      menu('menu_ungroup');
      return true;
    case 'new': {
      const flows = keyFlows();
      if (flows) void flows.newByKey();
      return true;
    }
    case 'tool':
      setTool(command.mode);
      return true;
    case 'placeOnFloor':
      void useObjectStore.getState().placeOnFloor();
      return true;
    case 'overlapCheck':
      menu('menu_check_overlap');
      return true;
    case 'presetView':
      callHook('setPresetView', command.view);
      return true;
    case 'focusSelection':
      menu('menu_focus_selection');
      return true;
    case 'cancelAxisCapture':
      return callHook('cancelPendingAxisCapture') === true;
    case 'clearPlacementToMove':
      callHook('clearPendingPlacement');
      setTool('move');
      return true;
    case 'toMove':
      setTool('move');
      return true;
    case 'endPictureToMove':
      editor.endPicturePlacement();
      setTool('move');
      return true;
    case 'measureEscape':
      if (callHook('forgetMeasureStart') !== true) setTool('move');
      return true;
    case 'clearSelection':
      editor.clearSelection();
      return true;
    case 'deleteSelection':
      useObjectStore.getState().removeSelectedObjects();
      return true;
  }
}

function hasManipulator(): boolean {
  const answer = callHook('hasManipulator');
  if (typeof answer === 'boolean') return answer;
  const viewport = EditorViewport.getInstance();
  return (
    viewport.manipulator !== null &&
    viewport.manipulatorVisible &&
    useEditorStore.getState().selectedObjectIds.length > 0
  );
}

/** The shortcut table for one key press, from the value-input rule on. */
export function onKeyDown(event: KeyInput & { preventDefault(): void }): void {
  const steps = resolveKeyDown(event, {
    appMode: useAppModeStore.getState().appMode,
    toolMode: useEditorStore.getState().toolMode,
    isMac: isMacPlatform(),
    hasManipulator: hasManipulator(),
    dragging: isDragInProgress(),
  });
  for (const step of steps) {
    if (step.prevent === 'always') event.preventDefault();
    const done = step.command ? run(step.command) : false;
    if (done && step.prevent === 'ifDone') event.preventDefault();
    if (step.stop === 'always' || (step.stop === 'ifDone' && done)) return;
  }
}

/** Key up after the listener's own rules: Shift released re-evaluates the drag's snapping. */
export function onKeyUp(event: Pick<KeyInput, 'key'>): void {
  if (event.key === 'Shift') callHook('setSnapShiftHeld', false);
}
