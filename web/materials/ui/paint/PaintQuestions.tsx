// The paint panel's two questions: deleting a shelf paint, and how to take in a loaded shelf.
import { useTranslation } from 'react-i18next';
import { Button } from '../../../frame/components/Button';
import { Modal } from '../../../frame/dialogs/Modal';
import { notify } from '../../../frame/dialogs/snackbar';
import { i18n } from '../../../i18n/index';
import { usePaintToolStore } from '../../../state/paintToolStore';
import { EditorViewport } from '../../../viewport/EditorViewport';
import { saveShelf } from '../../paintPersistence';
import {
  appendImportedShelf,
  exportPaintShelfToFile,
  replaceShelfWithImported,
  type LoadedShelf,
} from '../../paintShelfExchange';
import { usePaintStore } from '../../paintStore';
import type { Paint } from '../../paints';

/** Deletes a shelf paint; objects painted with it fall back to the design's copy. */
export async function deleteShelfPaint(paint: Paint): Promise<void> {
  usePaintStore.getState().deletePaintFromShelf(paint.id);
  const tool = usePaintToolStore.getState().activeTool;
  if (tool.kind === 'paint' && tool.paintId === paint.id) usePaintToolStore.getState().clearActiveTool();
  try {
    EditorViewport.getInstance().rebuildAllMeshes();
  } catch (error) {
    console.warn('[PaintPanel] rebuildAllMeshes failed (non-fatal):', error);
  }
  const text = i18n.t('dialog.paintDeletedTpl', { name: paint.name });
  try {
    await saveShelf(usePaintStore.getState().shelf);
    notify(text, { severity: 'success' });
  } catch (error) {
    console.warn('[PaintPanel] saveShelf failed:', error);
    notify(`${text} (${i18n.t('dialog.saveFailed')})`, { severity: 'warning', duration: 6000 });
  }
}

export function DeletePaintQuestion({ paint, onClose }: { paint: Paint; onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <Modal
      open
      onClose={onClose}
      size="sm"
      title={t('paint.deleteModalTitle')}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="primary"
            data-autofocus
            data-testid="paint.deleteOk"
            onClick={() => {
              onClose();
              void deleteShelfPaint(paint);
            }}
          >
            {t('paint.delete')}
          </Button>
        </>
      }
    >
      <p className="m-0 whitespace-pre-wrap">{t('paint.deleteModalMsg', { name: paint.name })}</p>
      <p className="mt-2 mb-0 text-[12px] text-fg-secondary">{t('paint.deleteModalSub')}</p>
    </Modal>
  );
}

export function ImportShelfQuestion({ loaded, onClose }: { loaded: LoadedShelf; onClose: () => void }) {
  const { t } = useTranslation();
  const current = usePaintStore((s) => s.shelf.paints.length);
  return (
    <Modal
      open
      onClose={onClose}
      size="md"
      title={t('paint.importModalTitle')}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button onClick={() => void exportPaintShelfToFile()} data-testid="paint.import.exportFirst">
            {t('paint.importBtnExportFirst')}
          </Button>
          <Button
            onClick={() => {
              onClose();
              void replaceShelfWithImported(loaded.shelf);
            }}
            data-testid="paint.import.replace"
          >
            {t('paint.importBtnReplace')}
          </Button>
          <Button
            variant="primary"
            data-autofocus
            onClick={() => {
              onClose();
              void appendImportedShelf(loaded.shelf);
            }}
            data-testid="paint.import.append"
          >
            {t('paint.importBtnAppend')}
          </Button>
        </>
      }
    >
      <p className="m-0">
        {t('paint.importModalMsg', { count: loaded.shelf.paints.length, file: loaded.fileName })}
      </p>
      <p className="m-0 mt-1 text-fg-secondary">{t('paint.importModalCurrent', { count: current })}</p>
      <ul className="mt-2 mb-0 pl-4 text-[12px] text-fg-secondary">
        <li>{t('paint.importHintAppend')}</li>
        <li>{t('paint.importHintReplace')}</li>
        <li>{t('paint.importHintExportFirst')}</li>
      </ul>
    </Modal>
  );
}
