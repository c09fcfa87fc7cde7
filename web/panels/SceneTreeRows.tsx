import {
  mdiChevronDown,
  mdiChevronRight,
  mdiEyeOffOutline,
  mdiEyeOutline,
  mdiFolder,
  mdiLock,
  mdiLockOpenVariantOutline,
} from '@mdi/js';
import { memo, useRef, useState, type DragEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ROOT_LAYER_ID, type Layer } from '../document/layers';
import { Icon } from '../frame/components/Icon';
import { joinClassNames } from '../frame/components/joinClassNames';
import { Tooltip } from '../frame/components/Tooltip';
import { colorToHex } from './propertyValues';
import { noteRender } from './renderCounts';
import { shortTreeName, treeDisplayName, TREE_TYPE_LABELS, type DropPosition, type TreeObject } from './sceneTreeModel';

export const ROW_HEIGHT = 24;
const INDENT = 16;

// A lookup in the catalogue costs more than the rest of a row's render: a row keeps its answers for as
// long as its translate function lives (a new language or catalogue gives it a new one).
const textsSeen = new WeakMap<object, Map<string, string>>();

function useTreeText(): (key: string) => string {
  const { t } = useTranslation();
  let texts = textsSeen.get(t);
  if (!texts) textsSeen.set(t, (texts = new Map()));
  const known = texts;
  return (key) => {
    let text = known.get(key);
    if (text === undefined) known.set(key, (text = t(key)));
    return text;
  };
}

export interface RowDragHandlers {
  onDragStart: (event: DragEvent<HTMLElement>) => void;
  onDragOver: (event: DragEvent<HTMLElement>) => void;
  onDrop: (event: DragEvent<HTMLElement>) => void;
  onDragEnd: () => void;
}

function Guides({ depth }: { depth: number }) {
  return (
    <>
      {Array.from({ length: depth }, (_, i) => (
        <span key={i} aria-hidden className="absolute top-0 bottom-0 border-l border-border-subtle" style={{ left: 8 + i * INDENT }} />
      ))}
    </>
  );
}

const dropLook = (drop: DropPosition | null): React.CSSProperties | undefined =>
  drop === 'before'
    ? { boxShadow: 'inset 0 2px 0 var(--color-accent)' }
    : drop === 'after'
      ? { boxShadow: 'inset 0 -2px 0 var(--color-accent)' }
      : drop === 'into'
        ? { outline: '2px solid var(--color-accent)', outlineOffset: -2 }
        : undefined;

function RowButton({ label, onClick, children, muted, tinted, disabled }: {
  label: string;
  onClick: () => void;
  children: ReactNode;
  muted?: boolean;
  tinted?: boolean;
  disabled?: boolean;
}) {
  return (
    <Tooltip content={label}>
      <button
        type="button"
        aria-label={label}
        disabled={disabled}
        onClick={(e) => {
          e.stopPropagation();
          onClick();
        }}
        className={joinClassNames(
          'flex items-center justify-center w-5 h-5 shrink-0 rounded-sm cursor-pointer disabled:cursor-default disabled:opacity-40 hover:bg-bg-button-hover outline-none focus-visible:ring-2 focus-visible:ring-accent',
          muted && 'opacity-40',
          tinted && 'text-accent2',
        )}
      >
        {children}
      </button>
    </Tooltip>
  );
}

export interface FolderRowProps extends RowDragHandlers {
  layer: Layer;
  depth: number;
  expanded: boolean;
  hasContents: boolean;
  active: boolean;
  selected: boolean;
  visible: boolean;
  locked: boolean;
  /** On the root: whether any top-level folder is visible. */
  anyTopVisible: boolean;
  movable: boolean;
  drop: DropPosition | null;
  /** While renaming: the name the field starts from. */
  editing: string | null;
  onToggleVisible: (id: number) => void;
  onToggleLocked: (id: number) => void;
  onFold: (id: number) => void;
  onClick: (id: number) => void;
  onStartRename: (id: number) => void;
  onRenameEnd: (id: number, commit: boolean, text: string) => void;
  onDelete: (id: number) => void;
}

export const FolderRow = memo(function FolderRow(p: FolderRowProps) {
  noteRender('treeRows');
  const t = useTreeText();
  const root = p.layer.id === ROOT_LAYER_ID;
  const eyeOn = root ? p.anyTopVisible : p.visible;
  const eyeTip = root ? t(eyeOn ? 'panel.layer.hideAllTip' : 'panel.layer.showAllTip') : t(eyeOn ? 'panel.layer.hideTip' : 'panel.layer.showTip');
  const textColour = p.locked ? (p.selected ? '#ff7070' : '#d14040') : undefined;
  return (
    <div
      role="treeitem"
      aria-level={p.depth + 1}
      aria-expanded={p.hasContents ? p.expanded : undefined}
      aria-selected={p.selected}
      data-testid={`tree.folder.${p.layer.id}`}
      draggable={!root && p.editing === null}
      onDragStart={p.onDragStart}
      onDragOver={p.onDragOver}
      onDrop={p.onDrop}
      onDragEnd={p.onDragEnd}
      onClick={() => p.onClick(p.layer.id)}
      className={joinClassNames(
        'group relative flex items-center gap-1 pr-1 text-[12px] cursor-pointer select-none',
        p.selected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover',
        p.drop && `drop-${p.drop}`,
      )}
      style={{ height: ROW_HEIGHT, paddingLeft: 4 + p.depth * INDENT, ...dropLook(p.drop) }}
    >
      <Guides depth={p.depth} />
      <RowButton label={eyeTip} muted={!eyeOn} onClick={() => p.onToggleVisible(p.layer.id)}>
        <Icon path={eyeOn ? mdiEyeOutline : mdiEyeOffOutline} size="14px" />
      </RowButton>
      {!p.movable && (
        <RowButton label={t(p.locked ? 'panel.layer.unlockTip' : 'panel.layer.lockTip')} tinted={p.locked} onClick={() => p.onToggleLocked(p.layer.id)}>
          <Icon path={p.locked ? mdiLock : mdiLockOpenVariantOutline} size="14px" />
        </RowButton>
      )}
      <RowButton
        label={t(p.expanded ? 'panel.layer.foldTip' : 'panel.layer.unfoldTip')}
        disabled={!p.hasContents}
        onClick={() => p.onFold(p.layer.id)}
      >
        <Icon path={p.expanded ? mdiChevronDown : mdiChevronRight} size="14px" />
      </RowButton>
      <Icon path={mdiFolder} size="15px" color={p.layer.colorMode ? colorToHex(p.layer.color) : 'var(--color-fg-muted)'} />
      {p.editing !== null ? (
        <RenameField initial={p.editing} label={t('panel.layer.rename')} onEnd={(commit, text) => p.onRenameEnd(p.layer.id, commit, text)} />
      ) : (
        <span
          className={joinClassNames(
            'flex-1 min-w-0 truncate',
            p.active && 'font-bold text-accent',
            !p.hasContents && 'italic text-fg-secondary',
          )}
          style={textColour ? { color: textColour } : undefined}
          onDoubleClick={(e) => {
            e.stopPropagation();
            p.onStartRename(p.layer.id);
          }}
        >
          {p.layer.name}
        </span>
      )}
      {!p.movable && (
        <span className={root ? '' : 'invisible group-hover:visible group-focus-within:visible'}>
          <RowButton
            label={root ? t('panel.layer.deleteRootDisallowed') : t('panel.layer.deleteTip')}
            disabled={root}
            onClick={() => p.onDelete(p.layer.id)}
          >
            ×
          </RowButton>
        </span>
      )}
    </div>
  );
});

/** The name field of a folder being renamed; it keeps the typing to itself, so a key renders this field alone. */
function RenameField({ initial, label, onEnd }: { initial: string; label: string; onEnd: (commit: boolean, text: string) => void }) {
  const [text, setText] = useState(initial);
  const ended = useRef(false);
  return (
    <input
      autoFocus
      aria-label={label}
      value={text}
      onFocus={(e) => {
        ended.current = false;
        e.currentTarget.select();
      }}
      onClick={(e) => e.stopPropagation()}
      onChange={(e) => setText(e.target.value)}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
          ended.current = true;
          onEnd(true, e.currentTarget.value);
        } else if (e.key === 'Escape') {
          ended.current = true;
          onEnd(false, '');
        }
      }}
      onBlur={(e) => {
        if (!ended.current) onEnd(true, e.currentTarget.value);
      }}
      className="flex-1 min-w-0 h-5 px-1 rounded-sm border border-accent bg-bg-input text-[12px] text-fg-primary outline-none"
      data-testid="tree.rename"
    />
  );
}

export interface ObjectRowProps extends RowDragHandlers {
  object: TreeObject;
  depth: number;
  selected: boolean;
  locked: boolean;
  drop: DropPosition | null;
  onClick: (id: string, layerId: number, keys: { shift: boolean; toggle: boolean }) => void;
}

export const ObjectRow = memo(function ObjectRow(p: ObjectRowProps) {
  noteRender('treeRows');
  const t = useTreeText();
  const tag = TREE_TYPE_LABELS.has(p.object.type) ? t(`panel.layer.type.${p.object.type}`) : p.object.type;
  return (
    <div
      role="treeitem"
      aria-level={p.depth + 1}
      aria-selected={p.selected}
      data-testid={`tree.object.${p.object.id}`}
      draggable
      onDragStart={p.onDragStart}
      onDragOver={p.onDragOver}
      onDrop={p.onDrop}
      onDragEnd={p.onDragEnd}
      onClick={(e) => p.onClick(p.object.id, p.object.layerId, { shift: e.shiftKey, toggle: e.ctrlKey || e.metaKey })}
      className={joinClassNames(
        'relative flex items-center gap-1 pr-1 text-[12px] cursor-pointer select-none whitespace-nowrap',
        p.selected ? 'bg-selected-bg text-selected-fg' : 'hover:bg-bg-hover',
        p.drop && `drop-${p.drop}`,
      )}
      style={{ height: ROW_HEIGHT, paddingLeft: 8 + p.depth * INDENT + 20, ...dropLook(p.drop), ...(p.locked ? { color: '#d14040' } : null) }}
    >
      <Guides depth={p.depth} />
      <span className={p.selected ? '' : 'text-fg-secondary'}>{`[${tag}]`}</span>
      <span className="truncate">{shortTreeName(treeDisplayName(p.object))}</span>
    </div>
  );
});
