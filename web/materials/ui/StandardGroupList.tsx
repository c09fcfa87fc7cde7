// The editor's left pane: the genres of a tab, the sizes of the expanded one, and the footer.
import { mdiContentDuplicate } from '@mdi/js';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { formatCurrency } from '../../cutlist/pdf/currency';
import { Button, IconButton } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { sizeTextForList, type StandardGroup } from '../standardFields';
import type { Standard, StandardTargetType } from '../standardTypes';
import { ADD_GROUP_KEYS } from './editorTabs';

export type EditorSelection = { kind: 'group'; key: string } | { kind: 'size'; id: string } | null;

/**
 * The rows call back with a genre's key and a size's id, so that the callbacks (of one
 * identity, see `useStableHandler`) and the rows' own values are all a memoised row compares:
 * a change of one size renders its genre's list of sizes and its own row, not the whole list.
 */
export interface StandardGroupListProps {
  groups: StandardGroup[];
  editable: boolean;
  types: readonly StandardTargetType[];
  selection: EditorSelection;
  expandedKey: string | null;
  onSelectGroup: (groupKey: string) => void;
  onSelectSize: (groupKey: string, id: string) => void;
  onDeleteGroup: (groupKey: string) => void;
  onDeleteSize: (groupKey: string, id: string) => void;
  onAddSize: (groupKey: string) => void;
  onAddGroup: (type: StandardTargetType) => void;
  onDuplicate: () => void;
}

const ROW = 'group flex items-center gap-1 px-2 h-7 cursor-pointer rounded-sm text-[13px]';

interface SizeRowProps {
  groupKey: string;
  standard: Standard;
  selected: boolean;
  editable: boolean;
  onSelect: (groupKey: string, id: string) => void;
  onDelete: (groupKey: string, id: string) => void;
}

const SizeRow = memo(function SizeRow({
  groupKey,
  standard,
  selected,
  editable,
  onSelect,
  onDelete,
}: SizeRowProps) {
  const { t } = useTranslation();
  return (
    <div
      role="treeitem"
      aria-selected={selected}
      className={`${ROW} ${selected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover'}`}
      onClick={() => onSelect(groupKey, standard.id)}
      data-testid="standards.editor.size"
    >
      <span className="flex-1 truncate tabular-nums">{sizeTextForList(standard)}</span>
      {(standard.unitPrice ?? 0) > 0 && (
        <span className="text-[11px] text-fg-muted tabular-nums">{formatCurrency(standard.unitPrice)}</span>
      )}
      {editable && (
        <IconButton
          size="sm"
          className="invisible group-hover:visible"
          title={t('catalog.editorSizeDeleteTip')}
          aria-label={t('catalog.editorSizeDeleteTip')}
          onClick={(event) => {
            event.stopPropagation();
            onDelete(groupKey, standard.id);
          }}
        >
          ×
        </IconButton>
      )}
    </div>
  );
});

interface GroupRowProps {
  groupKey: string;
  name: string;
  count: number;
  /** The sizes when the genre is expanded; a collapsed row does not look at them. */
  sizes: readonly Standard[] | null;
  selected: boolean;
  /** The selected size's id when it is one of this genre's shown sizes. */
  selectedSizeId: string | null;
  editable: boolean;
  onSelect: (groupKey: string) => void;
  onDelete: (groupKey: string) => void;
  onSelectSize: (groupKey: string, id: string) => void;
  onDeleteSize: (groupKey: string, id: string) => void;
  onAddSize: (groupKey: string) => void;
}

const GroupHeader = memo(function GroupHeader({
  groupKey,
  name: givenName,
  count,
  expanded,
  selected,
  editable,
  onSelect,
  onDelete,
}: {
  groupKey: string;
  name: string;
  count: number;
  expanded: boolean;
  selected: boolean;
  editable: boolean;
  onSelect: (groupKey: string) => void;
  onDelete: (groupKey: string) => void;
}) {
  const { t } = useTranslation();
  const name = givenName || t('catalog.editorGroupNameUnset');
  return (
    <div
      className={`${ROW} ${selected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover'}`}
      onClick={() => onSelect(groupKey)}
      data-testid="standards.editor.group"
    >
      <span aria-hidden>{expanded ? '▾' : '▸'}</span>
      <span className="flex-1 truncate">{name}</span>
      <span className="text-[11px] text-fg-muted">{t('catalog.editorSizeCountTpl', { count })}</span>
      {editable && (
        <IconButton
          size="sm"
          className="invisible group-hover:visible"
          title={t('catalog.editorGroupDeleteTipTpl', { name })}
          aria-label={t('catalog.editorGroupDeleteTipTpl', { name })}
          onClick={(event) => {
            event.stopPropagation();
            onDelete(groupKey);
          }}
        >
          ×
        </IconButton>
      )}
    </div>
  );
});

const AddSizeRow = memo(function AddSizeRow({
  groupKey,
  onAddSize,
}: {
  groupKey: string;
  onAddSize: (groupKey: string) => void;
}) {
  const { t } = useTranslation();
  return (
    <div
      className={`${ROW} text-accent hover:bg-bg-hover`}
      onClick={() => onAddSize(groupKey)}
      data-testid="standards.editor.addSize"
    >
      + {t('catalog.editorAddSizeRow')}
    </div>
  );
});

// A size written in the form gives its genre new sizes but the same header: the header and the
// add row are memoised apart, so only the size rows are compared and the changed one rendered.
const GroupRow = memo(function GroupRow(props: GroupRowProps) {
  const { groupKey, sizes, editable } = props;
  return (
    <div role="treeitem" aria-expanded={sizes !== null} aria-selected={props.selected}>
      <GroupHeader
        groupKey={groupKey}
        name={props.name}
        count={props.count}
        expanded={sizes !== null}
        selected={props.selected}
        editable={editable}
        onSelect={props.onSelect}
        onDelete={props.onDelete}
      />
      {sizes && (
        <div role="group" className="pl-5">
          {sizes.map((s) => (
            <SizeRow
              key={s.id}
              groupKey={groupKey}
              standard={s}
              selected={props.selectedSizeId === s.id}
              editable={editable}
              onSelect={props.onSelectSize}
              onDelete={props.onDeleteSize}
            />
          ))}
          {editable && <AddSizeRow groupKey={groupKey} onAddSize={props.onAddSize} />}
        </div>
      )}
    </div>
  );
});

const ListFooter = memo(function ListFooter(props: {
  count: number;
  editable: boolean;
  canDuplicate: boolean;
  types: readonly StandardTargetType[];
  onDuplicate: () => void;
  onAddGroup: (type: StandardTargetType) => void;
}) {
  const { t } = useTranslation();
  const { editable } = props;
  return (
    <div className="flex flex-wrap items-center gap-1 p-2 border-t border-border-subtle">
      <span className="text-[12px] text-fg-secondary mr-auto">
        {t('catalog.editorGroupCountTpl', { count: props.count })}
      </span>
      <Button
        size="sm"
        disabled={!props.canDuplicate}
        title={t('catalog.editorDuplicateSelectedTip')}
        aria-label={t('catalog.editorDuplicateSelectedTip')}
        onClick={props.onDuplicate}
        data-testid="standards.editor.duplicate"
      >
        <Icon path={mdiContentDuplicate} size="14px" />
      </Button>
      {editable &&
        props.types.map((type) => (
          <Button
            key={type}
            size="sm"
            onClick={() => props.onAddGroup(type)}
            data-testid={`standards.editor.add.${type}`}
          >
            + {t(ADD_GROUP_KEYS[type] ?? '')}
          </Button>
        ))}
    </div>
  );
});

export function StandardGroupList(props: StandardGroupListProps) {
  const { t } = useTranslation();
  const { groups, editable, selection, expandedKey } = props;
  return (
    <div className="flex flex-col w-[300px] shrink-0 border-r border-border-subtle min-h-0">
      <div className="flex-1 min-h-0 overflow-y-auto p-1" role="tree" data-testid="standards.editor.groups">
        {groups.length === 0 && (
          <p className="m-2 text-[12px] text-fg-secondary">
            {t('catalog.editorNoGroupsInCategory')}
            {editable && ` ${t('catalog.editorNoGroupsStartHint')}`}
          </p>
        )}
        {groups.map((group) => {
          const expanded = group.key === expandedKey;
          return (
            <GroupRow
              key={group.key}
              groupKey={group.key}
              name={group.name}
              count={group.standards.length}
              sizes={expanded ? group.standards : null}
              selected={selection?.kind === 'group' && selection.key === group.key}
              selectedSizeId={expanded && selection?.kind === 'size' ? selection.id : null}
              editable={editable}
              onSelect={props.onSelectGroup}
              onDelete={props.onDeleteGroup}
              onSelectSize={props.onSelectSize}
              onDeleteSize={props.onDeleteSize}
              onAddSize={props.onAddSize}
            />
          );
        })}
      </div>
      <ListFooter
        count={groups.length}
        editable={editable}
        canDuplicate={editable && selection?.kind === 'size'}
        types={props.types}
        onDuplicate={props.onDuplicate}
        onAddGroup={props.onAddGroup}
      />
    </div>
  );
}
