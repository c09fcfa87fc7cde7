// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { useSettingsStore } from '../../state/settingsStore';
import { Modal } from '../dialogs/Modal';
import { openEscapeLayerCount } from '../escapeLayers';
import { NumberField, type NumberFieldProps } from './NumberField';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
beforeEach(() => {
  useSettingsStore.setState({ lengthUnit: 'metric' });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A field whose owner keeps the value, as the panels do. */
function Controlled({
  initial,
  onChange,
  ...props
}: Omit<NumberFieldProps, 'value' | 'onChange'> & { initial?: number; onChange?: (v: number) => void }) {
  const [value, setValue] = useState<number | undefined>(initial);
  return (
    <NumberField
      ariaLabel="Width"
      {...props}
      value={value}
      onChange={(v) => {
        onChange?.(v);
        setValue(v);
      }}
    />
  );
}

function openField(): HTMLInputElement {
  fireEvent.click(screen.getByRole('button', { name: /^Width:/ }));
  return screen.getByRole('textbox', { name: 'Width' }) as HTMLInputElement;
}

function type(input: HTMLInputElement, text: string): void {
  fireEvent.change(input, { target: { value: text } });
}

describe('NumberField display', () => {
  it.each([
    [{ value: undefined, unit: 'mm', prefix: '×' }, '×—mm'],
    [{ value: 12.5, unit: '%', prefix: '≈' }, '≈12.5%'],
    [{ value: undefined, unit: 'mm', prefix: '×', lengthMode: true }, '—mm'],
    [{ value: 0.3, lengthMode: true }, '300 mm'],
    [{ value: 1.23456, lengthMode: true, lengthDecimals: 2 }, '1234.56 mm'],
    [{ value: 1.2, lengthMode: true, lengthDecimals: 2 }, '1200 mm'],
  ])('%j shows %j', (props, expected) => {
    render(<NumberField ariaLabel="Width" onChange={() => undefined} {...props} />);
    expect(screen.getByRole('button', { name: /^Width:/ }).textContent).toBe(`Width: ${expected}`);
  });

  it('shows lengths in the user unit and follows a change of it', () => {
    render(<NumberField ariaLabel="Width" onChange={() => undefined} value={0.0381} lengthMode />);
    expect(screen.getByRole('button', { name: 'Width: 38 mm' })).toBeTruthy();
    act(() => useSettingsStore.setState({ lengthUnit: 'imperial' }));
    expect(screen.getByRole('button', { name: 'Width: 1 1/2"' })).toBeTruthy();
  });

  it('cannot be opened while disabled', () => {
    render(<NumberField ariaLabel="Width" onChange={() => undefined} value={3} disabled />);
    fireEvent.click(screen.getByRole('button', { name: /^Width:/ }));
    expect(screen.queryByRole('textbox')).toBeNull();
  });
});

describe('NumberField editing', () => {
  it('selects the whole text as it opens, so keys typed before the next frame replace it', () => {
    render(<Controlled initial={100} />);
    const input = openField();
    // No animation frame has run yet.
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 3]);
  });

  it('opens on the plain value, commits a typed expression with Enter and gives the focus back', () => {
    const onChange = vi.fn();
    render(<Controlled initial={100} onChange={onChange} />);
    const input = openField();
    expect(input.value).toBe('100');
    expect(document.activeElement).toBe(input);
    expect(screen.getByRole('group', { name: 'Width' })).toBeTruthy();
    type(input, '１２＋３');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledExactlyOnceWith(15);
    const display = screen.getByRole('button', { name: /^Width:/ });
    expect(display.textContent).toBe('Width: 15');
    expect(document.activeElement).toBe(display);
  });

  it.each([
    ['+25', 125],
    ['-10', 90],
    ['-10+5', -5],
    ['-(10)', -10],
    ['(2+3)*4', 20],
    ['12abc', 12],
    ['2.6', 3],
  ])('commits %j over 100 as %d when the field is left', (text, expected) => {
    const onChange = vi.fn();
    render(<Controlled initial={100} onChange={onChange} />);
    const input = openField();
    type(input, text);
    fireEvent.blur(input);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(expected);
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it.each(['10/0', 'abc', '', '100'])('leaves the value alone for %j', (text) => {
    const onChange = vi.fn();
    render(<Controlled initial={100} onChange={onChange} />);
    const input = openField();
    type(input, text);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Width: 100' })).toBeTruthy();
  });

  it('fits to min, max and the step decimals', () => {
    const onChange = vi.fn();
    render(<Controlled initial={10} onChange={onChange} min={1} max={60} integer={false} step={0.05} />);
    for (const [text, expected] of [
      ['0', 1],
      ['99', 60],
      ['0.123', 1],
      ['20.123', 20.12],
    ] as const) {
      const input = openField();
      type(input, text);
      fireEvent.keyDown(input, { key: 'Enter' });
      expect(onChange).toHaveBeenLastCalledWith(expected);
    }
  });

  it('Escape discards the typed text, keeps the old value and drops the focus', () => {
    const onChange = vi.fn();
    render(<Controlled initial={100} onChange={onChange} />);
    const input = openField();
    type(input, '250');
    fireEvent.keyDown(input, { key: 'Escape' });
    fireEvent.blur(input);
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Width: 100' })).toBeTruthy();
    expect(document.activeElement).not.toBe(screen.getByRole('button', { name: /^Width:/ }));
    expect(openEscapeLayerCount()).toBe(0);
  });

  it('inside a dialog, Escape first discards the field, then closes the dialog', () => {
    const onClose = vi.fn();
    const onChange = vi.fn();
    render(
      <Modal open onClose={onClose} title="Board">
        <Controlled initial={100} onChange={onChange} />
      </Modal>,
    );
    const input = openField();
    type(input, '7');
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.queryByRole('textbox')).toBeNull();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('reads lengths with arithmetic, fractions and suffixes', () => {
    const onChange = vi.fn();
    render(<Controlled initial={0.3} onChange={onChange} lengthMode />);
    for (const [text, expected] of [
      ['+20', 0.32],
      ['1200/2', 0.6],
      ['12cm', 0.12],
      ['１５０', 0.15],
      ['1 1/2', 0.0381],
    ] as const) {
      const input = openField();
      type(input, text);
      fireEvent.keyDown(input, { key: 'Enter' });
      expect(onChange.mock.lastCall?.[0]).toBeCloseTo(expected, 9);
    }
    const input = openField();
    expect(input.value).toBe('38');
  });
});

describe('NumberField step buttons', () => {
  it('are out of the tab order and labelled', () => {
    render(<Controlled initial={1} />);
    openField();
    for (const name of ['Decrease', 'Increase'])
      expect(screen.getByRole('button', { name }).tabIndex).toBe(-1);
  });

  it('step once at once, again at 460 ms, then every 60 ms until released', () => {
    vi.useFakeTimers();
    const onChange = vi.fn();
    render(<Controlled initial={10} onChange={onChange} />);
    const input = openField();
    const increase = screen.getByRole('button', { name: 'Increase' });
    fireEvent.pointerDown(increase, { pointerType: 'mouse', button: 0 });
    expect(onChange.mock.calls.map((c) => c[0])).toEqual([11]);
    act(() => vi.advanceTimersByTime(459));
    expect(onChange).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(1));
    expect(onChange).toHaveBeenCalledTimes(2);
    act(() => vi.advanceTimersByTime(120));
    expect(onChange.mock.calls.map((c) => c[0])).toEqual([11, 12, 13, 14]);
    expect(input.value).toBe('14');
    fireEvent.pointerUp(increase);
    act(() => vi.advanceTimersByTime(1000));
    expect(onChange).toHaveBeenCalledTimes(4);
    // The input keeps the focus, so the field stays open.
    expect(screen.getByRole('textbox')).toBe(input);
  });

  it.each([
    ['the pointer leaves', (el: HTMLElement) => fireEvent.pointerLeave(el)],
    ['the touch ends', (el: HTMLElement) => fireEvent.touchEnd(el)],
  ])('stop when %s', (_when, end) => {
    vi.useFakeTimers();
    const onChange = vi.fn();
    render(<Controlled initial={0} onChange={onChange} min={-1} />);
    openField();
    const decrease = screen.getByRole('button', { name: 'Decrease' });
    fireEvent.pointerDown(decrease, { pointerType: 'touch' });
    act(() => vi.advanceTimersByTime(500));
    end(decrease);
    act(() => vi.advanceTimersByTime(1000));
    // -1 at once, then the repeats stay at the minimum and are not reported again.
    expect(onChange.mock.calls.map((c) => c[0])).toEqual([-1]);
  });

  it('leave no timer running when the field is removed while held', () => {
    vi.useFakeTimers();
    const view = render(<Controlled initial={0} />);
    openField();
    fireEvent.pointerDown(screen.getByRole('button', { name: 'Increase' }), {
      pointerType: 'mouse',
      button: 0,
    });
    act(() => vi.advanceTimersByTime(700));
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['metric', 1, 0.101],
    ['metric', 5, 0.105],
    ['imperial', 1, 0.1 + 0.0254 / 32],
  ] as const)('in length mode with %s units and step %d a step gives %d m', (unit, step, expected) => {
    useSettingsStore.setState({ lengthUnit: unit });
    const onChange = vi.fn();
    render(<Controlled initial={0.1} onChange={onChange} lengthMode step={step} />);
    openField();
    const increase = screen.getByRole('button', { name: 'Increase' });
    fireEvent.pointerDown(increase, { pointerType: 'mouse', button: 0 });
    fireEvent.pointerUp(increase);
    expect(onChange.mock.lastCall?.[0]).toBeCloseTo(expected, 12);
  });

  it('starts from 0 without a value and ignores a right press', () => {
    const onChange = vi.fn();
    render(<Controlled onChange={onChange} />);
    openField();
    const increase = screen.getByRole('button', { name: 'Increase' });
    fireEvent.pointerDown(increase, { pointerType: 'mouse', button: 2 });
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.pointerDown(increase, { pointerType: 'mouse', button: 0 });
    fireEvent.pointerUp(increase);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(1);
  });
});

describe('NumberField leaves a value alone unless new text is typed', () => {
  it.each([
    // More decimals than shown: 12.34 mm shows as 12.3.
    { name: 'focus and blur', props: { initial: 0.01234, lengthMode: true, lengthDecimals: 1 }, typed: null },
    { name: 'retyped as shown', props: { initial: 0.01234, lengthMode: true, lengthDecimals: 1 }, typed: '12.3' },
    // A stored value above the field's top stays above it.
    { name: 'above the top', props: { initial: 50, max: 45 }, typed: '50' },
    { name: 'blanks around the shown text', props: { initial: 7 }, typed: ' 7 ' },
  ])('$name: no change', ({ props, typed }) => {
    const onChange = vi.fn();
    render(<Controlled {...props} onChange={onChange} />);
    const input = openField();
    if (typed !== null) type(input, typed);
    fireEvent.blur(input);
    expect(onChange).not.toHaveBeenCalled();
  });

  it('commits a different text, clamped', () => {
    const onChange = vi.fn();
    render(<Controlled initial={50} max={45} onChange={onChange} />);
    const input = openField();
    type(input, '60');
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith(45);
  });
});
