import { mdiArrowLeftRight, mdiRotate3dVariant } from '@mdi/js';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../frame/components/Button';
import { ContextMenu, type ContextMenuEntry } from '../frame/components/ContextMenu';
import { Icon } from '../frame/components/Icon';
import { Tooltip } from '../frame/components/Tooltip';
import { useEditorStore } from '../state/editorStore';
import { isRootGroup, type MovableGroup, type MovableKind } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { MotionGroupEditor } from './MotionGroupEditor';
import { MotionPageSection, type MotionTreeProps } from './MotionRows';
import { SceneTreePanel } from './SceneTreePanel';
import {
  SIM_DRAG_MIME,
  addChildMotion,
  addTopLevelMotion,
  adoptOrphanGroups,
  dropGroupOnList,
  dropGroupOnPage,
  isTopLevel,
  openMotionPage,
  parseSimPayload,
} from './simulationActions';

type Menu =
  | { kind: 'group'; group: MovableGroup; x: number; y: number }
  | { kind: 'page'; snapId: number; x: number; y: number };

function AddButtons({ onAdd }: { onAdd: (kind: MovableKind) => void }) {
  const { t } = useTranslation();
  return (
    <>
      <Tooltip content={t('panel.simulation.addRotateGroupTip')}>
        <Button size="sm" data-testid="motion-add-rotate" onClick={() => onAdd('rotate')}>
          <Icon path={mdiRotate3dVariant} size="14px" />
          {t('panel.simulation.addRotateGroup')}
        </Button>
      </Tooltip>
      <Tooltip content={t('panel.simulation.addSlideGroupTip')}>
        <Button size="sm" data-testid="motion-add-move" onClick={() => onAdd('move')}>
          <Icon path={mdiArrowLeftRight} size="14px" />
          {t('panel.simulation.addSlideGroup')}
        </Button>
      </Tooltip>
    </>
  );
}

/** The motion mode's side panel: the scene tree, then the pages of motions and the group editor. */
export function SimulationPanel() {
  const { t } = useTranslation();
  const groups = useMovableStore((s) => s.groups);
  const selectedGroupId = useMovableStore((s) => s.selectedGroupId);
  const copiedGroupId = useMovableStore((s) => s.copiedGroupId);
  const openPageKey = useMovableStore((s) => s.openPageKey);
  const snaps = useSnapAlbumStore((s) => s.snaps);
  const objects = useObjectStore((s) => s.objects);
  const selectedObjectIds = useEditorStore((s) => s.selectedObjectIds);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [renaming, setRenaming] = useState<string | null>(null);
  const [menu, setMenu] = useState<Menu | null>(null);
  const [editingPage, setEditingPage] = useState<number | null>(null);

  // Runs again under strict mode; the second run finds nothing left to adopt.
  useEffect(() => adoptOrphanGroups(), []);

  const byId = useMemo(() => new Map(groups.map((g) => [g.id, g])), [groups]);
  const childrenOf = useMemo(() => {
    const map = new Map<string, MovableGroup[]>();
    for (const g of groups) {
      if (isRootGroup(g) || !g.parentGroupId || isTopLevel(g, byId)) continue;
      const list = map.get(g.parentGroupId) ?? [];
      list.push(g);
      map.set(g.parentGroupId, list);
    }
    for (const list of map.values()) list.sort((a, b) => a.order - b.order);
    return map;
  }, [groups, byId]);
  const topOf = (snapId: number) =>
    groups.filter((g) => isTopLevel(g, byId) && g.triggerSnapId === snapId).sort((a, b) => a.order - b.order);
  const objectNames = useMemo(
    () => new Map(objects.map((o) => [o.id, o.name || o.id.slice(0, 8)])),
    [objects],
  );
  const selectedObjects = useMemo(() => new Set(selectedObjectIds), [selectedObjectIds]);
  const expand = (ids: readonly string[]) => setExpanded((current) => new Set([...current, ...ids]));

  const tree: MotionTreeProps = {
    groups,
    childrenOf,
    objectNames,
    selectedObjectIds: selectedObjects,
    expanded,
    toggle: (id) =>
      setExpanded((current) => {
        const next = new Set(current);
        if (next.has(id)) next.delete(id);
        else next.add(id);
        return next;
      }),
    expand,
    openMenu: (group, x, y) => setMenu({ kind: 'group', group, x, y }),
    renaming,
    setRenaming,
  };

  const addTop = (kind: MovableKind) => expand([addTopLevelMotion(kind)]);
  const targetSelected = selectedObjectIds.some((id) => groups.some((g) => g.targetObjectIds.includes(id)));
  const selectedGroup = selectedGroupId ? byId.get(selectedGroupId) : undefined;

  const menuItems = (m: Menu): ContextMenuEntry[] => {
    const store = useMovableStore.getState();
    if (m.kind === 'page') {
      const copied = copiedGroupId !== null && byId.has(copiedGroupId);
      return [
        {
          label: t('panel.simulation.pasteHere'),
          disabled: !copied,
          onSelect: () => {
            if (copiedGroupId && store.duplicateGroupToPage(copiedGroupId, m.snapId) !== null)
              void openMotionPage(m.snapId);
          },
        },
        { label: t('panel.simulation.playThisPage'), onSelect: () => void openMotionPage(m.snapId) },
        {
          label: t('panel.simulation.rename'),
          onSelect: () => {
            store.setOpenPageKey(m.snapId);
            setEditingPage(m.snapId);
          },
        },
      ];
    }
    const g = m.group;
    const child = (kind: MovableKind) => {
      const id = addChildMotion(kind, g.id);
      expand([g.id, id]);
    };
    return [
      { label: t('panel.simulation.addChildRotate'), onSelect: () => child('rotate') },
      { label: t('panel.simulation.addChildSlide'), onSelect: () => child('move') },
      { label: t('panel.simulation.rename'), onSelect: () => setRenaming(g.id) },
      { label: t('panel.simulation.copy'), onSelect: () => store.setCopiedGroupId(g.id) },
      {
        label: t(g.kind === 'rotate' ? 'panel.simulation.switchToSlide' : 'panel.simulation.switchToRotate'),
        onSelect: () => store.updateGroup(g.id, { kind: g.kind === 'rotate' ? 'move' : 'rotate' }),
      },
      { separator: true },
      { label: t('panel.simulation.removeGroup'), danger: true, onSelect: () => store.removeGroup(g.id) },
    ];
  };

  return (
    <div
      className="flex h-full min-h-0 bg-bg-panel border-r border-border-subtle"
      data-testid="simulation-panel"
    >
      <div className="w-[300px] shrink-0 h-full min-h-0 border-r border-border-subtle overflow-hidden">
        <SceneTreePanel />
      </div>
      <div className="w-[320px] shrink-0 h-full min-h-0 flex flex-col">
        <div className="flex flex-wrap items-center gap-1 px-2 py-1 border-b border-border-subtle">
          <h2 className="text-[13px] font-medium mr-auto">{t('panel.simulation.title')}</h2>
          <span className="text-[11px] text-fg-secondary">{t('panel.simulation.addLabel')}</span>
          <AddButtons onAdd={addTop} />
          <Button size="sm" variant="ghost" onClick={() => expand(groups.map((g) => g.id))}>
            {t('panel.layer.expandAll')}
          </Button>
          <Button size="sm" variant="ghost" onClick={() => setExpanded(new Set())}>
            {t('panel.layer.collapseAll')}
          </Button>
        </div>
        <div
          className="flex-1 min-h-0 overflow-auto"
          data-testid="motion-list"
          onDragOver={(event) => {
            if (event.dataTransfer.types.includes(SIM_DRAG_MIME)) event.preventDefault();
          }}
          onDrop={(event) => {
            const sim = parseSimPayload(event.dataTransfer.getData(SIM_DRAG_MIME));
            if (sim?.kind !== 'group') return;
            event.preventDefault();
            dropGroupOnList(sim.groupId);
          }}
        >
          {snaps.length === 0 ? (
            <div className="flex flex-col items-center gap-2 p-4 text-center" data-testid="motion-empty">
              <div className="text-[13px] font-medium">{t('panel.simulation.emptyHeading')}</div>
              <div className="text-[12px] text-fg-secondary">{t('panel.simulation.emptySubheading')}</div>
              <div className="flex gap-1">
                <AddButtons onAdd={addTop} />
              </div>
            </div>
          ) : (
            snaps.map((snap) => (
              <MotionPageSection
                key={snap.id}
                snap={snap}
                topGroups={topOf(snap.id)}
                open={openPageKey === snap.id}
                tree={tree}
                editingTitle={editingPage === snap.id}
                onOpen={() => void openMotionPage(snap.id)}
                onMenu={(x, y) => setMenu({ kind: 'page', snapId: snap.id, x, y })}
                onDropGroup={(groupId, copy) => dropGroupOnPage(groupId, snap.id, copy)}
                onRename={(name) => {
                  if (name) useSnapAlbumStore.getState().updateSnap(snap.id, { name });
                  setEditingPage(null);
                }}
                emptyBlock={
                  <div className="flex gap-1 p-2">
                    <AddButtons onAdd={addTop} />
                  </div>
                }
              />
            ))
          )}
        </div>
        {targetSelected ? (
          <div
            className="p-2 text-[12px] text-fg-secondary border-t border-border-subtle"
            data-testid="motion-target-hint"
          >
            {t('panel.simulation.targetSelectedHint')}
          </div>
        ) : (
          selectedGroup && !isRootGroup(selectedGroup) && <MotionGroupEditor group={selectedGroup} />
        )}
      </div>
      {menu && <ContextMenu x={menu.x} y={menu.y} items={menuItems(menu)} onClose={() => setMenu(null)} />}
    </div>
  );
}
