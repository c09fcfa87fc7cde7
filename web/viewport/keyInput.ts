// The viewport's window-level key listeners. Key-down rules run in order and the first that
// takes the event ends the handling; the editor's shortcut rules follow the walk-through rule.
import * as editorKeys from './editorKeys';
import type { Walkthrough } from './walkthrough';

export interface KeyInputHost {
  readonly walkthrough: Walkthrough;
}

/** True when the rule took the event. */
export type KeyRule = (event: KeyboardEvent, host: KeyInputHost) => boolean;

export function isTextField(target: EventTarget | null): boolean {
  const tag = (target as HTMLElement | null)?.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA';
}

const isReload = (e: KeyboardEvent) => (e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'r';

/** Ctrl+R / Cmd+R never reloads the page, text fields included. */
const blockReload: KeyRule = (e) => {
  if (!isReload(e)) return false;
  e.preventDefault();
  return true;
};

/** Keys typed into text fields are theirs. */
const leaveTextFields: KeyRule = (e) => isTextField(e.target);

/** While walking, the walk takes every key. */
const walkthroughKeys: KeyRule = (e, host) => {
  if (!host.walkthrough.isActive) return false;
  host.walkthrough.onKeyDown(e);
  return true;
};

/** The editor's shortcut table, from the value-input rule on. */
const shortcuts: KeyRule = (e) => {
  editorKeys.onKeyDown(e);
  return true;
};

/** In order of precedence. */
export const KEY_DOWN_RULES: KeyRule[] = [blockReload, leaveTextFields, walkthroughKeys, shortcuts];

export const KEY_UP_RULES: KeyRule[] = [
  (e) => isTextField(e.target),
  (e, host) => {
    if (!host.walkthrough.isActive) return false;
    host.walkthrough.onKeyUp(e);
    return true;
  },
  (e) => {
    editorKeys.onKeyUp(e);
    return true;
  },
];

export function onViewportKeyDown(event: KeyboardEvent, host: KeyInputHost): void {
  for (const rule of KEY_DOWN_RULES) if (rule(event, host)) return;
}

export function onViewportKeyUp(event: KeyboardEvent, host: KeyInputHost): void {
  for (const rule of KEY_UP_RULES) if (rule(event, host)) return;
}
