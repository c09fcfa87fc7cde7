// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { openEscapeLayerCount } from '../escapeLayers';
import {
  ConfirmDialogHost,
  confirmDialog,
  confirmFolderDeleteDialog,
  confirmSaveDialog,
} from './confirmDialog';
import { Modal } from './Modal';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => cleanup());

function pressEscape(): void {
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
}

function footerButtonNames(): string[] {
  return within(screen.getByRole('dialog'))
    .getAllByRole('button')
    .map((b) => b.textContent ?? '')
    .filter((text) => text !== '×');
}

async function shown(): Promise<HTMLElement> {
  return screen.findByRole('dialog');
}

describe('without a mounted host', () => {
  it.each([
    ['confirmDialog', () => confirmDialog('Sure?'), false, 'confirmDialog() returns false'],
    ['confirmSaveDialog', () => confirmSaveDialog('Save?'), 'cancel', 'confirmSaveDialog() returns cancel'],
    [
      'confirmFolderDeleteDialog',
      () => confirmFolderDeleteDialog({ message: 'Delete?' }),
      'cancel',
      'confirmFolderDeleteDialog() returns cancel',
    ],
  ] as const)('%s answers negatively at once with a warning', async (_name, ask, expected, tail) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(ask()).resolves.toBe(expected);
    expect(warn).toHaveBeenCalledWith(`[ConfirmDialog] ConfirmDialogHost is not mounted; ${tail}`);
  });
});

describe('ConfirmDialogHost', () => {
  it('shows a yes-or-no question with the default title and buttons, and answers true on OK', async () => {
    render(<ConfirmDialogHost />);
    let answer: Promise<boolean>;
    act(() => {
      answer = confirmDialog('Remove the part?\nThis cannot be undone.');
    });
    const dialog = await shown();
    expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('Confirm');
    expect(footerButtonNames()).toEqual(['Cancel', 'OK']);
    expect(within(dialog).getByText(/Remove the part\?/).textContent).toBe(
      'Remove the part?\nThis cannot be undone.',
    );
    // The confirming button takes the focus, so Enter answers yes.
    expect(document.activeElement?.textContent).toBe('OK');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    await expect(answer!).resolves.toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('speaks Japanese when the interface does', async () => {
    await i18n.changeLanguage('ja');
    try {
      render(<ConfirmDialogHost />);
      act(() => void confirmSaveDialog('変更を保存しますか？'));
      const dialog = await shown();
      expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('未保存の変更');
      expect(footerButtonNames()).toEqual(['保存しない', 'キャンセル', '保存する']);
      expect(within(dialog).getByRole('button', { name: '閉じる' })).toBeTruthy();
    } finally {
      await i18n.changeLanguage('en');
    }
  });

  it('shows a message as text, never as markup', async () => {
    render(<ConfirmDialogHost />);
    act(() => void confirmDialog({ message: '<img src=x onerror=alert(1)><b>bold</b>', title: 'T' }));
    const dialog = await shown();
    expect(dialog.querySelector('img, b')).toBeNull();
    expect(within(dialog).getByText('<img src=x onerror=alert(1)><b>bold</b>')).toBeTruthy();
  });

  it('answers the pending question as declined when a second one is asked, and shows the second', async () => {
    render(<ConfirmDialogHost />);
    let first: Promise<boolean>;
    let second: Promise<string>;
    act(() => {
      first = confirmDialog('First');
    });
    await shown();
    act(() => {
      second = confirmSaveDialog('Second');
    });
    await expect(first!).resolves.toBe(false);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Unsaved changes');
    expect(screen.getByText('Second')).toBeTruthy();
    expect(screen.queryByText('First')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: "Don't save" }));
    await expect(second!).resolves.toBe('discard');
  });

  it('answers a replaced save question with cancel', async () => {
    render(<ConfirmDialogHost />);
    let first: Promise<string>;
    act(() => {
      first = confirmSaveDialog('First');
    });
    act(() => void confirmDialog('Second'));
    await expect(first!).resolves.toBe('cancel');
  });

  it.each([
    ['Escape', () => pressEscape()],
    ['the backdrop', () => fireEvent.click(screen.getByTestId('modal.backdrop'))],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Close' }))],
    ['the cancel button', () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))],
  ])('closing a save question by %s answers cancel, never discard', async (_how, close) => {
    render(<ConfirmDialogHost />);
    let answer: Promise<string>;
    act(() => {
      answer = confirmSaveDialog({ message: 'Save changes?' });
    });
    await shown();
    expect(footerButtonNames()).toEqual(["Don't save", 'Cancel', 'Save']);
    fireEvent.mouseDown(screen.getByTestId('modal.backdrop'));
    act(() => close());
    await expect(answer!).resolves.toBe('cancel');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('keeps only the confirming button when cancelLabel is null; Escape and the backdrop still answer false', async () => {
    render(<ConfirmDialogHost />);
    let answer: Promise<boolean>;
    act(() => {
      answer = confirmDialog({ message: 'Done.', cancelLabel: null, confirmLabel: 'Got it' });
    });
    await shown();
    expect(footerButtonNames()).toEqual(['Got it']);
    act(() => pressEscape());
    await expect(answer!).resolves.toBe(false);

    act(() => {
      answer = confirmDialog({ message: 'Again.', cancelLabel: null });
    });
    await shown();
    fireEvent.mouseDown(screen.getByTestId('modal.backdrop'));
    fireEvent.click(screen.getByTestId('modal.backdrop'));
    await expect(answer!).resolves.toBe(false);
  });

  it.each([
    ['Delete all', 'withChildren'],
    ['Folder only', 'onlyFolder'],
    ['Keep', 'cancel'],
  ])('a folder question answers %s with %s', async (button, expected) => {
    render(<ConfirmDialogHost />);
    let answer: Promise<string>;
    act(() => {
      answer = confirmFolderDeleteDialog({
        message: 'The folder holds 3 parts.',
        withChildrenLabel: 'Delete all',
        onlyFolderLabel: 'Folder only',
        cancelLabel: 'Keep',
      });
    });
    await shown();
    expect(footerButtonNames()).toEqual(['Folder only', 'Keep', 'Delete all']);
    fireEvent.click(screen.getByRole('button', { name: button }));
    await expect(answer!).resolves.toBe(expected);
  });

  it('answers the pending question as declined when the host unmounts, then warns again', async () => {
    const view = render(<ConfirmDialogHost />);
    let answer: Promise<string>;
    act(() => {
      answer = confirmSaveDialog('Pending');
    });
    await shown();
    view.unmount();
    await expect(answer!).resolves.toBe('cancel');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(confirmDialog('After')).resolves.toBe(false);
    expect(warn).toHaveBeenCalledOnce();
  });

  it('with a question over an open dialog, Escape closes only the question', async () => {
    const onClose = vi.fn();
    function Editor() {
      const [open, setOpen] = useState(true);
      return (
        <Modal
          open={open}
          title="Settings"
          onClose={() => {
            onClose();
            setOpen(false);
          }}
        >
          body
        </Modal>
      );
    }
    render(
      <>
        <Editor />
        <ConfirmDialogHost />
      </>,
    );
    let answer: Promise<boolean>;
    act(() => {
      answer = confirmDialog('Reset all settings?');
    });
    await screen.findByText('Reset all settings?');
    expect(screen.getAllByRole('dialog')).toHaveLength(2);
    act(() => pressEscape());
    await expect(answer!).resolves.toBe(false);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    act(() => pressEscape());
    expect(onClose).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(openEscapeLayerCount()).toBe(0);
  });
});
