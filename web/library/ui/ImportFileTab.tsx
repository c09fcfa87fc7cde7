import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useShallow } from 'zustand/react/shallow';
import { Button, LoadingButton } from '../../frame/components/Button';
import { ColorField } from '../../frame/components/ColorField';
import { PartFolderSelect } from '../../frame/components/PartFolderSelect';
import { Tooltip } from '../../frame/components/Tooltip';
import { useImportPanelStore } from '../importPanelStore';
import {
  byteSizeText,
  IMPORT_UNITS,
  isTransparentModel,
  LARGE_TEXTURE_CHARS,
  materialSummary,
  sizeText,
} from '../importPanelModel';
import { clearImportPreview, recolorImportPreview, showImportPreview } from '../importPreview';
import { convertToPartModel, partModelSize } from '../meshImporter';
import { useUserPartsStore } from '../userPartsStore';
import { chooseMeshFile, previewColor, submitFileImport } from './importFileActions';
import { useImportFileState } from './importFileState';

const FIELD = 'h-7 w-full min-w-0 rounded-sm border border-border-input bg-bg-input px-1 text-[12px]';
const LABEL = 'text-[12px] text-fg-secondary';

/** The "From file" tab: pick a mesh, check its size in the preview, and import it as a part. */
export function ImportFileTab() {
  const { t } = useTranslation();
  const s = useImportFileState(
    useShallow((st) => ({
      mesh: st.mesh,
      format: st.format,
      fileName: st.fileName,
      name: st.name,
      folder: st.folder,
      addedFolders: st.addedFolders,
      remarks: st.remarks,
      unit: st.unit,
      upAxis: st.upAxis,
      color: st.color,
      hideEdges: st.hideEdges,
      busy: st.busy,
    })),
  );
  const patch = useImportFileState((st) => st.patch);
  const userParts = useUserPartsStore((st) => st.parts);
  const userFolders = useMemo(() => userParts.map((p) => p.category), [userParts]);

  const converted = useMemo(
    () => (s.mesh ? convertToPartModel(s.mesh, { unit: s.unit, upAxis: s.upAxis }) : null),
    [s.mesh, s.unit, s.upAxis],
  );
  const ownColor = s.mesh?.color ?? null;
  const rgb = previewColor(s);
  const size = converted ? partModelSize(converted) : null;
  const summary = materialSummary(s.mesh?.materials);
  const transparent = isTransparentModel(s.mesh?.materials);

  // The geometry is rebuilt only when it changes; a colour change recolours what is shown.
  useEffect(() => {
    if (!converted) {
      clearImportPreview();
      return undefined;
    }
    showImportPreview('__import_preview__', converted, previewColor(useImportFileState.getState()), s.hideEdges);
    return () => clearImportPreview();
  }, [converted, s.hideEdges]);
  useEffect(() => {
    recolorImportPreview({ r: rgb.r, g: rgb.g, b: rgb.b });
  }, [rgb.r, rgb.g, rgb.b]);

  const canImport = !!converted && !!s.format && !s.busy;

  return (
    <div className="flex flex-col gap-3 p-3" data-testid="import.fileTab">
      <div className="flex flex-col gap-1">
        <span className={LABEL}>{t('import.fileFieldLabel')}</span>
        <div className="flex items-center gap-2">
          <Button size="sm" disabled={s.busy} onClick={() => void chooseMeshFile()} data-testid="import.fileSelect">
            {t('import.fileSelectButton')}
          </Button>
          {s.fileName ? (
            <Tooltip content={s.fileName}>
              <span className="min-w-0 flex-1 truncate text-[12px]" data-testid="import.fileName">
                {s.fileName}
              </span>
            </Tooltip>
          ) : (
            <span className="text-[12px] text-fg-secondary">{t('import.fileNoneSelected')}</span>
          )}
        </div>
      </div>
      {size && (
        <div className="flex flex-col gap-0.5" data-testid="import.size">
          <span className={LABEL}>{t('import.aabbLabel')}</span>
          <span className="text-[13px] tabular-nums" data-testid="import.sizeText">
            {sizeText(size)}
          </span>
          <span className="text-[11px] text-fg-secondary">{t('import.aabbHint')}</span>
        </div>
      )}
      {summary.texCount > 0 && (
        <div className="flex flex-col gap-0.5" data-testid="import.materials">
          <span className={LABEL}>{t('import.materialLabel')}</span>
          <span className="text-[12px]">
            {t('import.materialSummaryTpl', {
              matCount: summary.matCount,
              texCount: summary.texCount,
              size: byteSizeText(summary.size),
            })}
          </span>
          {summary.size > LARGE_TEXTURE_CHARS && (
            <span className="text-[11px] text-severity-warning-fg">{t('import.materialLargeWarn')}</span>
          )}
        </div>
      )}
      <label className="flex flex-col gap-1">
        <span className={LABEL}>{t('import.nameField')}</span>
        <input
          className={FIELD}
          value={s.name}
          placeholder={t('import.namePlaceholder')}
          data-testid="import.name"
          onChange={(e) => patch({ name: e.target.value })}
        />
      </label>
      <PartFolderSelect
        value={s.folder || t('import.folderDefault')}
        onChange={(folder) => patch({ folder })}
        userPartFolders={userFolders}
        extraFolders={s.addedFolders}
        onAddExtraFolder={(folder) => patch({ addedFolders: [...useImportFileState.getState().addedFolders, folder] })}
        disabled={s.busy}
      />
      <div className="grid grid-cols-2 gap-2">
        <label className="flex flex-col gap-1">
          <span className={LABEL}>{t('import.unitField')}</span>
          <select
            className={FIELD}
            value={s.unit}
            data-testid="import.unit"
            onChange={(e) => patch({ unit: e.target.value as typeof s.unit })}
          >
            {IMPORT_UNITS.map((u) => (
              <option key={u} value={u}>
                {t(`import.unit${u === 'inch' ? 'Inch' : u === 'mm' ? 'Mm' : u === 'cm' ? 'Cm' : 'M'}`)}
              </option>
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1">
          <span className={LABEL}>{t('import.upAxisField')}</span>
          <select
            className={FIELD}
            value={s.upAxis}
            data-testid="import.upAxis"
            onChange={(e) => patch({ upAxis: e.target.value as typeof s.upAxis })}
          >
            <option value="y">{t('import.upAxisY')}</option>
            <option value="z">{t('import.upAxisZ')}</option>
          </select>
        </label>
      </div>
      <div className="flex flex-col gap-1" data-testid="import.color">
        <span className={LABEL}>{t('import.colorField')}</span>
        <ColorField
          value={s.color}
          onChange={(color) => patch({ color })}
          ariaLabel={t('import.colorField')}
          disabled={!!ownColor || s.busy}
        />
        {ownColor && <span className="text-[11px] text-fg-secondary">{t('import.gltfColorNote')}</span>}
      </div>
      <label className="flex items-start gap-2">
        <input
          type="checkbox"
          className="mt-0.5"
          checked={s.hideEdges}
          data-testid="import.hideEdges"
          onChange={(e) => patch({ hideEdges: e.target.checked })}
        />
        <span className="flex flex-col">
          <span className="text-[13px]">{t('import.noOutlineField')}</span>
          <span className="text-[11px] text-fg-secondary" data-testid="import.hideEdgesHint">
            {t(transparent ? 'import.noOutlineTransparentHint' : 'import.noOutlineHint')}
          </span>
        </span>
      </label>
      <label className="flex flex-col gap-1">
        <span className={LABEL}>{t('import.remarksField')}</span>
        <textarea
          rows={2}
          className="w-full min-w-0 rounded-sm border border-border-input bg-bg-input px-1 text-[12px]"
          value={s.remarks}
          data-testid="import.remarks"
          onChange={(e) => patch({ remarks: e.target.value })}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button onClick={() => useImportPanelStore.getState().closePanel()} data-testid="import.cancel">
          {t('import.cancelLabel')}
        </Button>
        <LoadingButton
          variant="primary"
          disabled={!canImport}
          loading={s.busy}
          loadingLabel={t('import.importingLabel')}
          data-testid="import.submit"
          onClick={() => void submitFileImport(t('import.folderDefault'))}
        >
          {t('import.importButtonLabel')}
        </LoadingButton>
      </div>
    </div>
  );
}
