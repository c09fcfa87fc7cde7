import { mdiFilePdfBox, mdiFlipHorizontal, mdiFlipVertical, mdiPalette, mdiRefresh, mdiRotateRight } from '@mdi/js';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { CutListManager } from '../../cutlist/CutListManager';
import { PACKING_MODES, useCutListSettingsStore } from '../../cutlist/cutListSettingsStore';
import { anyFolderColorMode, useLayerStore } from '../../state/layerStore';
import { useAppModeStore } from '../../state/appModeStore';
import { useDialogStore } from '../../state/dialogStore';
import { Button } from '../components/Button';
import { Icon } from '../components/Icon';
import { NumberField } from '../components/NumberField';
import type { OverflowSection } from '../components/OverflowToolbar';
import { SegmentedControl } from '../components/SegmentedControl';
import { Switch } from '../components/Switch';
import { ToolbarSection } from '../components/toolbarDensity';
import { Tooltip } from '../components/Tooltip';
import { changeKerf, changePackingMode, rearrangeCutList } from './rearrange';

interface PartSelection {
  count: number;
  anyBoard: boolean;
}

function readPartSelection(): PartSelection {
  const parts = CutListManager.getInstance().GetSelectedParts();
  return { count: parts.length, anyBoard: parts.some((p) => p.PartsObject.type === 'board') };
}

/** The sheet's selected parts, followed through the manager's change reports in the cut-list mode. */
function usePartSelection(): PartSelection {
  const cutlist = useAppModeStore((s) => s.appMode === 'cutlist');
  const [selection, setSelection] = useState<PartSelection>({ count: 0, anyBoard: false });
  useEffect(() => {
    if (!cutlist) return undefined;
    const update = () =>
      setSelection((old) => {
        const next = readPartSelection();
        return old.count === next.count && old.anyBoard === next.anyBoard ? old : next;
      });
    update();
    return CutListManager.getInstance().subscribeChange(update);
  }, [cutlist]);
  return selection;
}

function GhostButton(props: { icon: string; label: string; tip: string; disabled?: boolean; onClick: () => void }) {
  return (
    <Tooltip content={props.tip} placement="bottom">
      <Button variant="ghost" disabled={props.disabled} onClick={props.onClick}>
        <Icon path={props.icon} size="18px" />
        {props.label}
      </Button>
    </Tooltip>
  );
}

function FolderColorSwitch() {
  const { t } = useTranslation();
  const on = useLayerStore((s) => anyFolderColorMode(s.layers));
  return (
    <Tooltip content={t(on ? 'panel.layer.folderColorOffTip' : 'panel.layer.folderColorOnTip')} placement="bottom">
      <span className="inline-flex">
        <Switch
          checked={on}
          aria-label={t('panel.layer.folderColorAria')}
          thumbIcon={<Icon path={mdiPalette} size="10px" color={on ? 'var(--color-accent)' : 'var(--color-fg-muted)'} />}
          onChange={(next) => useLayerStore.getState().setFolderColorModeAll(next)}
        />
      </span>
    </Tooltip>
  );
}

function KerfField() {
  const { t } = useTranslation();
  const mm = useCutListSettingsStore((s) => s.cutWidthMm);
  return (
    <Tooltip content={t('toolbar.cutlist.cutWidthTip', { min: 0, max: 20 })} placement="bottom">
      <span className="inline-flex">
        <NumberField
          className="w-[6rem]"
          lengthMode
          integer={false}
          value={mm / 1000}
          min={0}
          max={0.02}
          step={1}
          ariaLabel={t('toolbar.cutlist.cutWidthAria')}
          onChange={(metres) => void changeKerf(metres)}
        />
      </span>
    </Tooltip>
  );
}

function PackingControl() {
  const { t } = useTranslation();
  const mode = useCutListSettingsStore((s) => s.packingMode);
  const names = { guillotine: 'Guillotine', shelf: 'Shelf', adjacent: 'Adjacent' } as const;
  return (
    <SegmentedControl
      ariaLabel={t('toolbar.cutlist.packingAria')}
      value={mode}
      onChange={(next) => void changePackingMode(next)}
      options={PACKING_MODES.map((value) => ({
        value,
        label: t(`toolbar.cutlist.packing${names[value]}`),
        tooltip: t(`toolbar.cutlist.packing${names[value]}Tip`),
      }))}
    />
  );
}

export function useCutListSections(): OverflowSection[] {
  const { t } = useTranslation();
  const selection = usePartSelection();
  const operate = (operation: 'reverseTB' | 'reverseLR' | 'rotate90') => () =>
    CutListManager.getInstance().ApplyPartsOperation(operation);
  const c = 'toolbar.cutlist.';
  return [
    {
      key: 'cutWidth',
      priority: 100,
      content: (
        <ToolbarSection label={t('toolbar.group.cutWidth')}>
          <KerfField />
        </ToolbarSection>
      ),
    },
    {
      key: 'packingMode',
      priority: 80,
      content: (
        <ToolbarSection label={t('toolbar.group.packing')}>
          <PackingControl />
        </ToolbarSection>
      ),
    },
    {
      key: 'folderColor',
      priority: 70,
      content: (
        <ToolbarSection label={t('toolbar.group.folderColor')}>
          <FolderColorSwitch />
        </ToolbarSection>
      ),
    },
    {
      key: 'cutlistLayout',
      priority: 60,
      content: (
        <ToolbarSection label={t('toolbar.group.layout')}>
          <GhostButton icon={mdiFlipVertical} label={t(`${c}reverseTB`)} tip={t(`${c}reverseTBTip`)} disabled={selection.count === 0} onClick={operate('reverseTB')} />
          <GhostButton icon={mdiFlipHorizontal} label={t(`${c}reverseLR`)} tip={t(`${c}reverseLRTip`)} disabled={selection.count === 0} onClick={operate('reverseLR')} />
          <GhostButton icon={mdiRotateRight} label={t(`${c}rotate90`)} tip={t(`${c}rotate90Tip`)} disabled={!selection.anyBoard} onClick={operate('rotate90')} />
        </ToolbarSection>
      ),
    },
    {
      key: 'cutlistOperation',
      priority: 40,
      content: (
        <ToolbarSection label={t('toolbar.group.operation')}>
          <GhostButton icon={mdiRefresh} label={t(`${c}regenerate`)} tip={t(`${c}regenerateTip`)} onClick={() => void rearrangeCutList()} />
          <GhostButton
            icon={mdiFilePdfBox}
            label={t(`${c}exportPdf`)}
            tip={t(`${c}exportPdfTip`)}
            onClick={() => useDialogStore.getState().openCutListPdf()}
          />
        </ToolbarSection>
      ),
    },
  ];
}
