import { memo, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { mdiDeleteOutline } from '@mdi/js';
import { IconButton } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { confirmDialog } from '../../frame/dialogs/confirmDialog';
import { Modal } from '../../frame/dialogs/Modal';
import { notify } from '../../frame/dialogs/snackbar';
import { openExternal } from '../../host/system';
import { newStandardId } from '../standardConstants';
import {
  applyGroupFields,
  groupCommonFields,
  groupStandards,
  newStandardRecord,
  priceSearchUrl,
  regroupEdited,
  sizeTextMm,
  standardGroupKey,
  tabGenres,
  type GroupFields,
  type StandardGroup,
} from '../standardFields';
import { useStandardSetStore } from '../standardSetStore';
import { validateStandard } from '../standardValidation';
import type { Standard, StandardTargetType } from '../standardTypes';
import { EDITOR_CATEGORY_TABS, type EditorCategory } from './editorTabs';
import { StandardGroupEditor } from './StandardGroupEditor';
import { StandardGroupList, type EditorSelection } from './StandardGroupList';
import { StandardSizeEditor } from './StandardSizeEditor';
import { useEditorSaves } from './useEditorSaves';
import { useStableHandler } from './stableHandler';

export interface StandardEditorModalProps {
  open: boolean;
  onClose: () => void;
  initialSetId?: string;
}

interface Drafts {
  group: GroupFields | null;
  groupErrors: string[];
  size: Standard | null;
  sizeErrors: string[];
}
const NO_DRAFTS: Drafts = { group: null, groupErrors: [], size: null, sizeErrors: [] };
const NO_STANDARDS: readonly Standard[] = [];
const NO_IDS: readonly string[] = [];

// The last grouping made: a form edit replaces one size, and its successor is worked out from
// it rather than from all the sizes anew.
let lastGrouping: { standards: readonly Standard[]; groups: StandardGroup[] } | null = null;

function genresOf(standards: readonly Standard[]): StandardGroup[] {
  const last = lastGrouping;
  if (last?.standards === standards) return last.groups;
  const groups = (last && regroupEdited(last.standards, last.groups, standards)) ?? groupStandards(standards);
  lastGrouping = { standards, groups };
  return groups;
}

const CategoryTabs = memo(function CategoryTabs({
  tab,
  onSelect,
}: {
  tab: EditorCategory;
  onSelect: (tab: EditorCategory) => void;
}) {
  const { t } = useTranslation();
  return (
    <div role="tablist" className="flex gap-1 px-3 pt-2 border-b border-border-subtle">
      {EDITOR_CATEGORY_TABS.map((d) => (
        <button
          key={d.id}
          type="button"
          role="tab"
          aria-selected={d.id === tab}
          className={`px-3 h-7 text-[13px] cursor-pointer rounded-t ${d.id === tab ? 'bg-bg-hover font-semibold' : 'text-fg-secondary'}`}
          onClick={() => onSelect(d.id)}
          data-testid={`standards.editor.tab.${d.id}`}
        >
          {t(`catalog.category.${d.id}`)}
        </button>
      ))}
    </div>
  );
});

export function StandardEditorModal(props: StandardEditorModalProps) {
  // Each opening takes the set anew and starts on the lumber tab with nothing selected.
  return props.open ? <EditorBody {...props} /> : null;
}

function EditorBody({ open, onClose, initialSetId }: StandardEditorModalProps) {
  const { t } = useTranslation();
  const sets = useStandardSetStore((s) => s.sets);
  const activeSetId = useStandardSetStore((s) => s.activeSetId);
  const [setId] = useState(() => initialSetId ?? useStandardSetStore.getState().activeSetId);
  const [tab, setTab] = useState<EditorCategory>('lumber');
  const [selection, setSelection] = useState<EditorSelection>(null);
  const [expandedKey, setExpandedKey] = useState<string | null>(null);
  const [drafts, setDrafts] = useState<Drafts>(NO_DRAFTS);
  const { scheduleSave, saveNow, flush } = useEditorSaves();

  const clearSelection = () => {
    setSelection(null);
    setDrafts(NO_DRAFTS);
  };

  const set = sets.find((s) => s.id === setId) ?? sets.find((s) => s.id === activeSetId);
  const editable = set?.editable ?? false;
  const tabDef = EDITOR_CATEGORY_TABS.find((d) => d.id === tab)!;
  // One grouping per change of the set's sizes (a rename of the set keeps it); the tab's genres
  // are picked from it.
  const standards = set?.standards;
  const allGroups = useMemo(() => genresOf(standards ?? NO_STANDARDS), [standards]);
  const groups = useMemo(() => tabGenres(allGroups, standards ?? [], tab), [allGroups, standards, tab]);

  const close = () => {
    flush();
    onClose();
  };
  const store = () => useStandardSetStore.getState();
  const groupOfSize = (id: string) => groups.find((g) => g.standards.some((s) => s.id === id));

  const selectTab = useStableHandler((next: EditorCategory) => {
    setTab(next);
    clearSelection();
  });
  const groupByKey = (key: string) => groups.find((g) => g.key === key);

  const selectGroup = useStableHandler((key: string) => {
    const group = groupByKey(key);
    if (!group) return;
    setSelection({ kind: 'group', key: group.key });
    setExpandedKey(group.key);
    setDrafts({ ...NO_DRAFTS, group: groupCommonFields(group) });
  });
  const selectSize = useStableHandler((key: string, id: string) => {
    const group = groupByKey(key);
    const standard = group?.standards.find((s) => s.id === id);
    if (!standard) return;
    setSelection({ kind: 'size', id });
    setExpandedKey(key);
    setDrafts({ ...NO_DRAFTS, size: structuredClone(standard) });
  });

  const addGroup = useStableHandler((type: StandardTargetType) => {
    if (!set) return;
    if (!editable) {
      notify(t('dialog.presetNoAdd'), { severity: 'warning' });
      return;
    }
    const base = t('catalog.untitledGroup');
    const taken = new Set(allGroups.filter((g) => g.targetType === type).map((g) => g.name));
    let name = base;
    for (let n = 2; taken.has(name); n += 1) name = `${base} ${n}`;
    const record = newStandardRecord(type, name);
    store().addStandard(set.id, record);
    saveNow(set.id);
    setTab(record.category as EditorCategory);
    const key = standardGroupKey(record);
    setSelection({ kind: 'group', key });
    setExpandedKey(key);
    setDrafts({
      ...NO_DRAFTS,
      group: groupCommonFields({ key, name, targetType: type, standards: [record] }),
    });
  });

  const addSize = useStableHandler((key: string) => {
    const group = groupByKey(key);
    if (!set || !editable || !group) return;
    const last = group.standards[group.standards.length - 1];
    const copy: Standard = { ...structuredClone(last), id: newStandardId(last.category, last.targetType) };
    store().addStandard(set.id, copy);
    saveNow(set.id);
    setSelection({ kind: 'size', id: copy.id });
    setExpandedKey(group.key);
    setDrafts({ ...NO_DRAFTS, size: structuredClone(copy) });
  });

  const duplicate = useStableHandler(() => {
    if (!set || selection?.kind !== 'size') return;
    const id = store().duplicateStandard(set.id, selection.id);
    if (!id) {
      notify(t('dialog.duplicateFailed'), { severity: 'error' });
      return;
    }
    saveNow(set.id);
    const copy = store().getStandard(set.id, id)!;
    setSelection({ kind: 'size', id });
    setExpandedKey(standardGroupKey(copy));
    setDrafts({ ...NO_DRAFTS, size: structuredClone(copy) });
    notify(t('dialog.sizeDuplicated'), { severity: 'success' });
  });

  const askDelete = async (ids: string[], title: string, label: string, note?: string) => {
    if (!set) return;
    const message = t('catalog.editorDeleteMessageTpl', { label }) + (note ? `\n\n${note}` : '');
    const ok = await confirmDialog({
      title,
      message,
      confirmLabel: t('catalog.editorDeleteConfirm'),
      cancelLabel: t('catalog.editorDeleteCancel'),
    });
    if (!ok) return;
    for (const id of ids) store().deleteStandard(set.id, id);
    saveNow(set.id);
    const inside =
      (selection?.kind === 'size' && ids.includes(selection.id)) ||
      (selection?.kind === 'group' &&
        groups.find((g) => g.key === selection.key)?.standards.every((s) => ids.includes(s.id)));
    if (inside) clearSelection();
  };
  const deleteGroup = (group: StandardGroup) =>
    void askDelete(
      group.standards.map((s) => s.id),
      t('catalog.editorDeleteGroupTitle'),
      t('catalog.editorGroupDeleteLabelTpl', { name: group.name, count: group.standards.length }),
      t('catalog.editorDeleteGroupNote'),
    );
  const deleteSize = (group: StandardGroup, id: string) => {
    const standard = group.standards.find((s) => s.id === id);
    if (!standard) return;
    void askDelete([id], t('catalog.editorDeleteSizeTitle'), `${group.name} / ${sizeTextMm(standard.size)}`);
  };
  const deleteGroupByKey = useStableHandler((key: string) => {
    const group = groupByKey(key);
    if (group) deleteGroup(group);
  });
  const deleteSizeByKey = useStableHandler((key: string, id: string) => {
    const group = groupByKey(key);
    if (group) deleteSize(group, id);
  });

  const selectedGroup =
    selection?.kind === 'group'
      ? groups.find((g) => g.key === selection.key)
      : selection?.kind === 'size'
        ? groupOfSize(selection.id)
        : undefined;

  const changeGroup = (fields: GroupFields) => {
    if (!set || !selectedGroup) return;
    const trimmed = fields.name.trim();
    const errors: string[] = [];
    const clash =
      trimmed !== selectedGroup.name &&
      allGroups.some(
        (g) => g !== selectedGroup && g.targetType === selectedGroup.targetType && g.name === trimmed,
      );
    if (trimmed === '') errors.push('catalog.stdValidation.nameRequired');
    else if (clash) errors.push('catalog.stdValidation.groupNameDuplicate');
    setDrafts((d) => ({ ...d, group: fields, groupErrors: errors }));
    if (!editable || errors.length > 0) return;
    for (const standard of applyGroupFields(selectedGroup, { ...fields, name: trimmed }))
      store().updateStandard(set.id, standard);
    const key = standardGroupKey({ targetType: selectedGroup.targetType, name: trimmed });
    setSelection({ kind: 'group', key });
    setExpandedKey(key);
    scheduleSave(set.id);
  };

  const changeSize = (next: Standard) => {
    if (!set) return;
    // The form keeps the size's id, so the set's other ids have nothing to clash with.
    const errors = validateStandard(next, NO_IDS, next.id);
    setDrafts((d) => ({ ...d, size: next, sizeErrors: errors }));
    if (!editable || errors.length > 0) return;
    store().updateStandard(set.id, next);
    scheduleSave(set.id);
  };

  const changeGroupGravity = (gravity: number | undefined) => {
    if (!set || !selectedGroup || !editable) return;
    for (const s of selectedGroup.standards) {
      const next = { ...s };
      if (gravity === undefined) delete next.specificGravity;
      else next.specificGravity = gravity;
      store().updateStandard(set.id, next);
    }
    setDrafts((d) => {
      if (!d.size) return d;
      const size = { ...d.size };
      if (gravity === undefined) delete size.specificGravity;
      else size.specificGravity = gravity;
      return { ...d, size };
    });
    scheduleSave(set.id);
  };

  const searchPrice = async (site: Parameters<typeof priceSearchUrl>[0], query: string) => {
    try {
      await openExternal(priceSearchUrl(site, query));
    } catch (error) {
      console.warn('[StandardEditorModal] openExternal failed:', error);
      notify(t('dialog.browserOpenFailed'), { severity: 'error' });
    }
  };

  const title = set
    ? `${t('catalog.editorWindowTitle')} / ${set.name}${editable ? '' : ` (${t('catalog.editorPresetReadOnly')})`}`
    : t('catalog.editorWindowTitle');
  const size = drafts.size;
  const sizeGroup =
    size && selection?.kind === 'size' && selection.id === size.id
      ? selectedGroup
      : size
        ? groupOfSize(size.id)
        : undefined;

  return (
    <Modal
      open={open}
      onClose={close}
      title={title}
      size="lg"
      className="max-w-[1040px]! h-[80vh]"
      bodyClassName="flex flex-col flex-1 min-h-0"
    >
      <div className="flex flex-col flex-1 min-h-0" data-testid="standards.editor">
        {!editable && (
          <div className="px-4 py-2 text-[12px] bg-accent2-bg text-fg-primary" role="note">
            <div>{t('catalog.editorPresetReadOnlyLine1')}</div>
            <div>{t('catalog.editorPresetReadOnlyLine2')}</div>
          </div>
        )}
        <CategoryTabs tab={tab} onSelect={selectTab} />
        <div className="flex flex-1 min-h-0">
          <StandardGroupList
            groups={groups}
            editable={editable}
            types={tabDef.types}
            selection={selection}
            expandedKey={expandedKey}
            onSelectGroup={selectGroup}
            onSelectSize={selectSize}
            onDeleteGroup={deleteGroupByKey}
            onDeleteSize={deleteSizeByKey}
            onAddSize={addSize}
            onAddGroup={addGroup}
            onDuplicate={duplicate}
          />
          <div className="flex-1 min-w-0 overflow-y-auto p-3" data-testid="standards.editor.right">
            {!selectedGroup && (
              <div className="text-[12px] text-fg-secondary">
                <div>{t('catalog.editorRightHintLine1')}</div>
                <div>{t('catalog.editorRightHintLine2')}</div>
                <div>{t('catalog.editorRightHintLine3')}</div>
              </div>
            )}
            {selection?.kind === 'group' && selectedGroup && drafts.group && (
              <>
                <div className="flex items-center gap-2 mb-2">
                  <h3 className="m-0 flex-1 text-[13px] font-semibold">{t('catalog.editorGroupHeader')}</h3>
                  {editable && (
                    <IconButton
                      title={t('catalog.editorGroupDeleteTip')}
                      aria-label={t('catalog.editorGroupDeleteTip')}
                      onClick={() => deleteGroup(selectedGroup)}
                    >
                      <Icon path={mdiDeleteOutline} size="16px" />
                    </IconButton>
                  )}
                </div>
                <StandardGroupEditor
                  group={selectedGroup}
                  value={drafts.group}
                  onChange={changeGroup}
                  readOnly={!editable}
                  errors={drafts.groupErrors}
                />
              </>
            )}
            {selection?.kind === 'size' && size && sizeGroup && (
              <>
                <div className="flex items-center gap-2 mb-2">
                  <h3 className="m-0 flex-1 text-[13px] font-semibold">
                    {t('catalog.editorSizeHeader')} — {sizeGroup.name}
                  </h3>
                  {editable && (
                    <IconButton
                      title={t('catalog.editorSizeDeleteTip')}
                      aria-label={t('catalog.editorSizeDeleteLabelTpl', {
                        name: sizeGroup.name,
                        size: sizeTextMm(size.size),
                      })}
                      onClick={() => deleteSize(sizeGroup, size.id)}
                    >
                      <Icon path={mdiDeleteOutline} size="16px" />
                    </IconButton>
                  )}
                </div>
                <StandardSizeEditor
                  value={size}
                  onChange={changeSize}
                  readOnly={!editable}
                  errors={drafts.sizeErrors}
                  groupName={sizeGroup.name}
                  onPriceSearch={(site, query) => void searchPrice(site, query)}
                  groupSpecificGravity={sizeGroup.standards[0]?.specificGravity}
                  onGroupSpecificGravityChange={editable ? changeGroupGravity : undefined}
                />
              </>
            )}
          </div>
        </div>
      </div>
    </Modal>
  );
}
