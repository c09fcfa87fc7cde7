// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { SnackbarProvider, notify, useSnackbar } from './snackbar';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function messages(): string[] {
  const strip = screen.getByTestId('snackbar.strip');
  return Array.from(strip.children).map((el) => el.firstElementChild?.textContent ?? '');
}

describe('notifications', () => {
  it('before a provider is mounted notify answers -1, warns and shows nothing', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(notify('lost')).toBe(-1);
    expect(warn).toHaveBeenCalledWith('[Snackbar] SnackbarProvider is not mounted; notify() is a no-op');
    render(<SnackbarProvider />);
    expect(messages()).toEqual([]);
  });

  it('counts ids from 1, keeps the newest five and cancels the timers of those pushed out', () => {
    render(<SnackbarProvider />);
    const ids: number[] = [];
    act(() => {
      ids.push(notify('first', { duration: 1000 }));
      for (let i = 2; i <= 6; i += 1) ids.push(notify(`n${i}`, { duration: 0 }));
    });
    expect(ids).toEqual([1, 2, 3, 4, 5, 6]);
    expect(messages()).toEqual(['n2', 'n3', 'n4', 'n5', 'n6']);
    // The first notification's timer went with it.
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(5000));
    expect(messages()).toHaveLength(5);
  });

  it('dismisses after the default 3500 ms; a duration of 0 stays until closed or dismissAll', () => {
    let ops: ReturnType<typeof useSnackbar> | undefined;
    function Grab() {
      ops = useSnackbar();
      return null;
    }
    render(
      <SnackbarProvider>
        <Grab />
      </SnackbarProvider>,
    );
    act(() => {
      notify('short');
      notify('sticky one', { duration: 0 });
      notify('sticky two', { duration: 0, severity: 'error' });
    });
    act(() => vi.advanceTimersByTime(3499));
    expect(messages()).toEqual(['short', 'sticky one', 'sticky two']);
    act(() => vi.advanceTimersByTime(1));
    expect(messages()).toEqual(['sticky one', 'sticky two']);
    act(() => vi.advanceTimersByTime(60_000));
    expect(messages()).toEqual(['sticky one', 'sticky two']);
    const first = screen.getByText('sticky one').parentElement!;
    fireEvent.click(within(first).getByRole('button', { name: 'Close' }));
    expect(messages()).toEqual(['sticky two']);
    act(() => ops!.dismissAll());
    expect(messages()).toEqual([]);
  });

  it('takes roles by severity, shows a text as text, and leaves out the close button when not dismissible', () => {
    render(<SnackbarProvider />);
    act(() => {
      notify('<b>saved</b>', { severity: 'success' });
      notify('careful', { severity: 'warning', dismissible: false });
      notify('failed\nsecond line', { severity: 'error' });
    });
    expect(screen.getAllByRole('status').map((n) => n.textContent)).toEqual(['<b>saved</b>']);
    expect(screen.getAllByRole('alert').map((n) => n.firstElementChild?.textContent)).toEqual([
      'careful',
      'failed\nsecond line',
    ]);
    expect(document.querySelector('[data-testid="snackbar.strip"] b')).toBeNull();
    expect(within(screen.getByText('careful').parentElement!).queryByRole('button')).toBeNull();
    expect(screen.getByTestId('snackbar.strip').getAttribute('aria-live')).toBe('polite');
  });

  it('shows content that is not a text as given', () => {
    render(<SnackbarProvider />);
    act(() => {
      notify(
        <>
          <strong>Saved</strong> chair.brenv4
        </>,
        { severity: 'success' },
      );
    });
    const shown = screen.getByRole('status');
    expect(shown.textContent).toBe('Saved chair.brenv4');
    expect(within(shown).getByText('Saved').tagName).toBe('STRONG');
  });

  it('honours maxStack and stops every timer on unmount', () => {
    const view = render(<SnackbarProvider maxStack={2} />);
    act(() => {
      notify('a');
      notify('b');
      notify('c');
    });
    expect(messages()).toEqual(['b', 'c']);
    expect(vi.getTimerCount()).toBe(2);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(notify('after')).toBe(-1);
    expect(warn).toHaveBeenCalledOnce();
  });

  it('useSnackbar outside a provider throws', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    function Lonely() {
      useSnackbar();
      return null;
    }
    expect(() => render(<Lonely />)).toThrow('useSnackbar must be used within a <SnackbarProvider>');
  });

  it('an older provider unmounting does not remove a newer registration', () => {
    const older = render(<SnackbarProvider />);
    render(<SnackbarProvider />);
    older.unmount();
    let id = 0;
    act(() => {
      id = notify('still here');
    });
    expect(id).toBe(1);
    expect(screen.getByText('still here')).toBeTruthy();
  });
});
