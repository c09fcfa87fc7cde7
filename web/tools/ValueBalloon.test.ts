// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../state/settingsStore';
import { readBalloonEntry } from './balloonEntry';
import { ValueBalloon, type BalloonEditContext } from './ValueBalloon';

describe('readBalloonEntry', () => {
  it.each([
    // Rotation balloon, current total 30°.
    { unit: '°', current: 30, text: '+15', delta: 15 },
    { unit: '°', current: 30, text: '15', delta: -15 },
    { unit: '°', current: 30, text: '90/2', delta: 15 },
    { unit: '°', current: 30, text: '-(5)', delta: -35 },
    { unit: '°', current: 30, text: '1/0', delta: null },
    { unit: '°', current: 30, text: '2*(', delta: null },
    { unit: '°', current: 30, text: '12deg', delta: -18 },
    { unit: '°', current: 30, text: 'abc', delta: null },
    { unit: '°', current: 0, text: '１２．５', delta: 12.5 },
    { unit: '°', current: 0, text: '＋５', delta: 5 },
  ])('$unit $text over $current gives $delta', ({ unit, current, text, delta }) => {
    const got = readBalloonEntry(text, unit, current, 'metric');
    if (delta === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(delta, 9);
  });

  it.each([
    { units: 'metric', current: 0.2, text: '+5', delta: 0.005 },
    { units: 'metric', current: 0.2, text: '100', delta: -0.1 },
    { units: 'metric', current: 0.2, text: '10cm', delta: -0.1 },
    { units: 'metric', current: 0.2, text: '-5', delta: -0.005 },
    { units: 'metric', current: 0.2, text: '*2', delta: 0.2 },
    { units: 'metric', current: 0.2, text: '１００', delta: -0.1 },
    { units: 'imperial', current: 0.0254, text: '+1', delta: 0.0254 },
    { units: 'imperial', current: 0.0254, text: "3'", delta: 0.9144 - 0.0254 },
    { units: 'imperial', current: 0.0254, text: '+1/2', delta: null },
    { units: 'imperial', current: 0.0254, text: '-1', delta: -0.0254 },
  ] as const)('length in $units: $text over $current m gives $delta', ({ units, current, text, delta }) => {
    const got = readBalloonEntry(text, 'length', current, units);
    if (delta === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(delta, 9);
  });
});

describe('ValueBalloon', () => {
  let parent: HTMLDivElement;
  let balloon: ValueBalloon;
  let applied: number[];

  function context(patch: Partial<BalloonEditContext> = {}): BalloonEditContext {
    return { unit: '°', currentValue: 0, stepSize: 5, onApplyDelta: (d) => applied.push(d), ...patch };
  }

  const buttons = () => balloon.wrapper.querySelectorAll('button');
  const field = () => balloon.wrapper.querySelector('input')!;
  const collapsedText = () => balloon.wrapper.querySelector('.manipulator-balloon-collapsed')!.textContent;

  beforeEach(() => {
    useSettingsStore.setState({ lengthUnit: 'metric' });
    parent = document.createElement('div');
    document.body.appendChild(parent);
    balloon = new ValueBalloon();
    balloon.attach(parent);
    applied = [];
  });

  afterEach(() => {
    balloon.dispose();
    parent.remove();
    vi.useRealTimers();
  });

  it('shows lengths to one decimal with the unit, other values with one decimal and theirs', () => {
    balloon.show(10, 20, context({ unit: 'length', currentValue: 0.1234 }));
    expect(collapsedText()).toBe('123.4 mm');
    balloon.updateValue(0.1);
    expect(collapsedText()).toBe('100 mm');
    balloon.show(10, 20, context({ currentValue: 12 }));
    expect(collapsedText()).toBe('12.0°');
    balloon.setSubLabel('Snap');
    expect(collapsedText()).toBe('12.0°Snap');
    expect(balloon.wrapper.style.left).toBe('10px');
  });

  it('Enter applies a typed entry, Escape keeps the value, unreadable text restores the field', () => {
    balloon.show(0, 0, context({ currentValue: 30 }));
    expect(balloon.beginInputWithChar('+')).toBe(true);
    expect(balloon.beginInputWithChar('1')).toBe(false);
    expect(field().value).toBe('+');
    field().value = '+15';
    field().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(applied).toEqual([15]);
    expect(balloon.isExpanded()).toBe(false);
    expect(collapsedText()).toBe('45.0°');

    balloon.beginInputWithChar('9');
    field().value = '90';
    field().dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(applied).toEqual([15]);
    expect(field().value).toBe('45.0');

    balloon.beginInputWithChar('1');
    field().value = '1/0';
    field().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(applied).toEqual([15]);
    expect(field().value).toBe('45.0');
  });

  it('keys in the field never reach a window listener for Enter and Escape', () => {
    const seen: string[] = [];
    const listener = (e: KeyboardEvent) => seen.push(e.key);
    window.addEventListener('keydown', listener);
    balloon.show(0, 0, context());
    balloon.beginInputWithChar('5');
    field().dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    window.removeEventListener('keydown', listener);
    expect(seen).toEqual([]);
  });

  it('a held + steps at once, again after 400 ms, then every 60 ms, until released', () => {
    vi.useFakeTimers();
    balloon.show(0, 0, context());
    balloon.beginInputWithChar('1');
    const plus = buttons()[1];
    plus.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    expect(applied).toEqual([5]);
    vi.advanceTimersByTime(399);
    expect(applied).toHaveLength(1);
    vi.advanceTimersByTime(61);
    expect(applied).toHaveLength(2);
    vi.advanceTimersByTime(120);
    expect(applied).toHaveLength(4);
    window.dispatchEvent(new MouseEvent('mouseup'));
    vi.advanceTimersByTime(1000);
    expect(applied).toHaveLength(4);
    expect(balloon.isRepeating).toBe(false);
  });

  it.each(['blur', 'pointercancel', 'touchcancel'])('a %s on the window stops the repeat', (type) => {
    vi.useFakeTimers();
    balloon.show(0, 0, context());
    balloon.beginInputWithChar('1');
    buttons()[0].dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    vi.advanceTimersByTime(500);
    const count = applied.length;
    window.dispatchEvent(new Event(type));
    vi.advanceTimersByTime(1000);
    expect(applied).toHaveLength(count);
  });

  it('holding + with a maximum stops within 1 % of a step of it, and − stays enabled', () => {
    vi.useFakeTimers();
    balloon.show(0, 0, context({ unit: 'length', currentValue: 0.1, stepSize: 0.0005, max: 0.102 }));
    balloon.beginInputWithChar('1');
    const [minus, plus] = buttons();
    plus.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    vi.advanceTimersByTime(5000);
    expect(applied).toHaveLength(4);
    expect(plus.disabled).toBe(true);
    expect(plus.style.opacity).toBe('0.4');
    expect(minus.disabled).toBe(false);
    expect(balloon.isRepeating).toBe(false);
  });

  it('hide keeps a persistent balloon, forceHide drops it with its context', () => {
    balloon.show(0, 0, context());
    balloon.setPersistent(true);
    balloon.hide();
    expect(balloon.isVisible()).toBe(true);
    balloon.forceHide();
    expect(balloon.isVisible()).toBe(false);
    expect(balloon.isPersistent()).toBe(false);
    expect(balloon.beginInputWithChar('1')).toBe(false);
    expect(balloon.wrapper.style.display).toBe('none');
  });
});
