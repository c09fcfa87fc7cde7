import {
  mdiArrowLeftRight,
  mdiChevronDown,
  mdiChevronRight,
  mdiClose,
  mdiFolderOutline,
  mdiRotate3dVariant,
} from '@mdi/js';
import { useState, type DragEvent, type KeyboardEvent, type MouseEvent as ReactMouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import type { MovableGroup } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import type { Snap } from '../state/snapAlbumStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { TREE_DRAG_MIME } from './sceneTreeModel';
import {
  SIM_DRAG_MIME,
  dropOnGroupRow,
  motionDropPosition,
  parseSimPayload,
  treeObjectIds,
  type RowDropPosition,
} from './simulationActions';
import { useMotionDragLabel } from './motionDragLabel';

export interface MotionTreeProps {
  groups: readonly MovableGroup[];
  childrenOf: ReadonlyMap<string, MovableGroup[]>;
  objectNames: ReadonlyMap<string, string>;
  selectedObjectIds: ReadonlySet<string>;
  expanded: ReadonlySet<string>;
  toggle: (id: string) => void;
  expand: (ids: readonly string[]) => void;
  openMenu: (group: MovableGroup, x: number, y: number) => void;
  renaming: string | null;
  setRenaming: (id: string | null) => void;
}

const kindIcon = (g: MovableGroup) => (g.kind === 'move' ? mdiArrowLeftRight : mdiRotate3dVariant);

export function useDefaultGroupName() {
  const { t } = useTranslation();
  return (g: MovableGroup) =>
    g.name ||
    t(g.kind === 'move' ? 'panel.simulation.defaultSlideName' : 'panel.simulation.defaultRotateName');
}

function acceptsDrop(event: DragEvent<HTMLElement>): boolean {
  const types = event.dataTransfer.types;
  return types.includes(TREE_DRAG_MIME) || types.includes(SIM_DRAG_MIME);
}

export function MotionTargetRow({
  group,
  objectId,
  depth,
  tree,
}: {
  group: MovableGroup;
  objectId: string;
  depth: number;
  tree: MotionTreeProps;
}) {
  const { t } = useTranslation();
  const name = tree.objectNames.get(objectId) ?? objectId.slice(0, 8);
  const selected = tree.selectedObjectIds.has(objectId);
  return (
    <div
      className={`group/target flex items-center gap-1 h-7 pr-1 text-[12px] cursor-pointer ${selected ? 'bg-selected-bg' : 'hover:bg-bg-hover'}`}
      style={{ paddingLeft: 8 + depth * 16 }}
      draggable
      data-testid={`motion-target-${objectId}`}
      onClick={() => EditorViewport.getInstance().selectObject(objectId)}
      onDragStart={(event) => {
        event.stopPropagation();
        event.dataTransfer.setData(
          SIM_DRAG_MIME,
          JSON.stringify({ kind: 'target', objectId, fromGroupId: group.id }),
        );
      }}
    >
      <span className="flex-1 min-w-0 truncate">{name}</span>
      <IconButton
        size="sm"
        aria-label={t('panel.simulation.removeTarget')}
        title={t('panel.simulation.removeTarget')}
        onClick={(event) => {
          event.stopPropagation();
          useMovableStore.getState().removeTarget(group.id, objectId);
        }}
      >
        <Icon path={mdiClose} size="12px" />
      </IconButton>
    </div>
  );
}

export function MotionGroupRow({
  group,
  depth,
  tree,
}: {
  group: MovableGroup;
  depth: number;
  tree: MotionTreeProps;
}) {
  const { t } = useTranslation();
  const label = useDefaultGroupName();
  const selectedId = useMovableStore((s) => s.selectedGroupId);
  const [drop, setDrop] = useState<RowDropPosition | null>(null);
  const [text, setText] = useState('');
  const dragLabel = useMotionDragLabel();
  const children = tree.childrenOf.get(group.id) ?? [];
  const targets = group.targetObjectIds;
  const open = tree.expanded.has(group.id);
  const renaming = tree.renaming === group.id;

  const position = (event: DragEvent<HTMLElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    return motionDropPosition(event.clientY - rect.top, rect.height);
  };
  const onDrop = (event: DragEvent<HTMLElement>, at: RowDropPosition) => {
    event.preventDefault();
    event.stopPropagation();
    setDrop(null);
    const sim = parseSimPayload(event.dataTransfer.getData(SIM_DRAG_MIME));
    const ids = sim ? [] : treeObjectIds(event.dataTransfer.getData(TREE_DRAG_MIME));
    if (dropOnGroupRow(group.id, at, sim, ids)) tree.expand([group.id]);
  };
  const commitName = () => {
    useMovableStore.getState().updateGroup(group.id, { name: text.trim() });
    tree.setRenaming(null);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter' && !event.nativeEvent.isComposing) commitName();
    if (event.key === 'Escape') tree.setRenaming(null);
  };

  return (
    <div role="treeitem" aria-expanded={open} aria-selected={selectedId === group.id}>
      <div
        className={`group/row relative flex items-center gap-1 h-7 pr-1 text-[12px] cursor-pointer select-none ${selectedId === group.id ? 'bg-selected-bg' : 'hover:bg-bg-hover'} ${drop === 'into' ? 'ring-2 ring-inset ring-accent' : ''}`}
        style={{ paddingLeft: 4 + depth * 16 }}
        data-testid={`motion-group-${group.id}`}
        draggable={!renaming}
        onClick={() => useMovableStore.getState().setSelectedGroupId(group.id)}
        onContextMenu={(event: ReactMouseEvent) => {
          event.preventDefault();
          tree.openMenu(group, event.clientX, event.clientY);
        }}
        onDragStart={(event) => {
          event.stopPropagation();
          event.dataTransfer.setData(SIM_DRAG_MIME, JSON.stringify({ kind: 'group', groupId: group.id }));
          dragLabel.start(event, `${label(group)} ${group.kind === 'move' ? '↔' : '↻'}`);
        }}
        onDragEnd={() => dragLabel.end()}
        onDragOver={(event) => {
          if (!acceptsDrop(event)) return;
          event.preventDefault();
          event.stopPropagation();
          setDrop(position(event));
        }}
        onDragLeave={() => setDrop(null)}
        onDrop={(event) => onDrop(event, position(event))}
      >
        {drop === 'before' && (
          <span className="absolute left-0 right-0 top-0 h-[2px] bg-accent" aria-hidden />
        )}
        {drop === 'after' && (
          <span className="absolute left-0 right-0 bottom-0 h-[2px] bg-accent" aria-hidden />
        )}
        <IconButton
          size="sm"
          className={children.length === 0 && targets.length === 0 ? 'invisible' : ''}
          aria-label={t(open ? 'panel.simulation.collapse' : 'panel.simulation.expand')}
          onClick={(event) => {
            event.stopPropagation();
            tree.toggle(group.id);
          }}
        >
          <Icon path={open ? mdiChevronDown : mdiChevronRight} size="14px" />
        </IconButton>
        <Icon path={kindIcon(group)} size="14px" />
        {renaming ? (
          <input
            className="flex-1 min-w-0 h-6 px-1 text-[12px] bg-bg-input border border-border-input rounded"
            autoFocus
            aria-label={label(group)}
            value={text}
            onChange={(event) => setText(event.target.value)}
            onBlur={commitName}
            onKeyDown={onKey}
            onClick={(event) => event.stopPropagation()}
          />
        ) : (
          <span
            className="flex-1 min-w-0 truncate"
            onDoubleClick={(event) => {
              event.stopPropagation();
              setText(group.name);
              tree.setRenaming(group.id);
            }}
          >
            {label(group)}
          </span>
        )}
        {targets.length > 0 && <span className="text-fg-secondary tabular-nums">{targets.length}</span>}
        <IconButton
          size="sm"
          className="invisible group-hover/row:visible"
          aria-label={t('panel.simulation.removeGroup')}
          title={t('panel.simulation.removeGroup')}
          onClick={(event) => {
            event.stopPropagation();
            useMovableStore.getState().removeGroup(group.id);
          }}
        >
          <Icon path={mdiClose} size="12px" />
        </IconButton>
      </div>
      {open && targets.length === 0 && children.length === 0 && (
        <div
          className="mx-2 my-1 px-2 py-2 text-[11px] text-fg-secondary border border-dashed border-border-input rounded"
          style={{ marginLeft: 8 + (depth + 1) * 16 }}
          data-testid={`motion-drop-hint-${group.id}`}
          onDragOver={(event) => {
            if (!acceptsDrop(event)) return;
            event.preventDefault();
            event.stopPropagation();
          }}
          onDrop={(event) => {
            const sim = parseSimPayload(event.dataTransfer.getData(SIM_DRAG_MIME));
            if (sim?.kind === 'group') return;
            onDrop(event, 'into');
          }}
        >
          {t('panel.simulation.dropHint')}
        </div>
      )}
      {open && (
        <div role="group">
          {targets.map((id) => (
            <MotionTargetRow key={id} group={group} objectId={id} depth={depth + 1} tree={tree} />
          ))}
          {children.map((child) => (
            <MotionGroupRow key={child.id} group={child} depth={depth + 1} tree={tree} />
          ))}
        </div>
      )}
    </div>
  );
}

export interface MotionPageSectionProps {
  snap: Snap;
  topGroups: readonly MovableGroup[];
  open: boolean;
  tree: MotionTreeProps;
  editingTitle: boolean;
  onOpen: () => void;
  onMenu: (x: number, y: number) => void;
  onDropGroup: (groupId: string, copy: boolean) => void;
  onRename: (name: string | null) => void;
  emptyBlock: React.ReactNode;
}

export function MotionPageSection(props: MotionPageSectionProps) {
  const { t } = useTranslation();
  const { snap, topGroups, open, tree } = props;
  const [over, setOver] = useState<'move' | 'copy' | null>(null);
  const [title, setTitle] = useState(snap.name);
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === 'Enter' && !event.nativeEvent.isComposing) props.onRename(title.trim() || null);
    if (event.key === 'Escape') props.onRename(null);
  };
  return (
    <section data-testid={`motion-page-${snap.id}`} aria-label={snap.name}>
      <div
        className={`relative flex items-center gap-1 h-8 px-2 text-[12px] font-medium cursor-pointer select-none ${open ? 'bg-bg-hover' : 'hover:bg-bg-hover'} ${over ? 'ring-2 ring-inset ring-accent' : ''}`}
        data-testid={`motion-page-header-${snap.id}`}
        onClick={props.onOpen}
        onContextMenu={(event) => {
          event.preventDefault();
          props.onMenu(event.clientX, event.clientY);
        }}
        onDragOver={(event) => {
          if (!event.dataTransfer.types.includes(SIM_DRAG_MIME)) return;
          event.preventDefault();
          setOver(event.shiftKey ? 'copy' : 'move');
        }}
        onDragLeave={() => setOver(null)}
        onDrop={(event) => {
          event.preventDefault();
          event.stopPropagation();
          setOver(null);
          const sim = parseSimPayload(event.dataTransfer.getData(SIM_DRAG_MIME));
          if (sim?.kind === 'group') props.onDropGroup(sim.groupId, event.shiftKey);
        }}
      >
        <Icon path={mdiFolderOutline} size="14px" />
        {props.editingTitle ? (
          <input
            className="flex-1 min-w-0 h-6 px-1 text-[12px] bg-bg-input border border-border-input rounded"
            autoFocus
            aria-label={snap.name}
            value={title}
            onFocus={(event) => event.currentTarget.select()}
            onChange={(event) => setTitle(event.target.value)}
            onBlur={() => props.onRename(title.trim() || null)}
            onKeyDown={onKey}
            onClick={(event) => event.stopPropagation()}
          />
        ) : (
          <span className="flex-1 min-w-0 truncate">{snap.name}</span>
        )}
        {over && (
          <span className="px-1 rounded bg-accent text-white text-[11px]">
            {t(over === 'copy' ? 'panel.simulation.dropCopy' : 'panel.simulation.dropMove')}
          </span>
        )}
        <span className="text-fg-secondary tabular-nums">{topGroups.length}</span>
      </div>
      {open && (
        <div role="tree" aria-label={snap.name}>
          {topGroups.length === 0
            ? props.emptyBlock
            : topGroups.map((g) => <MotionGroupRow key={g.id} group={g} depth={0} tree={tree} />)}
        </div>
      )}
    </section>
  );
}
