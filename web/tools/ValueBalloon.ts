// The small box beside the active handle: the value being changed, an exact entry, and − / +
// buttons that repeat while held. Plain markup over the canvas, placed in pixels by the viewport.
import { mdiPencil } from '@mdi/js';
import { resolveLengthUnit } from '../document/units';
import { LENGTH_UNIT, formatBalloonInput, formatBalloonValue, readBalloonEntry } from './balloonEntry';

export interface BalloonEditContext {
  /** `length` for lengths in metres; otherwise a unit text written after the number. */
  unit: string;
  currentValue: number;
  stepSize: number;
  min?: number;
  max?: number;
  onApplyDelta: (delta: number) => void;
}

const MIN_DELTA = 1e-6;
const SVG_NS = 'http://www.w3.org/2000/svg';

const BOX_STYLE: Partial<CSSStyleDeclaration> = {
  background: 'var(--color-bg-panel)',
  border: '1px solid var(--color-border)',
  borderRadius: '3px',
  color: 'var(--color-fg-primary)',
  font: '11px monospace',
  userSelect: 'none',
  whiteSpace: 'nowrap',
  boxShadow: '0 1px 4px rgba(0, 0, 0, 0.15)',
  pointerEvents: 'auto',
};

const BUTTON_STYLE: Partial<CSSStyleDeclaration> = {
  padding: '1px 5px',
  fontSize: '11px',
  border: '1px solid var(--color-border-input)',
  borderRadius: '3px',
  background: 'var(--color-bg-button)',
  color: 'var(--color-fg-primary)',
  minWidth: '18px',
  cursor: 'pointer',
};

function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className: string,
  style: Partial<CSSStyleDeclaration>,
): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  if (className) el.className = className;
  Object.assign(el.style, style);
  return el;
}

function pencilIcon(): SVGSVGElement {
  const svg = document.createElementNS(SVG_NS, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', '10');
  svg.setAttribute('height', '10');
  svg.setAttribute('aria-hidden', 'true');
  svg.style.opacity = '0.6';
  svg.style.marginLeft = '3px';
  const path = document.createElementNS(SVG_NS, 'path');
  path.setAttribute('d', mdiPencil);
  path.setAttribute('fill', 'currentColor');
  svg.appendChild(path);
  return svg;
}

export class ValueBalloon {
  static readonly REPEAT_INITIAL_DELAY_MS = 400;
  static readonly REPEAT_INTERVAL_MS = 60;

  readonly wrapper: HTMLDivElement;
  private readonly collapsedBox: HTMLDivElement;
  private readonly valueText: HTMLSpanElement;
  private readonly subLabel: HTMLDivElement;
  private readonly expandedBox: HTMLDivElement;
  private readonly input: HTMLInputElement;
  private readonly unitText: HTMLSpanElement;
  private readonly minusButton: HTMLButtonElement;
  private readonly plusButton: HTMLButtonElement;
  private context: BalloonEditContext | null = null;
  private _visible = false;
  private _expanded = false;
  private _persistent = false;
  private parent: HTMLElement | null = null;
  private repeatTimer: ReturnType<typeof setTimeout> | null = null;
  private repeatInterval: ReturnType<typeof setInterval> | null = null;
  private readonly stopRepeatListener = () => this.stopRepeat();
  private focusTimer: ReturnType<typeof setTimeout> | null = null;

  constructor() {
    this.wrapper = element('div', 'manipulator-balloon-wrapper', {
      position: 'absolute',
      left: '0px',
      top: '0px',
      transform: 'translate(-50%, -50%)',
      zIndex: '50',
      pointerEvents: 'none',
      display: 'none',
    });
    this.wrapper.dataset.testid = 'viewport.valueBalloon';

    this.collapsedBox = element('div', 'manipulator-balloon manipulator-balloon-collapsed', {
      ...BOX_STYLE,
      padding: '1px 5px',
      display: 'flex',
      flexDirection: 'column',
      alignItems: 'center',
      cursor: 'pointer',
    });
    const valueRow = element('div', '', { display: 'flex', alignItems: 'center' });
    this.valueText = element('span', '', {});
    valueRow.append(this.valueText, pencilIcon());
    this.subLabel = element('div', '', {
      fontSize: '11px',
      lineHeight: '1.1',
      color: 'var(--color-fg-secondary)',
      display: 'none',
    });
    this.collapsedBox.append(valueRow, this.subLabel);
    this.collapsedBox.addEventListener('click', (e) => {
      e.stopPropagation();
      this.expand();
    });

    this.expandedBox = element('div', 'manipulator-balloon manipulator-balloon-expanded', {
      ...BOX_STYLE,
      padding: '1px 3px',
      display: 'none',
      flexDirection: 'row',
      alignItems: 'center',
      gap: '2px',
    });
    this.minusButton = this.stepButton('\u2212', -1);
    this.plusButton = this.stepButton('+', 1);
    this.input = element('input', '', {
      width: '50px',
      textAlign: 'center',
      fontFamily: 'monospace',
      fontSize: '11px',
      background: 'var(--color-bg-input)',
      color: 'var(--color-fg-primary)',
      border: '1px solid var(--color-border-input)',
      borderRadius: '3px',
      userSelect: 'text',
    });
    this.input.type = 'text';
    this.input.inputMode = 'decimal';
    this.input.addEventListener('keydown', (e) => this.onInputKey(e));
    this.unitText = element('span', '', {});
    this.expandedBox.append(this.minusButton, this.input, this.unitText, this.plusButton);
    this.wrapper.append(this.collapsedBox, this.expandedBox);
  }

  private stepButton(label: string, sign: 1 | -1): HTMLButtonElement {
    const button = element('button', '', BUTTON_STYLE);
    button.type = 'button';
    button.textContent = label;
    const press = (e: Event) => {
      e.preventDefault();
      e.stopPropagation();
      if (button.disabled) return;
      this.stopRepeat();
      this.step(sign);
      this.startRepeat(sign, button);
    };
    button.addEventListener('mousedown', press);
    button.addEventListener('touchstart', press, { passive: false });
    return button;
  }

  attach(parent: HTMLElement): void {
    if (this.parent === parent && this.wrapper.parentElement === parent) return;
    this.parent = parent;
    parent.appendChild(this.wrapper);
  }

  show(x: number, y: number, context: BalloonEditContext): void {
    this.context = context;
    this._visible = true;
    this.wrapper.style.display = 'block';
    this.setScreenPos(x, y);
    this.setSubLabel(null);
    this.refresh(document.activeElement !== this.input);
    this.applyLayout();
  }

  updateValue(value: number): void {
    if (!this.context) return;
    this.context.currentValue = value;
    this.refresh(document.activeElement !== this.input);
  }

  setSubLabel(text: string | null | undefined): void {
    const value = text ?? '';
    this.subLabel.textContent = value;
    this.subLabel.style.display = value === '' ? 'none' : 'block';
  }

  setScreenPos(x: number, y: number): void {
    this.wrapper.style.left = `${x}px`;
    this.wrapper.style.top = `${y}px`;
  }

  hide(): void {
    if (this._persistent) return;
    // Hover moves ask this on every move: an already hidden balloon is not written again.
    const idle = this.repeatTimer === null && this.repeatInterval === null;
    if (!this._visible && !this._expanded && idle && this.wrapper.style.display === 'none') return;
    this.hideNow();
  }

  forceHide(): void {
    this._persistent = false;
    this.hideNow();
    this.context = null;
    this.setSubLabel(null);
    this.minusButton.disabled = false;
    this.plusButton.disabled = false;
    this.styleButtons();
  }

  private hideNow(): void {
    this.stopRepeat();
    this._visible = false;
    this._expanded = false;
    if (document.activeElement === this.input) this.input.blur();
    this.wrapper.style.display = 'none';
    this.applyLayout();
  }

  setPersistent(on: boolean): void {
    this._persistent = on;
  }

  isPersistent(): boolean {
    return this._persistent;
  }

  isVisible(): boolean {
    return this._visible;
  }

  isExpanded(): boolean {
    return this._expanded;
  }

  /** Whether a point, in pixels relative to the parent, lies on the box that is shown. */
  hitTestScreen(x: number, y: number): boolean {
    if (!this._visible || !this.parent) return false;
    const box = (this._expanded ? this.expandedBox : this.collapsedBox).getBoundingClientRect();
    const origin = this.parent.getBoundingClientRect();
    const px = x + origin.left;
    const py = y + origin.top;
    return px >= box.left && px <= box.right && py >= box.top && py <= box.bottom;
  }

  /** A digit or operator typed over a handle opens the entry with that character in it. */
  beginInputWithChar(ch: string): boolean {
    if (!this._visible || this._expanded || !this.context) return false;
    this._expanded = true;
    this.applyLayout();
    this.input.value = ch;
    this.input.focus();
    this.input.setSelectionRange(ch.length, ch.length);
    return true;
  }

  dispose(): void {
    this.stopRepeat();
    if (this.focusTimer !== null) clearTimeout(this.focusTimer);
    this.wrapper.remove();
    this.parent = null;
  }

  // ---- inner workings ----------------------------------------------------------------------

  private expand(): void {
    if (!this.context || this._expanded) return;
    this._expanded = true;
    this.applyLayout();
    this.input.value = this.inputText();
    if (this.focusTimer !== null) clearTimeout(this.focusTimer);
    this.focusTimer = setTimeout(() => {
      this.focusTimer = null;
      if (!this._expanded) return;
      this.input.focus();
      this.input.select();
    }, 0);
  }

  private collapse(): void {
    this._expanded = false;
    if (document.activeElement === this.input) this.input.blur();
    this.applyLayout();
  }

  private onInputKey(e: KeyboardEvent): void {
    if (e.key === 'Enter') {
      e.preventDefault();
      e.stopPropagation();
      this.applyText(this.input.value);
      this.collapse();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      this.input.value = this.inputText();
      this.collapse();
    }
  }

  /** Applies typed text; unreadable text puts the current value back in the field. */
  applyText(text: string): void {
    const context = this.context;
    if (!context) return;
    const delta = readBalloonEntry(text, context.unit, context.currentValue, resolveLengthUnit());
    if (delta === null) {
      this.input.value = this.inputText();
      return;
    }
    if (Math.abs(delta) < MIN_DELTA) {
      this.refresh(true);
      return;
    }
    this.applyDelta(delta);
  }

  private step(sign: 1 | -1): void {
    const context = this.context;
    if (!context) return;
    this.applyDelta(context.stepSize * sign);
  }

  private applyDelta(delta: number): void {
    const context = this.context;
    if (!context) return;
    context.onApplyDelta(delta);
    // The callback may have closed the balloon.
    if (this.context !== context) return;
    context.currentValue += delta;
    this.refresh(true);
  }

  private startRepeat(sign: 1 | -1, button: HTMLButtonElement): void {
    window.addEventListener('mouseup', this.stopRepeatListener);
    window.addEventListener('touchend', this.stopRepeatListener);
    window.addEventListener('touchcancel', this.stopRepeatListener);
    // A press held while the window loses focus never sees its release.
    window.addEventListener('blur', this.stopRepeatListener);
    window.addEventListener('pointercancel', this.stopRepeatListener);
    this.repeatTimer = setTimeout(() => {
      this.repeatTimer = null;
      this.repeatInterval = setInterval(() => {
        if (button.disabled || !this.context) {
          this.stopRepeat();
          return;
        }
        this.step(sign);
        if (button.disabled) this.stopRepeat();
      }, ValueBalloon.REPEAT_INTERVAL_MS);
    }, ValueBalloon.REPEAT_INITIAL_DELAY_MS);
  }

  private stopRepeat(): void {
    if (this.repeatTimer !== null) clearTimeout(this.repeatTimer);
    if (this.repeatInterval !== null) clearInterval(this.repeatInterval);
    this.repeatTimer = null;
    this.repeatInterval = null;
    window.removeEventListener('mouseup', this.stopRepeatListener);
    window.removeEventListener('touchend', this.stopRepeatListener);
    window.removeEventListener('touchcancel', this.stopRepeatListener);
    window.removeEventListener('blur', this.stopRepeatListener);
    window.removeEventListener('pointercancel', this.stopRepeatListener);
  }

  get isRepeating(): boolean {
    return this.repeatTimer !== null || this.repeatInterval !== null;
  }

  private inputText(): string {
    const c = this.context;
    return c ? formatBalloonInput(c.currentValue, c.unit, resolveLengthUnit()) : '';
  }

  private refresh(refreshField: boolean): void {
    const c = this.context;
    if (!c) return;
    this.valueText.textContent = formatBalloonValue(c.currentValue, c.unit, resolveLengthUnit());
    this.unitText.textContent = c.unit === LENGTH_UNIT ? '' : c.unit;
    if (refreshField) this.input.value = this.inputText();
    const slack = Math.abs(c.stepSize) * 0.01;
    this.plusButton.disabled = c.max !== undefined && c.currentValue >= c.max - slack;
    this.minusButton.disabled = c.min !== undefined && c.currentValue <= c.min + slack;
    this.styleButtons();
  }

  private styleButtons(): void {
    for (const b of [this.minusButton, this.plusButton]) {
      b.style.opacity = b.disabled ? '0.4' : '1';
      b.style.cursor = b.disabled ? 'not-allowed' : 'pointer';
    }
  }

  private applyLayout(): void {
    this.collapsedBox.style.display = this._visible && !this._expanded ? 'flex' : 'none';
    this.expandedBox.style.display = this._visible && this._expanded ? 'flex' : 'none';
  }
}
