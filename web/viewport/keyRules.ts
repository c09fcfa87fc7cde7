// The editor's shortcut table as a pure function: a key press and the editor's situation in, the
// steps to carry out out. The listener runs the steps in order (editorKeys.ts).
import type { AppMode } from '../state/appModeStore';
import type { ToolMode } from '../state/editorStore';

export type PresetView = 'top' | 'left' | 'front' | 'bottom' | 'right' | 'back';

export type KeyCommand =
  | { type: 'valueInput'; char: string; edge: boolean }
  | { type: 'shiftSnap'; held: boolean }
  | { type: 'movableCopy' }
  | { type: 'movablePaste' }
  | { type: 'hide' }
  | { type: 'showAll' }
  | { type: 'undo' }
  | { type: 'redo' }
  | { type: 'save'; saveAs: boolean }
  | { type: 'open' }
  | { type: 'copy' }
  | { type: 'paste' }
  | { type: 'cut' }
  | { type: 'selectAll' }
  | { type: 'group' }
  | { type: 'ungroup' }
  | { type: 'new' }
  | { type: 'tool'; mode: ToolMode }
  | { type: 'placeOnFloor' }
  | { type: 'overlapCheck' }
  | { type: 'presetView'; view: PresetView }
  | { type: 'focusSelection' }
  | { type: 'cancelAxisCapture' }
  | { type: 'clearPlacementToMove' }
  | { type: 'toMove' }
  | { type: 'endPictureToMove' }
  | { type: 'measureEscape' }
  | { type: 'clearSelection' }
  | { type: 'deleteSelection' };

type When = 'always' | 'ifDone' | 'never';

export interface KeyStep {
  command: KeyCommand | null;
  /** Prevent the browser's default action: always, only when the command did something, or not. */
  prevent: When;
  /** End the handling after this step. */
  stop: When;
}

export interface KeyInput {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

export interface KeyContext {
  appMode: AppMode;
  toolMode: ToolMode;
  isMac: boolean;
  hasManipulator: boolean;
  /** A drag owns the open step: keys that would change the document do nothing. */
  dragging: boolean;
}

const VALUE_CHARS = /^[0-9+\-.*/]$/;

const TOOL_KEYS: Readonly<Record<string, ToolMode>> = {
  v: 'move',
  r: 'rotate',
  s: 'scale',
  e: 'edge',
  m: 'measureDistance',
  d: 'addDimension',
  p: 'addProtractor',
  c: 'addComment',
  t: 'addTextBoard',
  w: 'addScrew',
};

const PRESET_KEYS: Readonly<Record<string, PresetView>> = {
  F2: 'top',
  F3: 'left',
  F4: 'front',
  F5: 'bottom',
  F6: 'right',
  F7: 'back',
};

/** Commands that change or replace the document, or write it: none runs while a drag is open. */
const DOCUMENT_COMMANDS: ReadonlySet<KeyCommand['type']> = new Set<KeyCommand['type']>([
  'movablePaste',
  'hide',
  'showAll',
  'undo',
  'redo',
  'save',
  'open',
  'paste',
  'cut',
  'group',
  'ungroup',
  'new',
  'placeOnFloor',
  'overlapCheck',
  'deleteSelection',
]);

const MOVABLE_WITH_CTRL = new Set(['z', 'y', 's', 'o']);
const MOVABLE_WITHOUT_CTRL = new Set(['Escape', 'Shift', 'v', 'r']);

const step = (command: KeyCommand | null, prevent: When = 'never', stop: When = 'always'): KeyStep => ({
  command,
  prevent,
  stop,
});

function withCtrl(letter: string, shift: boolean, isMac: boolean): KeyCommand | null {
  switch (letter) {
    case 'z':
      return shift ? { type: 'redo' } : { type: 'undo' };
    case 'y':
      return { type: 'redo' };
    case 's':
      return { type: 'save', saveAs: shift };
    case 'o':
      return { type: 'open' };
    case 'c':
      return { type: 'copy' };
    case 'v':
      return { type: 'paste' };
    case 'x':
      return { type: 'cut' };
    case 'a':
      return { type: 'selectAll' };
    case 'g':
      return { type: 'group' };
    case 'u':
      return { type: 'ungroup' };
    case 'h':
      if (isMac) return null;
      return shift ? { type: 'showAll' } : { type: 'hide' };
    case 'n':
      return { type: 'new' };
    default:
      return null;
  }
}

function escapeSteps(toolMode: ToolMode): KeyStep[] {
  const first = step({ type: 'cancelAxisCapture' }, 'never', 'ifDone');
  switch (toolMode) {
    case 'addDimension':
    case 'addProtractor':
      return [first, step({ type: 'clearPlacementToMove' })];
    case 'addComment':
    case 'addScrew':
    case 'addTextBoard':
      return [first, step({ type: 'toMove' })];
    case 'addPicture':
      return [first, step({ type: 'endPictureToMove' })];
    case 'measureDistance':
      return [first, step({ type: 'measureEscape' })];
    default:
      return [first, step({ type: 'clearSelection' })];
  }
}

function withoutCtrl(key: string, toolMode: ToolMode): KeyStep[] {
  const tool = Object.hasOwn(TOOL_KEYS, key) ? TOOL_KEYS[key] : undefined;
  if (tool) return [step({ type: 'tool', mode: tool })];
  if (Object.hasOwn(PRESET_KEYS, key))
    return [step({ type: 'presetView', view: PRESET_KEYS[key] }, 'always')];
  switch (key) {
    case 'l':
      return [step({ type: 'placeOnFloor' })];
    case 'o':
      return [step({ type: 'overlapCheck' })];
    case 'F9':
      return [step({ type: 'focusSelection' }, 'always')];
    case 'Escape':
      return escapeSteps(toolMode);
    case 'Delete':
    case 'Backspace':
      return [step({ type: 'deleteSelection' })];
    default:
      return [];
  }
}

function rawSteps(input: KeyInput, ctx: KeyContext): KeyStep[] {
  const ctrl = input.ctrlKey || input.metaKey;
  const steps: KeyStep[] = [];
  if (ctx.hasManipulator && !ctrl && !input.altKey && VALUE_CHARS.test(input.key))
    steps.push(
      step({ type: 'valueInput', char: input.key, edge: ctx.toolMode === 'edge' }, 'ifDone', 'ifDone'),
    );
  if (input.key === 'Shift') steps.push(step({ type: 'shiftSnap', held: !ctrl }, 'never', 'never'));
  if (ctx.appMode === 'cutlist' || ctx.appMode === 'print') return steps;

  const letter = input.key.length === 1 ? input.key.toLowerCase() : input.key;
  if (ctx.appMode === 'movable') {
    if (ctrl && letter === 'c') return [...steps, step({ type: 'movableCopy' }, 'ifDone')];
    if (ctrl && letter === 'v') return [...steps, step({ type: 'movablePaste' }, 'ifDone')];
    const passes = ctrl ? MOVABLE_WITH_CTRL.has(letter) : MOVABLE_WITHOUT_CTRL.has(input.key);
    if (!passes) return steps;
  }
  if (ctx.isMac && input.altKey && !ctrl && input.code === 'KeyH')
    return [...steps, step(input.shiftKey ? { type: 'showAll' } : { type: 'hide' }, 'always')];
  if (ctrl) {
    const command = withCtrl(letter, input.shiftKey, ctx.isMac);
    return command ? [...steps, step(command, 'always')] : steps;
  }
  return [...steps, ...withoutCtrl(input.key, ctx.toolMode)];
}

/** The steps a key press takes, in order; empty when the key means nothing here. */
export function resolveKeyDown(input: KeyInput, ctx: KeyContext): KeyStep[] {
  const steps = rawSteps(input, ctx);
  if (!ctx.dragging) return steps;
  return steps.map((s) => (s.command && DOCUMENT_COMMANDS.has(s.command.type) ? { ...s, command: null } : s));
}
