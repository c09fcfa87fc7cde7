// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { openEscapeLayerCount } from '../escapeLayers';
import { Modal } from './Modal';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => cleanup());

describe('Modal', () => {
  it('renders nothing and listens to nothing while closed', () => {
    const onClose = vi.fn();
    render(<Modal open={false} onClose={onClose} title="Hidden" />);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(openEscapeLayerCount()).toBe(0);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('renders into the document body with a level-2 title, a labelled close button, body and footer', () => {
    const onClose = vi.fn();
    const { container } = render(
      <Modal open onClose={onClose} title="Export" footer={<button>Go</button>}>
        content
      </Modal>,
    );
    const dialog = screen.getByRole('dialog', { name: 'Export' });
    expect(container.contains(dialog)).toBe(false);
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('Export');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledOnce();
    expect(within(dialog).getByRole('button', { name: 'Go' })).toBeTruthy();
  });

  it('has no header without a title and no footer without one', () => {
    render(
      <Modal open onClose={() => undefined}>
        plain
      </Modal>,
    );
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).queryByRole('heading')).toBeNull();
    expect(within(dialog).queryByRole('button')).toBeNull();
  });

  it.each([
    [false, 1],
    [true, 0],
  ])(
    'with disableOverlayClose %s a backdrop click closes %i times; Escape always closes',
    (disabled, closes) => {
      const onClose = vi.fn();
      render(
        <Modal open onClose={onClose} title="T" disableOverlayClose={disabled}>
          <span>inside</span>
        </Modal>,
      );
      fireEvent.mouseDown(screen.getByText('inside'));
      fireEvent.click(screen.getByText('inside'));
      expect(onClose).not.toHaveBeenCalled();
      const backdrop = screen.getByTestId('modal.backdrop');
      fireEvent.mouseDown(backdrop);
      fireEvent.click(backdrop);
      expect(onClose).toHaveBeenCalledTimes(closes);
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(closes + 1);
    },
  );

  it('ignores a press that starts in the panel and ends on the backdrop', () => {
    const onClose = vi.fn();
    render(
      <Modal open onClose={onClose} title="T">
        <span>drag from here</span>
      </Modal>,
    );
    fireEvent.mouseDown(screen.getByText('drag from here'));
    fireEvent.click(screen.getByTestId('modal.backdrop'));
    expect(onClose).not.toHaveBeenCalled();
  });

  // Each press: where it lands and the browser's click count.
  it.each([
    ['the second press of the double click that opened it', [['backdrop', 2]], true, 1, 0],
    ['a lone backdrop click', [['backdrop', 1]], true, 0, 1],
    ['a double click begun inside the panel', [['inside', 1], ['backdrop', 2]], true, 0, 1],
    ['a double click wholly on the backdrop', [['backdrop', 1], ['backdrop', 2]], true, 0, 2],
    ['the second press without a handler for it', [['backdrop', 2]], false, 0, 1],
  ] as const)('%s', (_label, presses, handled, opener, closes) => {
    const onClose = vi.fn();
    const onOpenerDoubleClick = vi.fn();
    render(
      <Modal open onClose={onClose} title="T" onOpenerDoubleClick={handled ? onOpenerDoubleClick : undefined}>
        <span>inside</span>
      </Modal>,
    );
    for (const [where, detail] of presses) {
      const target = where === 'inside' ? screen.getByText('inside') : screen.getByTestId('modal.backdrop');
      fireEvent.mouseDown(target, { detail });
      fireEvent.click(target, { detail });
    }
    expect(onOpenerDoubleClick).toHaveBeenCalledTimes(opener);
    expect(onClose).toHaveBeenCalledTimes(closes);
  });

  it('leaves Escape to an input method that is composing', () => {
    const onClose = vi.fn();
    render(<Modal open onClose={onClose} title="T" />);
    fireEvent.keyDown(document.body, { key: 'Escape', isComposing: true });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('moves focus in on opening, keeps Tab inside, and gives it back on closing', () => {
    function Page({ open }: { open: boolean }) {
      return (
        <>
          <button>opener</button>
          <Modal open={open} onClose={() => undefined} title="T" footer={<button>last</button>}>
            <input aria-label="first field" />
          </Modal>
        </>
      );
    }
    const view = render(<Page open={false} />);
    const opener = screen.getByRole('button', { name: 'opener' });
    opener.focus();
    view.rerender(<Page open />);
    const dialog = screen.getByRole('dialog');
    expect(document.activeElement).toBe(dialog);
    const last = screen.getByRole('button', { name: 'last' });
    last.focus();
    fireEvent.keyDown(last, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Close' }));
    fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    view.rerender(<Page open={false} />);
    expect(document.activeElement).toBe(opener);
  });
});
