import { mdiChevronDown, mdiChevronRight, mdiDeleteOutline, mdiTrayArrowDown } from '@mdi/js';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, IconButton } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import { Tooltip } from '../frame/components/Tooltip';
import { confirmDialog } from '../frame/dialogs/confirmDialog';
import { notify } from '../frame/dialogs/snackbar';
import { useImportPanelStore } from '../library/importPanelStore';
import { getPartsModelCatalog } from '../library/partsCatalog';
import { deleteUserPart } from '../library/userPartFiles';
import { isUserPartModelName, useUserPartsStore, userPartIdFromModelName } from '../library/userPartsStore';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useObjectStore } from '../state/objectStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { PreviewSpace } from '../viewport/PreviewSpace';

const handlesBelongToMode = () => {
  const mode = useAppModeStore.getState().appMode;
  return mode === 'design' || mode === 'movable';
};

/** The shape shelf: part models by category, previewed, added, and the user's own deleted. */
export function PartsListView() {
  const { t, i18n } = useTranslation();
  const parts = useUserPartsStore((s) => s.parts);
  // The catalogue follows the user's parts and the interface language.
  const catalog = useMemo(() => getPartsModelCatalog(), [parts, i18n.language]); // eslint-disable-line react-hooks/exhaustive-deps
  const [selected, setSelected] = useState<string | null>(null);
  const [openId, setOpenId] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (selected) PreviewSpace.getInstance().setPolygon(selected);
    else PreviewSpace.getInstance().clearStandard();
  }, [selected]);
  useEffect(() => () => PreviewSpace.getInstance().clearStandard(), []);

  useShelfCoupling(() => setSelected(null));

  const toggle = (id: string, entries: readonly { modelName: string }[]) => {
    if (openId === id) {
      setOpenId(null);
      return;
    }
    setOpenId(id);
    if (!entries.some((e) => e.modelName === selected) && entries[0]) setSelected(entries[0].modelName);
  };

  const add = async (modelName: string) => {
    if (busy) return;
    setBusy(true);
    try {
      const viewport = EditorViewport.getInstance();
      const accepted = PreviewSpace.getInstance().prepareAcceptAddPolygon();
      if (accepted) await viewport.playDropEffectForMesh(accepted.mesh, accepted.currentY - accepted.floorY, accepted.subMeshes);
      const target = viewport.getCameraTarget();
      const ids =
        useObjectStore
          .getState()
          .addPolygon(modelName, { x: target.x, y: accepted ? accepted.floorY : target.y, z: target.z }) ?? [];
      setSelected(null);
      PreviewSpace.getInstance().clearStandard();
      if (ids.length > 0) useEditorStore.getState().selectObjects(ids);
      useLeftPanelStore.getState().restoreFromPreStandard();
    } catch (error) {
      console.warn('[PartsListView] add failed:', error);
    } finally {
      setBusy(false);
    }
  };

  const remove = async (modelName: string, label: string) => {
    const id = userPartIdFromModelName(modelName);
    if (!id) return;
    const yes = await confirmDialog({
      title: t('dialog.partsDeleteTitle'),
      message: t('dialog.partsDeleteConfirmTpl', { name: label }),
      confirmLabel: t('paint.delete'),
    });
    if (!yes) return;
    try {
      await deleteUserPart(id);
    } catch (error) {
      console.warn('[PartsListView] deleteUserPart failed:', error);
      notify(t('dialog.partsDeleteFailed'), { severity: 'warning' });
    }
    useUserPartsStore.getState().removePart(id);
    if (selected === modelName) setSelected(null);
    notify(t('dialog.partsDeletedTpl', { name: label }), { severity: 'success' });
  };

  return (
    <div className="flex h-full flex-col" data-testid="parts.shelf">
      <div className="min-h-0 flex-1 overflow-auto" role="list">
        {catalog.categories.length === 0 && (
          <p className="p-3 text-center text-[13px] text-fg-secondary" role="listitem">{t('parts.empty')}</p>
        )}
        {catalog.categories.map((category) => {
          const open = openId === category.id;
          return (
            <div key={category.id} role="listitem" data-category-id={category.id}>
              <button
                type="button"
                className="flex w-full items-center gap-1 px-2 py-1 text-left text-[13px] hover:bg-bg-hover"
                aria-expanded={open}
                onClick={() => toggle(category.id, category.entries)}
              >
                <Icon path={open ? mdiChevronDown : mdiChevronRight} size="16px" />
                <span className="min-w-0 flex-1 truncate">{category.label}</span>
                <span className="rounded-full bg-bg-hover px-1.5 text-[11px]">{category.entries.length}</span>
              </button>
              {open &&
                category.entries.map((entry) => {
                  const isSelected = entry.modelName === selected;
                  const user = isUserPartModelName(entry.modelName);
                  return (
                    <div
                      key={entry.modelName}
                      className={`group flex items-center pr-1 ${isSelected ? 'bg-accent text-accent-fg' : 'hover:bg-bg-hover'}`}
                    >
                      <Tooltip content={entry.label}>
                        <button
                          type="button"
                          aria-pressed={isSelected}
                          data-model-name={entry.modelName}
                          className="min-w-0 flex-1 truncate py-0.5 pl-7 text-left text-[12px]"
                          onClick={() => setSelected(entry.modelName)}
                          onDoubleClick={() => {
                            setSelected(entry.modelName);
                            PreviewSpace.getInstance().setPolygon(entry.modelName);
                            void add(entry.modelName);
                          }}
                        >
                          {entry.label}
                        </button>
                      </Tooltip>
                      {user && (
                        <Tooltip content={t('parts.deleteTip')}>
                          <IconButton
                            size="sm"
                            aria-label={t('parts.deleteAriaTpl', { name: entry.label })}
                            className={isSelected ? '' : 'invisible group-hover:visible'}
                            onClick={() => void remove(entry.modelName, entry.label)}
                          >
                            <Icon path={mdiDeleteOutline} size="14px" />
                          </IconButton>
                        </Tooltip>
                      )}
                    </div>
                  );
                })}
            </div>
          );
        })}
      </div>
      <div className="flex items-center gap-2 border-t border-border px-2 py-2">
        <Tooltip content={t('parts.importTip')}>
          <span>
            <Button
              aria-label={t('parts.importAria')}
              disabled={busy}
              data-testid="parts.import"
              onClick={() => useImportPanelStore.getState().openPanel()}
            >
              <Icon path={mdiTrayArrowDown} size="16px" />
              {t('parts.importButton')}
            </Button>
          </span>
        </Tooltip>
        <Tooltip content={selected ? t('parts.addTipSelectedTpl', { name: selected }) : t('parts.addTipNoSelection')}>
          <span className="ml-auto">
            <Button
              variant="primary"
              disabled={!selected || busy}
              data-testid="parts.add"
              onClick={() => selected && void add(selected)}
            >
              {t('parts.add')}
            </Button>
          </span>
        </Tooltip>
      </div>
    </div>
  );
}

/** Handles hidden while the standard tab is shown; the choice cleared when it stops being shown. */
function useShelfCoupling(onHidden: () => void): void {
  const shown = useLeftPanelStore((s) => s.activeTab === 'standard' && s.mode === 'expanded');
  const wasShown = useRef(false);
  const hidden = useRef(onHidden);
  useEffect(() => {
    hidden.current = onHidden;
  });
  useEffect(() => {
    const viewport = EditorViewport.getInstance();
    if (shown) viewport.setManipulatorVisible(false);
    else if (wasShown.current) hidden.current();
    wasShown.current = shown;
  }, [shown]);
  useEffect(() => () => EditorViewport.getInstance().setManipulatorVisible(handlesBelongToMode()), []);
}
