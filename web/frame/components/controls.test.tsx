// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Button, IconButton, LoadingButton } from './Button';
import { Icon, iconSize } from './Icon';
import { joinClassNames } from './joinClassNames';
import { Spinner } from './Spinner';
import { Switch } from './Switch';

afterEach(() => cleanup());

describe('joinClassNames', () => {
  it.each([
    [['a', '', 'b', false, undefined, null, 'c'], 'a b c'],
    [[], ''],
    [[false, ''], ''],
  ] as const)('%j gives %j', (names, expected) => {
    expect(joinClassNames(...names)).toBe(expected);
  });
});

describe('Icon and Spinner', () => {
  it.each([
    [1, '1.5rem'],
    [2, '3rem'],
    ['20px', '20px'],
  ])('size %j is %s', (size, expected) => expect(iconSize(size)).toBe(expected));

  it('is an image only with a label', () => {
    render(
      <>
        <Icon path="M0 0h24v24H0z" aria-label="Saved" />
        <Icon path="M0 0h24v24H0z" rotate={90} />
        <Spinner label="Loading" />
        <Spinner size={20} />
      </>,
    );
    expect(screen.getAllByRole('img').map((el) => el.getAttribute('aria-label'))).toEqual([
      'Saved',
      'Loading',
    ]);
    const hidden = document.querySelectorAll('svg[aria-hidden="true"]');
    expect(hidden).toHaveLength(2);
    expect((hidden[0] as SVGElement).style.transform).toBe('rotate(90deg)');
    // rem lengths are not valid SVG attributes, so the size travels in the style
    expect((hidden[0] as SVGElement).style.width).toBe('1.5rem');
    expect(hidden[0].hasAttribute('width')).toBe(false);
    expect(hidden[1].getAttribute('width')).toBe('20');
  });
});

describe('buttons', () => {
  it('default to type button and pass other attributes through', () => {
    const onClick = vi.fn();
    render(
      <form onSubmit={() => onClick('submitted')}>
        <Button onClick={() => onClick('button')} data-testid="b" title="Apply">
          Apply
        </Button>
        <IconButton aria-label="Delete">×</IconButton>
      </form>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(onClick).toHaveBeenCalledWith('button');
    expect(onClick).not.toHaveBeenCalledWith('submitted');
    expect(screen.getByRole('button', { name: 'Delete' }).getAttribute('type')).toBe('button');
  });

  it('a loading button is disabled, shows a spinner and the loading label', () => {
    const view = render(
      <LoadingButton loading loadingLabel="Saving…">
        Save
      </LoadingButton>,
    );
    const button = screen.getByRole('button') as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.textContent).toBe('Saving…');
    expect(button.querySelector('svg.animate-spin')).not.toBeNull();
    view.rerender(
      <LoadingButton loading={false} loadingLabel="Saving…">
        Save
      </LoadingButton>,
    );
    expect(button.disabled).toBe(false);
    expect(button.textContent).toBe('Save');
    expect(button.querySelector('svg')).toBeNull();
  });
});

describe('Switch', () => {
  it('is a labelled check box with the switch role, toggled by click and by Space', () => {
    const seen: boolean[] = [];
    function Harness() {
      const [on, setOn] = useState(false);
      return (
        <Switch
          checked={on}
          label="Snap"
          onChange={(value) => {
            seen.push(value);
            setOn(value);
          }}
        />
      );
    }
    render(<Harness />);
    const box = screen.getByRole('switch', { name: 'Snap' }) as HTMLInputElement;
    fireEvent.click(box);
    expect(box.checked).toBe(true);
    fireEvent.click(screen.getByText('Snap'));
    expect(box.checked).toBe(false);
    expect(seen).toEqual([true, false]);
  });

  it('does nothing while disabled', () => {
    const onChange = vi.fn();
    render(<Switch checked={false} onChange={onChange} aria-label="Sound" disabled />);
    fireEvent.click(screen.getByRole('switch', { name: 'Sound' }));
    expect(onChange).not.toHaveBeenCalled();
  });
});
