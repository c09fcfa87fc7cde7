// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { ColorField } from './ColorField';
import { TexturePicker } from './TexturePicker';
import { Tooltip } from './Tooltip';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('Tooltip', () => {
  it('shows after its delay, describes its child, and hides on scroll, Escape and leave', () => {
    vi.useFakeTimers();
    const ownEnter = vi.fn();
    render(
      <Tooltip content="Save the design">
        <button type="button" aria-describedby="extra" onPointerEnter={ownEnter}>
          Save
        </button>
      </Tooltip>,
    );
    const button = screen.getByRole('button');
    fireEvent.pointerEnter(button);
    expect(ownEnter).toHaveBeenCalledOnce();
    act(() => vi.advanceTimersByTime(199));
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    const tip = screen.getByRole('tooltip');
    expect(tip.textContent).toBe('Save the design');
    expect(button.getAttribute('aria-describedby')).toBe(`extra ${tip.id}`);

    act(() => {
      window.dispatchEvent(new Event('scroll'));
    });
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(button.getAttribute('aria-describedby')).toBe('extra');

    fireEvent.focus(button);
    act(() => vi.advanceTimersByTime(200));
    expect(screen.getByRole('tooltip')).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('tooltip')).toBeNull();

    // A leave before the delay cancels the show.
    fireEvent.pointerEnter(button);
    act(() => vi.advanceTimersByTime(100));
    fireEvent.pointerLeave(button);
    act(() => vi.advanceTimersByTime(500));
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('waits its leave delay, and never shows when disabled', () => {
    vi.useFakeTimers();
    const { rerender } = render(
      <Tooltip content="Tip" enterDelay={0} leaveDelay={300}>
        <button type="button">A</button>
      </Tooltip>,
    );
    const button = screen.getByRole('button');
    fireEvent.pointerEnter(button);
    expect(screen.getByRole('tooltip')).toBeTruthy();
    fireEvent.pointerLeave(button);
    act(() => vi.advanceTimersByTime(299));
    expect(screen.getByRole('tooltip')).toBeTruthy();
    // Coming back cancels the pending hide.
    fireEvent.pointerEnter(button);
    act(() => vi.advanceTimersByTime(400));
    expect(screen.getByRole('tooltip')).toBeTruthy();
    rerender(
      <Tooltip content="Tip" enterDelay={0} disabled>
        <button type="button">A</button>
      </Tooltip>,
    );
    expect(screen.queryByRole('tooltip')).toBeNull();
    fireEvent.pointerEnter(button);
    expect(screen.queryByRole('tooltip')).toBeNull();
  });
});

function ColorHarness({ onEditStart, onEditEnd }: { onEditStart?: () => void; onEditEnd?: () => void }) {
  const [value, setValue] = useState('#123456');
  const [opacity, setOpacity] = useState(0.5);
  return (
    <>
      <output data-testid="value">{value}</output>
      <output data-testid="opacity">{opacity}</output>
      <ColorField
        value={value}
        onChange={setValue}
        ariaLabel="Material color"
        opacity={opacity}
        onOpacityChange={setOpacity}
        opacityLabel="Opacity"
        onEditStart={onEditStart}
        onEditEnd={onEditEnd}
      />
    </>
  );
}

describe('ColorField', () => {
  it('shows its value in a readable text colour and opens a popover of the forty swatches', () => {
    render(<ColorHarness />);
    const button = screen.getByRole('button', { name: /^Material color/ });
    expect(button.textContent).toBe('Material color: #123456');
    expect(button.style.color).toMatch(/#fff|rgb\(255, 255, 255\)/);
    fireEvent.click(button);
    const dialog = screen.getByRole('dialog', { name: /^Material color/ });
    const swatches = dialog.querySelectorAll('button');
    expect(swatches).toHaveLength(40);
    expect(swatches[17].getAttribute('title')).toBe('Wood #c9a36a');
    fireEvent.click(swatches[17]);
    expect(screen.getByTestId('value').textContent).toBe('#c9a36a');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['12345', '#123456'],
    ['f00', '#ff0000'],
    [' #ABCDEF ', '#abcdef'],
    ['#abcd', '#123456'],
  ])('the hex input takes %j as %s', (typed, expected) => {
    render(<ColorHarness />);
    fireEvent.click(screen.getByRole('button', { name: /^Material color/ }));
    const input = screen.getByTestId<HTMLInputElement>('color-popover-hex');
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.blur(input);
    expect(screen.getByTestId('value').textContent).toBe(expected);
    expect(input.value).toBe(expected);
    // The popover stays open after a typed colour.
    expect(screen.getByRole('dialog')).toBeTruthy();
  });

  it('brackets an opacity drag: live changes between one start and one end', () => {
    const start = vi.fn();
    const end = vi.fn();
    render(<ColorHarness onEditStart={start} onEditEnd={end} />);
    fireEvent.click(screen.getByRole('button', { name: /^Material color/ }));
    const slider = screen.getByTestId<HTMLInputElement>('color-popover-opacity');
    fireEvent.pointerDown(slider);
    for (const v of ['40', '30', '20']) fireEvent.change(slider, { target: { value: v } });
    expect(start).toHaveBeenCalledOnce();
    expect(end).not.toHaveBeenCalled();
    expect(screen.getByTestId('opacity').textContent).toBe('0.2');
    fireEvent.pointerUp(window);
    expect(end).toHaveBeenCalledOnce();
    expect(screen.getByText('20%')).toBeTruthy();
  });

  it('closes on Escape and on a press on its backdrop', () => {
    render(<ColorHarness />);
    const button = screen.getByRole('button', { name: /^Material color/ });
    fireEvent.click(button);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(button);
    fireEvent.mouseDown(screen.getByTestId('color-popover-backdrop'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('TexturePicker', () => {
  function Harness() {
    const [id, setId] = useState(1);
    return <TexturePicker value={id} onChange={setId} ariaLabel="Texture" />;
  }

  it('lists the eight textures, marks the current one and takes a choice', () => {
    render(<Harness />);
    const button = screen.getByRole('button', { name: 'Texture: Wood grain' });
    fireEvent.click(button);
    const options = screen.getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual([
      'None', 'Wood grain', 'Glulam', 'Veneer', 'OSB', 'Iron', 'Plywood', 'Rough',
    ]);
    expect(options[1].getAttribute('aria-selected')).toBe('true');
    fireEvent.click(options[6]);
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(screen.getByRole('button', { name: 'Texture: Plywood' })).toBeTruthy();
  });

  it('closes on a press outside and on Escape', () => {
    render(<Harness />);
    const button = screen.getByRole('button', { name: /Texture/ });
    fireEvent.click(button);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('listbox')).toBeNull();
    fireEvent.click(button);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
  });
});
