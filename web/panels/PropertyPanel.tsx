import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useShallow } from 'zustand/react/shallow';
import { partUnitPrice, partWeightGrams } from '../cutlist/classification';
import { formatCurrency } from '../cutlist/pdf/currency';
import type { EdgeCut, ModelPatch } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { formatWeight } from '../document/units';
import { selectPrimaryObjectId, useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { AnnotationSections } from './AnnotationSections';
import { AppearanceBlock, CutListBlock, hasAppearance, hasCutListBlock } from './AppearanceBlocks';
import { applyPropertyEdit, applyToEach } from './applyPropertyEdit';
import { Row, TEXT_INPUT } from './blocks';
import { EdgeCutsBlock, RoundEdgeCutsBlock } from './CutBlocks';
import { partSectionsFor, SourceMaterialsSection } from './PartSections';
import { FolderProperties, PaintToolShelf } from './ShelfAndFolder';
import { noteRender } from './renderCounts';
import { TransformBlock } from './TransformBlock';

const P = (key: string) => `panel.property.${key}`;

/** The selected objects that exist, in store order; a write to any other object leaves this list as it was. */
function useSelectedObjects(): SceneModel[] {
  const ids = useEditorStore((s) => s.selectedObjectIds);
  const wanted = useMemo(() => new Set(ids), [ids]);
  return useObjectStore(useShallow((s) => (wanted.size === 0 ? [] : s.objects.filter((o) => wanted.has(o.id)))));
}

function Header({ object, selected }: { object: SceneModel; selected: readonly SceneModel[] }) {
  const { t } = useTranslation();
  useSettingsStore((s) => s.weightUnit);
  const parts: string[] = [t(P('selectionCountValue'), { count: selected.length })];
  const weights = selected.map(partWeightGrams).filter((g): g is number => g !== undefined);
  if (weights.length) parts.push(formatWeight(weights.reduce((a, b) => a + b, 0) / 1000));
  const prices = selected.map(partUnitPrice).filter((p): p is number => p !== undefined);
  if (prices.length) parts.push(formatCurrency(prices.reduce((a, b) => a + b, 0)));
  return (
    <div className="flex flex-col gap-1 px-3 py-2 border-b border-border-subtle text-[12px]" data-testid="property.header">
      <Row label={t(P('selectionCountLabel'))}>
        <span className="tabular-nums" data-testid="property.selectionSummary">
          {parts.join(' / ')}
        </span>
      </Row>
      <Row label={t(P('standardLabel'))}>
        <span className="truncate">{object.name}</span>
      </Row>
      <Row label={t(P('name'))}>
        <input
          type="text"
          aria-label={t(P('name'))}
          value={object.partName ?? ''}
          placeholder={object.name}
          onChange={(e) => {
            const text = e.target.value;
            if (text === (object.partName ?? '')) return;
            applyToEach([object.id], { partName: text === '' ? undefined : text }, false);
          }}
          className={TEXT_INPUT}
          data-testid="property.partName"
        />
      </Row>
    </div>
  );
}

function ObjectSections({ object, selected }: { object: SceneModel; selected: readonly SceneModel[] }) {
  const edit = (change: ModelPatch) => applyPropertyEdit(object.id, change);
  const plain = object.toPlain();
  return (
    <div data-testid="property.object" data-object-type={object.type}>
      <Header object={object} selected={selected} />
      <TransformBlock object={object} edit={edit} />
      {(plain.type === 'lumber' || plain.type === 'board') && (
        <EdgeCutsBlock cuts={plain.edgeCuts ?? []} onChange={(edgeCuts: EdgeCut[]) => edit({ edgeCuts })} />
      )}
      {(plain.type === 'cylinder' || plain.type === 'roundBoard') && (
        <RoundEdgeCutsBlock cuts={plain.roundEdgeCuts ?? []} size={object.size} onChange={(roundEdgeCuts) => edit({ roundEdgeCuts })} />
      )}
      <AnnotationSections object={object} edit={edit} />
      {partSectionsFor(object, edit)}
      {hasAppearance(object.type) && <AppearanceBlock object={object} selected={selected} edit={edit} />}
      {hasCutListBlock(object.type) && <CutListBlock selected={selected} />}
      {plain.type === 'boolean' && <SourceMaterialsSection plain={plain} />}
    </div>
  );
}

/** The side panel that shows and edits the selected objects, a folder, or the paint tool. */
export function PropertyPanel() {
  noteRender('propertyPanel');
  const { t } = useTranslation();
  const paintShown = useLeftPanelStore((s) => s.activeTab === 'paint' && s.mode === 'expanded');
  const primaryId = useEditorStore(selectPrimaryObjectId);
  const folderId = useEditorStore((s) => s.selectedFolderId);
  const folder = useLayerStore((s) => (folderId === null ? undefined : s.layers.find((l) => l.id === folderId)));
  const selected = useSelectedObjects();
  const primary = primaryId === null ? undefined : selected.find((o) => o.id === primaryId);

  if (paintShown) return <PaintToolShelf />;
  if (primaryId === null && folder) return <FolderProperties layer={folder} />;
  if (!primary)
    return (
      <div className="p-4 text-center text-[12px] text-fg-secondary" data-testid="property.empty">
        {t(P('noSelection'))}
      </div>
    );
  return <ObjectSections key={primary.id} object={primary} selected={selected} />;
}
