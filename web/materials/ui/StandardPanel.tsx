import {
  mdiChevronDown,
  mdiChevronRight,
  mdiCogOutline,
  mdiCubeOutline,
  mdiCylinder,
  mdiPrinter3d,
  mdiRectangleOutline,
  mdiShapeOutline,
  mdiToolboxOutline,
} from '@mdi/js';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useShallow } from 'zustand/react/shallow';
import { formatCurrency } from '../../cutlist/pdf/currency';
import { Button } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { Switch } from '../../frame/components/Switch';
import { Tooltip } from '../../frame/components/Tooltip';
import { localeForLanguage } from '../../i18n/index';
import { ShapeParamDialog, type ShapeParamValue } from '../../panels/ShapeParamDialog';
import { useAppModeStore } from '../../state/appModeStore';
import { useDialogStore } from '../../state/dialogStore';
import { useEditorStore } from '../../state/editorStore';
import { useLeftPanelStore } from '../../state/leftPanelStore';
import { useObjectStore } from '../../state/objectStore';
import { EditorViewport } from '../../viewport/EditorViewport';
import { PreviewSpace, standardFloorY } from '../../viewport/PreviewSpace';
import { useStandardSetStore } from '../standardSetStore';
import {
  effectivePanelTab,
  effectiveStandard,
  extrudeParamKind,
  groupStandardsByName,
  initialParamNumber,
  isPrinterPartsSet,
  offeredPanelTabs,
  overridesWithParam,
  readStoredPanelTab,
  replaceTargets,
  replaceTooltip,
  standardSizeText,
  tabBarDisplay,
  tabCount,
  writeStoredPanelTab,
  type PrinterPartOverrides,
  type StandardPanelTab,
} from '../standardPanelModel';
import type { Standard, StandardCategory } from '../standardTypes';

const TAB_ICONS: Record<StandardPanelTab, string> = {
  lumber: mdiCubeOutline,
  board: mdiRectangleOutline,
  cylinder: mdiCylinder,
  diyMaterial: mdiToolboxOutline,
  printerParts: mdiPrinter3d,
  parts: mdiShapeOutline,
};

/** The shape shelf shown in the last tab; the parts library hands it in once it is loaded. */
let partsShelf: { view: () => ReactNode; count: () => number } | null = null;

export function setStandardPanelPartsShelf(shelf: typeof partsShelf): void {
  partsShelf = shelf;
}

/** The left panel's catalogue of the active standard set: add parts, or replace selected ones. */
export function StandardPanel() {
  const { t, i18n } = useTranslation();
  const sets = useStandardSetStore((s) => s.sets);
  const activeSetId = useStandardSetStore((s) => s.activeSetId);
  const setActiveSet = useStandardSetStore((s) => s.setActiveSet);
  const getStandardsByCategory = useStandardSetStore((s) => s.getStandardsByCategory);
  const [wantedTab, setWantedTab] = useState<StandardPanelTab>(readStoredPanelTab);
  const tab = effectivePanelTab(wantedTab, activeSetId);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [openGroup, setOpenGroup] = useState<string | null>(null);
  const [replaceMode, setReplaceMode] = useState(false);
  const [overrides, setOverrides] = useState<Record<string, PrinterPartOverrides>>({});
  // `byRow`: opened by a click on the size's own row, so a double click there means add.
  const [dialog, setDialog] = useState<{
    standardId: string;
    before: PrinterPartOverrides | undefined;
    byRow: boolean;
  } | null>(null);
  const [busy, setBusy] = useState(false);

  const region = localeForLanguage(i18n.language);
  const regionSets = sets.filter((s) => s.region === region);
  const printerSet = isPrinterPartsSet(activeSetId);
  // The whole set list changes identity on edits; re-reading the category then is what we want.
  const standards = useMemo(
    () => (tab === 'parts' ? [] : getStandardsByCategory(tab as StandardCategory)),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [tab, sets, activeSetId, getStandardsByCategory],
  );
  const groups = useMemo(() => groupStandardsByName(standards), [standards]);
  const selected = standards.find((s) => s.id === selectedId) ?? null;
  const effective = selected ? effectiveStandard(selected, overrides[selected.id]) : null;

  const { selectedIds, primaryId } = useEditorStore(
    useShallow((s) => ({ selectedIds: s.selectedObjectIds, primaryId: s.primarySelectionId })),
  );
  const objects = useObjectStore((s) => s.objects);
  const targets = useMemo(() => replaceTargets(objects, selectedIds, primaryId), [objects, selectedIds, primaryId]);
  const replacing = replaceMode && !printerSet;

  // A tab that is no longer offered falls back to the first one, the same way a choice does.
  useEffect(() => {
    if (tab !== wantedTab) chooseTab(tab);
  }, [tab, wantedTab]);

  useEffect(() => {
    const preview = PreviewSpace.getInstance();
    if (tab === 'parts') return;
    if (!effective) {
      preview.clearStandard();
      return;
    }
    preview.setStandard(effective, activeSetId);
    if (replacing && targets.length > 0) {
      preview.setReplaceMode(
        targets.map((o) => ({ id: o.id, type: o.type, position: o.position, quaternion: o.quaternion, size: o.size })),
      );
    }
  }, [tab, effective, activeSetId, replacing, targets]);

  useEffect(() => () => PreviewSpace.getInstance().clearStandard(), []);

  useLeftPanelCoupling(
    () => setOverrides({}),
    () => {
      setSelectedId(null);
      setReplaceMode(false);
    },
  );

  function chooseTab(next: StandardPanelTab): void {
    writeStoredPanelTab(next);
    setWantedTab(next);
    setSelectedId(null);
    setOpenGroup(null);
    setReplaceMode(false);
    PreviewSpace.getInstance().clearStandard();
  }

  function selectStandard(standard: Standard, byRow = false): void {
    setSelectedId(standard.id);
    if (dialog && dialog.standardId !== standard.id) setDialog(null);
    if (standard.category === 'printerParts' && extrudeParamKind(standard.extrudeShape)) {
      setDialog({ standardId: standard.id, before: overrides[standard.id], byRow });
    }
  }

  function addAtOnce(standard: Standard): void {
    setSelectedId(standard.id);
    setDialog(null);
    if (!busy) void add(standard);
  }

  function toggleGroup(name: string, members: readonly Standard[]): void {
    if (openGroup === name) {
      setOpenGroup(null);
      return;
    }
    setOpenGroup(name);
    if (!members.some((s) => s.id === selectedId) && members[0]) selectStandard(members[0]);
  }

  async function add(standard: Standard): Promise<void> {
    setBusy(true);
    try {
      const viewport = EditorViewport.getInstance();
      const accepted = PreviewSpace.getInstance().prepareAcceptAdd();
      if (accepted) await viewport.playDropEffectForMesh(accepted.mesh, accepted.currentY - accepted.floorY);
      const target = viewport.getCameraTarget();
      const id = useObjectStore
        .getState()
        .addFromStandard(standard, activeSetId, { x: target.x, y: standardFloorY(standard), z: target.z });
      setSelectedId(null);
      PreviewSpace.getInstance().clearStandard();
      if (id) useEditorStore.getState().selectObject(id);
      useLeftPanelStore.getState().restoreFromPreStandard();
    } catch (error) {
      console.warn('[StandardPanel] add failed:', error);
    } finally {
      setBusy(false);
    }
  }

  function applyReplace(): void {
    if (!effective) return;
    const store = useObjectStore.getState();
    const entries = PreviewSpace.getInstance().acceptReplace();
    if (entries.length > 0) for (const e of entries) store.replaceWithStandard(e.id, e.standard, e.setId);
    else for (const o of targets) store.replaceWithStandard(o.id, effective, activeSetId);
    useLeftPanelStore.getState().restoreFromPreStandard();
  }

  const dialogStandard = dialog ? standards.find((s) => s.id === dialog.standardId) : undefined;
  const writeParam = (value: ShapeParamValue) => {
    if (!dialogStandard) return;
    setOverrides((all) => ({ ...all, [dialogStandard.id]: overridesWithParam(dialogStandard, all[dialogStandard.id], value) }));
  };

  function cancelDialog(): void {
    if (dialogStandard) {
      const before = dialog?.before;
      setOverrides((all) => {
        const next = { ...all };
        if (before) next[dialogStandard.id] = before;
        else delete next[dialogStandard.id];
        return next;
      });
    }
    setDialog(null);
  }

  const actionTip = replacing
    ? replaceTooltip(t, selected, primaryId, targets)
    : (selected?.name ?? t('catalog.addTipPickStandard'));
  const actionLabel = replacing
    ? t('catalog.replaceSelection') + (targets.length > 1 ? `（${targets.length}）` : '')
    : t('catalog.addToScene');
  const actionDisabled = busy || !effective || (replacing && targets.length === 0);

  return (
    <div className="flex h-full flex-col bg-bg-panel text-fg-primary" data-testid="standard-panel">
      <div className="flex items-center gap-1 border-b border-border px-2 py-1">
        <span className="shrink-0 text-[12px] text-fg-secondary">{t('catalog.setManager')}</span>
        <select
          className="h-6 min-w-0 flex-1 rounded-sm border border-border-input bg-bg-input text-[12px]"
          aria-label={t('catalog.setManager')}
          value={activeSetId}
          onChange={(event) => setActiveSet(event.target.value)}
        >
          {regionSets.map((s) => (
            <option key={s.id} value={s.id}>
              {s.name}
            </option>
          ))}
        </select>
        <Tooltip content={t('catalog.setManager')}>
          <Button
            variant="ghost"
            size="sm"
            aria-label={t('catalog.setManager')}
            onClick={() => useDialogStore.getState().openStandardSetManager()}
          >
            <Icon path={mdiCogOutline} size="16px" />
          </Button>
        </Tooltip>
      </div>
      <TabBar
        tabs={offeredPanelTabs(activeSetId)}
        current={tab}
        count={(id) => tabCount(id, getStandardsByCategory, partsShelf?.count() ?? 0)}
        onChoose={chooseTab}
      />
      {tab === 'parts' ? (
        <div className="min-h-0 flex-1 overflow-auto">{partsShelf?.view()}</div>
      ) : (
        <>
          <div className="min-h-0 flex-1 overflow-auto" role="list">
            {groups.length === 0 && <p className="p-3 text-center text-[13px] text-fg-secondary" role="listitem">{t('catalog.panelEmpty')}</p>}
            {groups.map((group) => {
              const open = openGroup === group.name;
              return (
                <div key={group.name} role="listitem">
                  <button
                    type="button"
                    className="flex w-full items-center gap-1 px-2 py-1 text-left text-[13px] hover:bg-bg-hover"
                    aria-expanded={open}
                    onClick={() => toggleGroup(group.name, group.standards)}
                  >
                    <Icon path={open ? mdiChevronDown : mdiChevronRight} size="16px" />
                    <span className="min-w-0 flex-1 truncate">{group.name}</span>
                    <span className="rounded-full bg-bg-hover px-1.5 text-[11px]">{group.standards.length}</span>
                  </button>
                  {open &&
                    group.standards.map((standard) => {
                      const isSelected = standard.id === selectedId;
                      const shown = isSelected && effective ? effective : standard;
                      return (
                        <button
                          key={standard.id}
                          type="button"
                          aria-pressed={isSelected}
                          data-standard-id={standard.id}
                          className={`flex w-full items-center gap-2 py-0.5 pr-2 pl-7 text-left text-[12px] ${
                            isSelected ? 'bg-accent text-accent-fg' : 'hover:bg-bg-hover'
                          }`}
                          onClick={() => selectStandard(standard, true)}
                          onDoubleClick={() => addAtOnce(standard)}
                        >
                          <span className="min-w-0 flex-1 truncate">{standardSizeText(shown)}</span>
                          <span className="shrink-0 tabular-nums">
                            {standard.unitPrice !== undefined ? formatCurrency(standard.unitPrice) : ''}
                          </span>
                        </button>
                      );
                    })}
                </div>
              );
            })}
          </div>
          <div className="flex items-center gap-2 border-t border-border px-2 py-2">
            <Tooltip
              content={
                printerSet
                  ? t('catalog.replaceModePrinterPartsTip')
                  : t(replacing ? 'catalog.replaceModeOnTip' : 'catalog.replaceModeOffTip')
              }
            >
              <span>
                <Switch
                  checked={replacing}
                  disabled={printerSet}
                  label={t('catalog.replaceMode')}
                  onChange={(on) => setReplaceMode(on)}
                />
              </span>
            </Tooltip>
            <Tooltip content={actionTip}>
              <span className="ml-auto">
                <Button
                  variant="primary"
                  disabled={actionDisabled}
                  onClick={() => {
                    if (replacing) applyReplace();
                    else if (effective) void add(effective);
                  }}
                >
                  {actionLabel}
                </Button>
              </span>
            </Tooltip>
          </div>
        </>
      )}
      <ShapeParamDialog
        open={!!dialogStandard}
        shape={dialogStandard?.extrudeShape}
        initialNumber={dialogStandard ? initialParamNumber(dialogStandard, dialog?.before) : undefined}
        initialText={dialogStandard ? (dialog?.before?.text ?? dialogStandard.extrudeText) : undefined}
        onLiveChange={writeParam}
        onConfirm={(value) => {
          writeParam(value);
          setDialog(null);
        }}
        onCancel={cancelDialog}
        onAddToDrawing={(value) => {
          if (!dialogStandard) return;
          const next = overridesWithParam(dialogStandard, overrides[dialogStandard.id], value);
          setOverrides((all) => ({ ...all, [dialogStandard.id]: next }));
          setDialog(null);
          void add(effectiveStandard(dialogStandard, next));
        }}
        // The first click opened the dialog over the row; the pair still adds the size as listed.
        onOpenerDoubleClick={
          dialog?.byRow && dialogStandard
            ? () => {
                cancelDialog();
                addAtOnce(dialogStandard);
              }
            : undefined
        }
      />
    </div>
  );
}

function TabBar({
  tabs,
  current,
  count,
  onChoose,
}: {
  tabs: readonly StandardPanelTab[];
  current: StandardPanelTab;
  count: (tab: StandardPanelTab) => number;
  onChoose: (tab: StandardPanelTab) => void;
}) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(400);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    setWidth(element.clientWidth || 400);
    return () => observer.disconnect();
  }, []);
  const display = tabBarDisplay(width);
  return (
    <div ref={ref} role="tablist" className="flex shrink-0 border-b border-border">
      {tabs.map((tab) => {
        const isCurrent = tab === current;
        const n = isCurrent ? count(tab) : 0;
        const label = t(`catalog.category.${tab}`) + (n > 0 ? ` (${n})` : '');
        const showIcon = display !== 'labels';
        const showLabel = display !== 'icons' || isCurrent;
        return (
          <button
            key={tab}
            type="button"
            role="tab"
            aria-selected={isCurrent}
            aria-label={label}
            className={`flex items-center justify-center gap-1 px-1 py-1 text-[12px] ${
              isCurrent ? 'shrink-0 border-b-2 border-accent text-accent' : 'min-w-0 flex-1 text-fg-secondary hover:bg-bg-hover'
            }`}
            onClick={() => onChoose(tab)}
          >
            {showIcon && <Icon path={TAB_ICONS[tab]} size="16px" />}
            {showLabel && <span className="truncate">{label}</span>}
          </button>
        );
      })}
    </div>
  );
}

function handlesBelongToMode(): boolean {
  const mode = useAppModeStore.getState().appMode;
  return mode === 'design' || mode === 'movable';
}

/**
 * While the panel is the expanded standard tab the handles stay hidden; when it stops being so the
 * selection is cleared and the handles come back.
 */
function useLeftPanelCoupling(onShown: () => void, onHidden: () => void): void {
  const shown = useLeftPanelStore((s) => s.activeTab === 'standard' && s.mode === 'expanded');
  const wasShown = useRef(false);
  const callbacks = useRef({ onShown, onHidden });
  useEffect(() => {
    callbacks.current = { onShown, onHidden };
  });
  useEffect(() => {
    const viewport = EditorViewport.getInstance();
    if (shown) {
      viewport.setManipulatorVisible(false);
      callbacks.current.onShown();
    } else if (wasShown.current) {
      callbacks.current.onHidden();
      viewport.setManipulatorVisible(handlesBelongToMode());
    }
    wasShown.current = shown;
  }, [shown]);
  useEffect(() => () => EditorViewport.getInstance().setManipulatorVisible(handlesBelongToMode()), []);
}
