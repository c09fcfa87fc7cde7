import { describe, expect, it } from 'vitest';
import type { AppMode } from '../state/appModeStore';
import type { ToolMode } from '../state/editorStore';
import { resolveKeyDown, type KeyContext, type KeyInput } from './keyRules';
import './EditorViewport'; // the engine the store actions reach

/** "Ctrl+Shift+s" style: modifiers, then the key's value; `code` follows a letter's position. */
function press(text: string): KeyInput {
  const parts = text.split('+');
  const key = parts.pop()!;
  const has = (m: string) => parts.includes(m);
  const code = /^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}` : key;
  return { key, code, ctrlKey: has('Ctrl'), metaKey: has('Cmd'), altKey: has('Alt'), shiftKey: has('Shift') };
}

const base: KeyContext = {
  appMode: 'design',
  toolMode: 'move',
  isMac: false,
  hasManipulator: false,
  dragging: false,
};

/** The commands as short texts, each with P when it prevents the default (p when only if done). */
function outcome(text: string, ctx: Partial<KeyContext> = {}): string[] {
  return resolveKeyDown(press(text), { ...base, ...ctx }).map((s) => {
    const c = s.command;
    const mark = s.prevent === 'always' ? ' P' : s.prevent === 'ifDone' ? ' p' : '';
    if (!c) return `none${mark}`;
    const detail =
      c.type === 'tool'
        ? `:${c.mode}`
        : c.type === 'save'
          ? c.saveAs
            ? ':as'
            : ''
          : c.type === 'presetView'
            ? `:${c.view}`
            : c.type === 'valueInput'
              ? `:${c.char}${c.edge ? ':edge' : ''}`
              : c.type === 'shiftSnap'
                ? `:${c.held}`
                : '';
    return `${c.type}${detail}${mark}`;
  });
}

describe('the shortcut table', () => {
  it.each<[string, Partial<KeyContext>, string[]]>([
    // with Ctrl or Cmd
    ['Ctrl+z', {}, ['undo P']],
    ['Ctrl+Z', {}, ['undo P']],
    ['Ctrl+Shift+Z', {}, ['redo P']],
    ['Cmd+y', { isMac: true }, ['redo P']],
    ['Ctrl+s', {}, ['save P']],
    ['Ctrl+Shift+S', {}, ['save:as P']],
    ['Ctrl+o', {}, ['open P']],
    ['Ctrl+c', {}, ['copy P']],
    ['Ctrl+v', {}, ['paste P']],
    ['Ctrl+x', {}, ['cut P']],
    ['Ctrl+a', {}, ['selectAll P']],
    ['Ctrl+g', {}, ['group P']],
    ['Ctrl+u', {}, ['ungroup P']],
    ['Ctrl+h', {}, ['hide P']],
    ['Ctrl+Shift+H', {}, ['showAll P']],
    ['Cmd+h', { isMac: true }, []],
    ['Ctrl+n', {}, ['new P']],
    ['Ctrl+q', {}, []],
    ['Ctrl+k', {}, []],
    ['Ctrl+1', { hasManipulator: true }, []],
    // macOS Option+H by position (the key value is a symbol there)
    ['Alt+˙', { isMac: true }, []],
    // without Ctrl: tools by exact lower-case value
    ...(
      [
        ['v', 'move'],
        ['r', 'rotate'],
        ['s', 'scale'],
        ['e', 'edge'],
        ['m', 'measureDistance'],
        ['d', 'addDimension'],
        ['p', 'addProtractor'],
        ['c', 'addComment'],
        ['t', 'addTextBoard'],
        ['w', 'addScrew'],
      ] as const
    ).map(([key, mode]): [string, Partial<KeyContext>, string[]] => [key, {}, [`tool:${mode}`]]),
    ['Shift+V', {}, []],
    ['V', {}, []],
    ['l', {}, ['placeOnFloor']],
    ['o', {}, ['overlapCheck']],
    ['F2', {}, ['presetView:top P']],
    ['F3', {}, ['presetView:left P']],
    ['F4', {}, ['presetView:front P']],
    ['F5', {}, ['presetView:bottom P']],
    ['F6', {}, ['presetView:right P']],
    ['F7', {}, ['presetView:back P']],
    ['F9', {}, ['focusSelection P']],
    ['F8', {}, []],
    ['Delete', {}, ['deleteSelection']],
    ['Backspace', {}, ['deleteSelection']],
    // the value balloon takes typed numbers first
    ['1', { hasManipulator: true }, ['valueInput:1 p']],
    ['.', { hasManipulator: true, appMode: 'cutlist' }, ['valueInput:. p']],
    ['-', { hasManipulator: true, toolMode: 'edge' }, ['valueInput:-:edge p']],
    ['1', {}, []],
    ['Alt+1', { hasManipulator: true }, []],
    ['Shift+*', { hasManipulator: true }, ['valueInput:* p']],
    // Shift re-evaluates snapping, and handling goes on
    ['Shift', {}, ['shiftSnap:true']],
    ['Ctrl+Shift', {}, ['shiftSnap:false']],
    // cut list and print: nothing after the first rules
    ['Ctrl+z', { appMode: 'cutlist' }, []],
    ['Delete', { appMode: 'print' }, []],
    ['Shift', { appMode: 'cutlist' }, ['shiftSnap:true']],
    // the movable mode
    ['Ctrl+c', { appMode: 'movable' }, ['movableCopy p']],
    ['Ctrl+v', { appMode: 'movable' }, ['movablePaste p']],
    ['Delete', { appMode: 'movable' }, []],
    ['v', { appMode: 'movable' }, ['tool:move']],
    ['r', { appMode: 'movable' }, ['tool:rotate']],
    ['s', { appMode: 'movable' }, []],
    ['Ctrl+z', { appMode: 'movable' }, ['undo P']],
    ['Ctrl+s', { appMode: 'movable' }, ['save P']],
    ['Ctrl+o', { appMode: 'movable' }, ['open P']],
    ['Ctrl+a', { appMode: 'movable' }, []],
    ['F2', { appMode: 'movable' }, []],
    // a drag owns the open step: document keys do nothing, defaults are still kept from the page
    ['Ctrl+z', { dragging: true }, ['none P']],
    ['Ctrl+s', { dragging: true }, ['none P']],
    ['Ctrl+n', { dragging: true }, ['none P']],
    ['Delete', { dragging: true }, ['none']],
    ['l', { dragging: true }, ['none']],
    ['Ctrl+c', { dragging: true }, ['copy P']],
    ['Ctrl+v', { appMode: 'movable', dragging: true }, ['none p']],
  ])('%s %j', (text, ctx, expected) => {
    expect(outcome(text, ctx)).toEqual(expected);
  });

  it('Option+H on macOS hides by key position, with Shift shows all', () => {
    const option = (shift: boolean): KeyInput => ({
      key: shift ? 'Ó' : '˙',
      code: 'KeyH',
      ctrlKey: false,
      metaKey: false,
      altKey: true,
      shiftKey: shift,
    });
    const types = (shift: boolean, isMac: boolean) =>
      resolveKeyDown(option(shift), { ...base, isMac }).map((s) => [s.command?.type, s.prevent]);
    expect(types(false, true)).toEqual([['hide', 'always']]);
    expect(types(true, true)).toEqual([['showAll', 'always']]);
    expect(types(false, false)).toEqual([]);
  });

  it.each<[ToolMode, AppMode, string[]]>([
    ['addDimension', 'design', ['cancelAxisCapture', 'clearPlacementToMove']],
    ['addProtractor', 'design', ['cancelAxisCapture', 'clearPlacementToMove']],
    ['addComment', 'design', ['cancelAxisCapture', 'toMove']],
    ['addScrew', 'design', ['cancelAxisCapture', 'toMove']],
    ['addTextBoard', 'design', ['cancelAxisCapture', 'toMove']],
    ['addPicture', 'design', ['cancelAxisCapture', 'endPictureToMove']],
    ['measureDistance', 'design', ['cancelAxisCapture', 'measureEscape']],
    ['move', 'design', ['cancelAxisCapture', 'clearSelection']],
    ['rotate', 'movable', ['cancelAxisCapture', 'clearSelection']],
  ])(
    'Escape in %s (%s): %j, the axis capture first and only when one is pending',
    (toolMode, appMode, types) => {
      const steps = resolveKeyDown(press('Escape'), { ...base, toolMode, appMode });
      expect(steps.map((s) => s.command?.type)).toEqual(types);
      expect(steps[0].stop).toBe('ifDone');
      expect(steps.every((s) => s.prevent === 'never')).toBe(true);
    },
  );
});
