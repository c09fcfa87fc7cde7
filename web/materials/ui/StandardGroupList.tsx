// The editor's left pane: the genres of a tab, the sizes of the expanded one, and the footer.
import { mdiContentDuplicate } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { formatCurrency } from '../../cutlist/pdf/currency';
import { Button, IconButton } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { sizeTextForList, type StandardGroup } from '../standardFields';
import type { StandardTargetType } from '../standardTypes';
import { ADD_GROUP_KEYS } from './editorTabs';

export type EditorSelection = { kind: 'group'; key: string } | { kind: 'size'; id: string } | null;

export interface StandardGroupListProps {
  groups: StandardGroup[];
  editable: boolean;
  types: readonly StandardTargetType[];
  selection: EditorSelection;
  expandedKey: string | null;
  onSelectGroup: (group: StandardGroup) => void;
  onSelectSize: (group: StandardGroup, id: string) => void;
  onDeleteGroup: (group: StandardGroup) => void;
  onDeleteSize: (group: StandardGroup, id: string) => void;
  onAddSize: (group: StandardGroup) => void;
  onAddGroup: (type: StandardTargetType) => void;
  onDuplicate: () => void;
}

const ROW = 'group flex items-center gap-1 px-2 h-7 cursor-pointer rounded-sm text-[13px]';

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
          const groupSelected = selection?.kind === 'group' && selection.key === group.key;
          const name = group.name || t('catalog.editorGroupNameUnset');
          return (
            <div key={group.key} role="treeitem" aria-expanded={expanded} aria-selected={groupSelected}>
              <div
                className={`${ROW} ${groupSelected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover'}`}
                onClick={() => props.onSelectGroup(group)}
                data-testid="standards.editor.group"
              >
                <span aria-hidden>{expanded ? '▾' : '▸'}</span>
                <span className="flex-1 truncate">{name}</span>
                <span className="text-[11px] text-fg-muted">
                  {t('catalog.editorSizeCountTpl', { count: group.standards.length })}
                </span>
                {editable && (
                  <IconButton
                    size="sm"
                    className="invisible group-hover:visible"
                    title={t('catalog.editorGroupDeleteTipTpl', { name })}
                    aria-label={t('catalog.editorGroupDeleteTipTpl', { name })}
                    onClick={(event) => {
                      event.stopPropagation();
                      props.onDeleteGroup(group);
                    }}
                  >
                    ×
                  </IconButton>
                )}
              </div>
              {expanded && (
                <div role="group" className="pl-5">
                  {group.standards.map((s) => {
                    const selected = selection?.kind === 'size' && selection.id === s.id;
                    return (
                      <div
                        key={s.id}
                        role="treeitem"
                        aria-selected={selected}
                        className={`${ROW} ${selected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover'}`}
                        onClick={() => props.onSelectSize(group, s.id)}
                        data-testid="standards.editor.size"
                      >
                        <span className="flex-1 truncate tabular-nums">{sizeTextForList(s)}</span>
                        {(s.unitPrice ?? 0) > 0 && (
                          <span className="text-[11px] text-fg-muted tabular-nums">
                            {formatCurrency(s.unitPrice)}
                          </span>
                        )}
                        {editable && (
                          <IconButton
                            size="sm"
                            className="invisible group-hover:visible"
                            title={t('catalog.editorSizeDeleteTip')}
                            aria-label={t('catalog.editorSizeDeleteTip')}
                            onClick={(event) => {
                              event.stopPropagation();
                              props.onDeleteSize(group, s.id);
                            }}
                          >
                            ×
                          </IconButton>
                        )}
                      </div>
                    );
                  })}
                  {editable && (
                    <div
                      className={`${ROW} text-accent hover:bg-bg-hover`}
                      onClick={() => props.onAddSize(group)}
                      data-testid="standards.editor.addSize"
                    >
                      + {t('catalog.editorAddSizeRow')}
                    </div>
                  )}
                </div>
              )}
            </div>
          );
        })}
      </div>
      <div className="flex flex-wrap items-center gap-1 p-2 border-t border-border-subtle">
        <span className="text-[12px] text-fg-secondary mr-auto">
          {t('catalog.editorGroupCountTpl', { count: groups.length })}
        </span>
        <Button
          size="sm"
          disabled={!editable || selection?.kind !== 'size'}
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
    </div>
  );
}
