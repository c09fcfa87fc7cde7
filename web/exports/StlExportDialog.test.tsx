// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n/index';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { StlExportDialogHost } from './StlExportDialog';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  resetEditorState();
});

const lumber = (id: string, over: Partial<ModelPlain> = {}) =>
  ({ ...createLumber({ id, size: { x: 0.03, y: 0.04, z: 0.5 } }), ...over }) as ModelPlain;

function openDialog(): void {
  render(
    <SnackbarProvider>
      <StlExportDialogHost />
    </SnackbarProvider>,
  );
  act(() => useDialogStore.getState().openStlExport());
}

const saveButton = () => screen.getByTestId('stl-save') as HTMLButtonElement;
const preview = () => screen.getByTestId('stl-preview').textContent ?? '';

describe('StlExportDialog', () => {
  beforeEach(() => {
    useObjectStore.getState().restoreSnapshot([lumber('a'), lumber('hidden', { visible: false })], []);
  });

  it('previews the whole scene, its scale and bounds, and follows the unit and ratio', () => {
    openDialog();
    expect(preview()).toContain('Meshes: 1');
    expect(preview()).toContain('Triangles: 12');
    expect(preview()).toContain('×1000');
    expect(preview()).toContain('30.0 × 40.0 × 500.0 mm');
    fireEvent.click(screen.getByRole('button', { name: '1/50' }));
    expect(preview()).toContain('×20');
    expect(preview()).toContain('0.6 × 0.8 × 10.0 mm');
    fireEvent.click(screen.getByRole('radio', { name: 'inch' }));
    fireEvent.click(screen.getByRole('button', { name: '1/1' }));
    expect(preview()).toContain('×39.37');
    expect(saveButton().disabled).toBe(false);
  });

  it('starts on the selection, and shows no targets when only hidden parts are selected', () => {
    useEditorStore.getState().selectObjects(['hidden']);
    openDialog();
    expect(screen.getByRole('radio', { name: 'Selected only (1)' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(preview()).toContain('No target objects');
    expect(saveButton().disabled).toBe(true);
  });

  it('cannot choose the selection when nothing is selected', () => {
    openDialog();
    fireEvent.click(screen.getByRole('radio', { name: 'Nothing selected' }));
    expect(screen.getByRole('radio', { name: 'Whole scene' }).getAttribute('aria-checked')).toBe('true');
  });

  it('downloads untitled.stl in a browser and closes', async () => {
    const names: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      names.push(this.download);
    });
    useLayerStore.getState().updateLayer(0, { name: '   ' });
    openDialog();
    fireEvent.click(saveButton());
    await waitFor(() => expect(useDialogStore.getState().stlExportOpen).toBe(false));
    expect(names).toEqual(['untitled.stl']);
    expect(await screen.findByText('STL downloaded')).toBeTruthy();
    click.mockRestore();
  });

  describe('in the host', () => {
    let host: FakeHost;
    beforeEach(() => {
      host = new FakeHost().install();
    });
    afterEach(() => host.uninstall());

    it('keeps the dialog open and says nothing when the save dialog is cancelled', async () => {
      host.answer('dialog.save', () => null);
      openDialog();
      fireEvent.click(saveButton());
      await waitFor(() => expect(host.callsOf('dialog.save')).toHaveLength(1));
      await waitFor(() => expect(saveButton().textContent).toBe('Save...'));
      expect(useDialogStore.getState().stlExportOpen).toBe(true);
      expect(screen.queryByText(/STL saved/)).toBeNull();
    });

    it('writes the ASCII file named after the root folder, notifies and closes', async () => {
      host.answer('dialog.save', () => '/out/a_b.stl');
      useLayerStore.getState().updateLayer(0, { name: 'a/b' });
      openDialog();
      fireEvent.click(screen.getByRole('radio', { name: 'ASCII' }));
      fireEvent.click(saveButton());
      await waitFor(() => expect(useDialogStore.getState().stlExportOpen).toBe(false));
      const [call] = host.callsOf('dialog.save');
      expect(call.args.options).toMatchObject({
        defaultPath: '/home/me/Documents/brenvo-v4/a_b.stl',
        filters: [{ name: 'STL file (ASCII)', extensions: ['stl'] }],
      });
      expect(new TextDecoder().decode(host.files.get('/out/a_b.stl'))).toMatch(/^solid/);
      expect(await screen.findByText('STL saved: /out/a_b.stl')).toBeTruthy();
    });

    it('reports a failed write and stays open', async () => {
      host.answer('dialog.save', () => '/out/x.stl');
      host.answer('fs.writeFile', () => {
        throw new Error('read-only');
      });
      const log = vi.spyOn(console, 'error').mockImplementation(() => {});
      openDialog();
      fireEvent.click(saveButton());
      expect(await screen.findByText(/STL save failed: .*read-only/)).toBeTruthy();
      expect(useDialogStore.getState().stlExportOpen).toBe(true);
      expect(log.mock.calls[0][0]).toBe('[StlExportDialog] STL 保存失敗:');
      log.mockRestore();
    });
  });
});
