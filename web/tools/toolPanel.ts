// The small page-markup panels the edge tools float over the model: optional mode buttons and a
// row of values, each of which can be opened into a text field. Nothing typed or pressed inside
// reaches the viewport.
import { CSS2DObject } from 'three/addons/renderers/CSS2DRenderer.js';

export interface PanelButton {
  key: string;
  label: string;
  active: boolean;
  disabled: boolean;
}

export interface PanelValue {
  key: string;
  /** Text before the value, such as "A: ". */
  label: string;
  text: string;
  /** What the field starts with when opened without a typed character. */
  editText: string;
  editable: boolean;
  color?: string;
  border?: string;
}

export interface PanelContent {
  buttons: readonly PanelButton[] | null;
  values: readonly PanelValue[];
}

export interface ToolPanelOptions {
  raisePx: number;
  content: () => PanelContent;
  onButton?: (key: string) => void;
  /** Reads and applies the text; the panel is drawn again afterwards whatever happened. */
  onCommit: (key: string, text: string) => void;
  /** Told when a field opens, and whether it opened with a typed character. */
  onBeginEdit?: (key: string, typed: boolean) => void;
  /** The value Tab moves to after committing, or null. */
  tabTarget?: (key: string) => string | null;
}

const STOPPED_EVENTS = [
  'keydown',
  'keyup',
  'keypress',
  'mousedown',
  'mouseup',
  'pointerdown',
  'pointerup',
  'click',
  'dblclick',
  'wheel',
  'contextmenu',
] as const;

export class ToolPanel {
  readonly object: CSS2DObject;
  readonly element: HTMLDivElement;
  private readonly box: HTMLDivElement;
  private editing: { key: string; input: HTMLInputElement } | null = null;
  private redrawing = false;

  constructor(private readonly options: ToolPanelOptions) {
    // A zero-size anchor at the point; the box is centred raisePx above it.
    this.element = document.createElement('div');
    Object.assign(this.element.style, { width: '0', height: '0', overflow: 'visible' });
    this.box = document.createElement('div');
    this.box.className = 'edge-tool-panel';
    Object.assign(this.box.style, {
      position: 'absolute',
      left: '0',
      top: `${-options.raisePx}px`,
      transform: 'translate(-50%, -50%)',
      whiteSpace: 'nowrap',
      pointerEvents: 'auto',
      background: 'var(--color-bg-panel, #fff)',
      color: 'var(--color-fg-primary, #222)',
      border: '1px solid var(--color-border, #bbb)',
      borderRadius: '3px',
      padding: '2px 4px',
      boxShadow: '0 1px 4px rgba(0,0,0,0.15)',
      fontSize: '11px',
      userSelect: 'none',
    });
    for (const type of STOPPED_EVENTS) this.box.addEventListener(type, (e) => e.stopPropagation());
    this.element.appendChild(this.box);
    this.object = new CSS2DObject(this.element);
  }

  get editingKey(): string | null {
    return this.editing?.key ?? null;
  }

  get root(): HTMLDivElement {
    return this.box;
  }

  /** Draws the panel from its content; an open field stays open with what was typed. */
  refresh(): void {
    const content = this.options.content();
    const open = this.editing;
    const hadFocus = open !== null && document.activeElement === open.input;
    // Moving the open field to the new row must not read as leaving it.
    this.redrawing = true;
    this.box.replaceChildren();
    if (content.buttons) this.box.appendChild(this.buttonRow(content.buttons));
    const row = document.createElement('div');
    Object.assign(row.style, { display: 'flex', gap: '8px', justifyContent: 'center', fontFamily: 'monospace', marginTop: content.buttons ? '2px' : '0' });
    for (const value of content.values) {
      if (open && open.key === value.key) row.appendChild(this.fieldCell(value, open.input));
      else row.appendChild(this.valueCell(value));
    }
    this.box.appendChild(row);
    this.redrawing = false;
    if (hadFocus && open) open.input.focus();
  }

  /** Opens a value's field, holding the typed character or the value's text selected. */
  beginEdit(key: string, typed?: string): boolean {
    const value = this.options.content().values.find((v) => v.key === key);
    if (!value || !value.editable) return false;
    if (this.editing) this.finish(false);
    this.options.onBeginEdit?.(key, typed !== undefined);
    const input = document.createElement('input');
    input.type = 'text';
    input.inputMode = 'decimal';
    input.dataset.valueKey = key;
    Object.assign(input.style, {
      width: '70px',
      fontFamily: 'monospace',
      fontSize: '11px',
      padding: '0 2px',
      border: `1px solid ${value.border ?? 'var(--color-border-input, #888)'}`,
      background: 'var(--color-bg-input, #fff)',
      color: 'inherit',
    });
    input.value = typed ?? value.editText;
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        this.finish(true);
      } else if (e.key === 'Escape') {
        e.preventDefault();
        this.finish(false);
      } else if (e.key === 'Tab') {
        e.preventDefault();
        const next = this.options.tabTarget?.(key) ?? null;
        this.finish(true);
        if (next) this.beginEdit(next);
      }
    });
    input.addEventListener('blur', () => {
      if (!this.redrawing && this.editing?.input === input) this.finish(true);
    });
    this.editing = { key, input };
    this.refresh();
    input.focus();
    if (typed === undefined) input.select();
    else input.setSelectionRange(input.value.length, input.value.length);
    return true;
  }

  /** Closes an open field without applying it. */
  cancelEdit(): void {
    if (this.editing) this.finish(false);
  }

  private finish(commit: boolean): void {
    const open = this.editing;
    if (!open) return;
    this.editing = null;
    if (commit) this.options.onCommit(open.key, open.input.value);
    this.refresh();
  }

  private buttonRow(buttons: readonly PanelButton[]): HTMLDivElement {
    const row = document.createElement('div');
    Object.assign(row.style, { display: 'flex', gap: '2px', justifyContent: 'center' });
    for (const b of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = b.label;
      button.dataset.mode = b.key;
      button.disabled = b.disabled;
      Object.assign(button.style, {
        fontSize: '11px',
        padding: '1px 5px',
        borderRadius: '3px',
        border: '1px solid var(--color-border-input, #888)',
        background: b.active ? 'var(--color-accent, #1976d2)' : 'var(--color-bg-button, #eee)',
        color: b.active ? '#ffffff' : 'inherit',
        opacity: b.disabled ? '0.4' : '1',
        cursor: b.disabled ? 'not-allowed' : 'pointer',
      });
      button.addEventListener('click', () => {
        if (!b.disabled) this.options.onButton?.(b.key);
      });
      row.appendChild(button);
    }
    return row;
  }

  private valueCell(value: PanelValue): HTMLSpanElement {
    const cell = document.createElement('span');
    cell.dataset.valueKey = value.key;
    cell.textContent = value.label + value.text;
    Object.assign(cell.style, {
      color: value.color ?? 'inherit',
      border: value.border ? `1px solid ${value.border}` : '1px solid transparent',
      borderRadius: '2px',
      padding: '0 3px',
      opacity: value.editable ? '1' : '0.6',
      cursor: value.editable ? 'text' : 'default',
    });
    if (value.editable) cell.addEventListener('click', () => this.beginEdit(value.key));
    return cell;
  }

  private fieldCell(value: PanelValue, input: HTMLInputElement): HTMLSpanElement {
    const cell = document.createElement('span');
    Object.assign(cell.style, { color: value.color ?? 'inherit' });
    cell.append(value.label, input);
    return cell;
  }

  dispose(): void {
    this.editing = null;
    this.object.removeFromParent();
    this.element.remove();
  }
}
