import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { ROOT_LAYER_ID } from '../document/layers';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { anyFolderColorMode, effectiveFolderFlags, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { clickObjectRow, currentTreeIndex, deleteFolderAsked, runTreeDrop } from './sceneTreeActions';
import {
  buildTreeRows,
  folderChain,
  indexFolders,
  indexTree,
  parseTreePayload,
  searchTree,
  treeDisplayName,
  treeDropPosition,
  TREE_DRAG_MIME,
  type DropPosition,
  type DropTarget,
  type TreeIndex,
  type TreeMatch,
} from './sceneTreeModel';
import { FolderRow, ObjectRow, ROW_HEIGHT } from './SceneTreeRows';
import { SceneTreeToolbar } from './SceneTreeToolbar';

const OVERSCAN = 12;
const DRAG_CLASS = 'resizing-side-panel';

type RowRef = { kind: 'layer'; id: number } | { kind: 'object'; id: string };

function rowRefOf(element: HTMLElement): RowRef | null {
  const id = element.dataset.testid ?? '';
  if (id.startsWith('tree.folder.')) return { kind: 'layer', id: Number(id.slice(12)) };
  if (id.startsWith('tree.object.')) return { kind: 'object', id: id.slice(12) };
  return null;
}

/** A floating label under the pointer while objects are dragged. */
function dragLabel(event: DragEvent<HTMLElement>, text: string): void {
  const label = document.createElement('div');
  label.textContent = text;
  Object.assign(label.style, {
    position: 'fixed',
    top: '-1000px',
    left: '-1000px',
    padding: '2px 8px',
    borderRadius: '10px',
    font: '12px sans-serif',
    background: 'var(--color-accent)',
    color: 'var(--color-accent-fg)',
    whiteSpace: 'nowrap',
  });
  document.body.appendChild(label);
  event.dataTransfer.setDragImage(label, -16, -12);
  setTimeout(() => label.remove(), 0);
}

function revealFolders(index: TreeIndex, match: TreeMatch): number[] {
  return match.kind === 'layer' ? folderChain(index, match.id) : folderChain(index, match.layerId);
}

/** The folder panel: folders and objects as a tree with search, renaming and drag and drop. */
export function SceneTreePanel() {
  const { t } = useTranslation();
  const treeTitle = useMemo(() => t('panel.layer.title'), [t]);
  const layers = useLayerStore((s) => s.layers);
  const activeLayerId = useLayerStore((s) => s.activeLayerId);
  const objects = useObjectStore((s) => s.objects);
  const selectedIds = useEditorStore((s) => s.selectedObjectIds);
  const selectedFolderId = useEditorStore((s) => s.selectedFolderId);
  const movable = useAppModeStore((s) => s.appMode === 'movable');

  const [expanded, setExpanded] = useState<ReadonlySet<number>>(() => new Set([ROOT_LAYER_ID]));
  const [editing, setEditing] = useState<{ id: number; text: string } | null>(null);
  const [drop, setDrop] = useState<DropTarget | null>(null);
  const [search, setSearch] = useState('');
  const [matchIndex, setMatchIndex] = useState(0);
  const [scroll, setScroll] = useState({ top: 0, height: 600 });
  const listRef = useRef<HTMLDivElement>(null);
  const scrollToRef = useRef<RowRef | null>(null);

  // Shared with the drop planner: one index per store write.
  const index = useMemo(() => indexTree(layers, objects), [layers, objects]);
  const rows = useMemo(() => buildTreeRows(index, expanded), [index, expanded]);
  const selected = useMemo(() => new Set(selectedIds), [selectedIds]);
  const activeFolders = useMemo(() => {
    const out = new Set<number>();
    if (selected.size === 0) return out;
    for (const object of objects) if (selected.has(object.id)) for (const id of folderChain(index, object.layerId)) out.add(id);
    return out;
  }, [objects, selected, index]);
  const matches = useMemo(() => searchTree(index, search), [index, search]);
  // The toolbar's handlers read these at call time, so they stay the same function across writes.
  const live = useRef({ matches, matchIndex });
  useLayoutEffect(() => {
    live.current = { matches, matchIndex };
  });
  const flags = effectiveFolderFlags(layers);
  const root = index.byId.get(ROOT_LAYER_ID);

  // The folder store asks to unfold a folder (an object was added into it): the folder and its chain.
  useEffect(
    () =>
      useLayerStore.subscribe(
        (s) => s.requestExpandLayerId,
        (id) => {
          if (id === null) return;
          const chain = folderChain(indexFolders(useLayerStore.getState().layers), id);
          setExpanded((current) => new Set([...current, ROOT_LAYER_ID, ...chain]));
          useLayerStore.getState().clearExpandRequest();
        },
        { fireImmediately: true },
      ),
    [],
  );

  useEffect(() => {
    const el = listRef.current;
    if (!el) return undefined;
    const observer = new ResizeObserver(() => setScroll({ top: el.scrollTop, height: el.clientHeight }));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // A revealed match scrolls into view once its rows exist.
  useLayoutEffect(() => {
    const wanted = scrollToRef.current;
    const el = listRef.current;
    if (!wanted || !el) return;
    const at = rows.findIndex((r) => (r.kind === 'layer' ? wanted.kind === 'layer' && r.layer.id === wanted.id : wanted.kind === 'object' && r.object.id === wanted.id));
    if (at < 0) return;
    scrollToRef.current = null;
    const top = at * ROW_HEIGHT;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + ROW_HEIGHT > el.scrollTop + el.clientHeight) el.scrollTop = top + ROW_HEIGHT - el.clientHeight;
  }, [rows]);

  const reveal = useCallback((list: readonly TreeMatch[], at: number) => {
    const match = list[at];
    if (!match) return;
    const chain = revealFolders(currentTreeIndex(), match);
    setExpanded((current) => new Set([...current, ROOT_LAYER_ID, ...chain]));
    if (match.kind === 'layer') {
      useLayerStore.getState().setActiveLayer(match.id);
      scrollToRef.current = { kind: 'layer', id: match.id };
    } else {
      useEditorStore.getState().selectObject(match.id);
      scrollToRef.current = { kind: 'object', id: match.id };
    }
  }, []);

  const onSearchText = useCallback(
    (text: string) => {
      setSearch(text);
      const found = searchTree(currentTreeIndex(), text);
      const { matchIndex } = live.current;
      const at = matchIndex < found.length ? matchIndex : 0;
      setMatchIndex(at);
      reveal(found, at);
    },
    [reveal],
  );

  const onSearchKey = useCallback(
    (event: KeyboardEvent<HTMLInputElement>) => {
      const { matches, matchIndex } = live.current;
      if (event.key === 'Escape') {
        event.stopPropagation();
        setSearch('');
        setMatchIndex(0);
        event.currentTarget.blur();
        return;
      }
      if (event.key !== 'Enter' || event.nativeEvent.isComposing || matches.length === 0) return;
      event.preventDefault();
      const at = (matchIndex + (event.shiftKey ? matches.length - 1 : 1)) % matches.length;
      setMatchIndex(at);
      reveal(matches, at);
    },
    [reveal],
  );

  const onClearSearch = useCallback(() => {
    setSearch('');
    setMatchIndex(0);
  }, []);
  const onExpandAll = useCallback(() => setExpanded(new Set(useLayerStore.getState().layers.map((l) => l.id))), []);
  const onCollapseAll = useCallback(() => setExpanded(new Set([ROOT_LAYER_ID])), []);

  const toggleExpanded = useCallback((id: number) => {
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
    useLayerStore.getState().setActiveLayer(id);
  }, []);

  const addFolder = useCallback(() => {
    const layer = useLayerStore.getState().addLayer();
    setExpanded((current) => new Set([...current, ROOT_LAYER_ID, ...folderChain(indexFolders(useLayerStore.getState().layers), layer.parentId ?? ROOT_LAYER_ID)]));
    setEditing({ id: layer.id, text: layer.name });
    scrollToRef.current = { kind: 'layer', id: layer.id };
  }, []);

  const endDrag = useCallback(() => {
    document.body.classList.remove(DRAG_CLASS);
    setDrop(null);
  }, []);

  const onDragStart = useCallback(
    (event: DragEvent<HTMLElement>) => {
      const ref = rowRefOf(event.currentTarget);
      if (!ref || (ref.kind === 'layer' && ref.id === ROOT_LAYER_ID)) {
        event.preventDefault();
        return;
      }
      let payload: object;
      if (ref.kind === 'layer') payload = { type: 'layer', id: ref.id };
      else {
        const { selectedObjectIds } = useEditorStore.getState();
        const many = selectedObjectIds.length > 1 && selectedObjectIds.includes(ref.id);
        payload = many ? { type: 'object', id: ref.id, ids: [...selectedObjectIds] } : { type: 'object', id: ref.id };
        const object = useObjectStore.getState().objects.find((o) => o.id === ref.id);
        const name = object ? treeDisplayName(object) : '';
        dragLabel(event, many ? `${name} +${selectedObjectIds.length - 1}` : name);
      }
      event.dataTransfer.setData(TREE_DRAG_MIME, JSON.stringify(payload));
      event.dataTransfer.effectAllowed = 'move';
      document.body.classList.add(DRAG_CLASS);
    },
    [],
  );

  const onDragOver = useCallback((event: DragEvent<HTMLElement>) => {
    if (!event.dataTransfer.types.includes(TREE_DRAG_MIME)) return;
    const ref = rowRefOf(event.currentTarget);
    if (!ref) return;
    event.preventDefault();
    event.stopPropagation();
    event.dataTransfer.dropEffect = 'move';
    const box = event.currentTarget.getBoundingClientRect();
    const position: DropPosition = treeDropPosition(event.clientY - box.top, box.height, ref.kind === 'object');
    setDrop((current) =>
      current && current.kind === ref.kind && 'id' in current && current.id === ref.id && current.position === position
        ? current
        : ({ ...ref, position } as DropTarget),
    );
  }, []);


  const onDrop = useCallback(
    (event: DragEvent<HTMLElement>) => {
      const payload = parseTreePayload(event.dataTransfer.getData(TREE_DRAG_MIME));
      const ref = rowRefOf(event.currentTarget);
      event.preventDefault();
      event.stopPropagation();
      endDrag();
      if (!payload || !ref) return;
      const box = event.currentTarget.getBoundingClientRect();
      const position = treeDropPosition(event.clientY - box.top, box.height, ref.kind === 'object');
      runTreeDrop(payload, { ...ref, position } as DropTarget);
    },
    [endDrag],
  );

  const onEmptyDragOver = (event: DragEvent<HTMLElement>) => {
    if (!event.dataTransfer.types.includes(TREE_DRAG_MIME)) return;
    event.preventDefault();
    setDrop((current) => (current?.kind === 'empty' ? current : { kind: 'empty' }));
  };
  const onEmptyDrop = (event: DragEvent<HTMLElement>) => {
    const payload = parseTreePayload(event.dataTransfer.getData(TREE_DRAG_MIME));
    event.preventDefault();
    endDrag();
    if (payload) runTreeDrop(payload, { kind: 'empty' });
  };

  const onFolderClick = useCallback(
    (id: number) => {
      useLayerStore.getState().setActiveLayer(id);
      if (!movable) useEditorStore.getState().selectFolder(id);
    },
    [movable],
  );
  const onObjectClick = useCallback(
    (id: string, layerId: number, keys: { shift: boolean; toggle: boolean }) => clickObjectRow(id, layerId, keys),
    [],
  );
  const onToggleVisible = useCallback((id: number) => {
    const store = useLayerStore.getState();
    if (id !== ROOT_LAYER_ID) return store.toggleLayerVisible(id);
    const anyTop = store.layers.some((l) => l.parentId === ROOT_LAYER_ID && l.visible);
    store.setAllLayersVisible(!anyTop);
  }, []);
  const onToggleLocked = useCallback((id: number) => useLayerStore.getState().toggleLayerLocked(id), []);
  const onStartRename = useCallback((id: number) => {
    const layer = useLayerStore.getState().layers.find((l) => l.id === id);
    if (layer) setEditing({ id, text: layer.name });
  }, []);
  const onRenameEnd = useCallback((id: number, commit: boolean, text: string) => {
    setEditing(null);
    if (!commit) return;
    const name = text.trim();
    const layer = useLayerStore.getState().layers.find((l) => l.id === id);
    // A blank or unchanged name writes nothing (every folder write marks the document changed).
    if (name && layer && name !== layer.name) useLayerStore.getState().updateLayer(id, { name });
  }, []);
  const onDelete = useCallback((id: number) => void deleteFolderAsked(id), []);

  const anyTopVisible = layers.some((l) => l.parentId === ROOT_LAYER_ID && l.visible);
  const colourMode = anyFolderColorMode(layers);
  const dropFor = (ref: RowRef): DropPosition | null =>
    drop && drop.kind === ref.kind && 'id' in drop && drop.id === ref.id ? drop.position : null;

  const folderProps = (layerId: number, depth: number) => {
    const layer = index.byId.get(layerId)!;
    const hasContents = (index.childrenOf.get(layerId)?.length ?? 0) + (index.objectsOf.get(layerId)?.length ?? 0) > 0;
    return {
      layer,
      depth,
      expanded: expanded.has(layerId),
      hasContents,
      active: layerId === activeLayerId || activeFolders.has(layerId),
      selected: selectedFolderId === layerId,
      visible: flags.get(layerId)?.visible ?? true,
      locked: flags.get(layerId)?.locked ?? false,
      anyTopVisible,
      movable,
      drop: dropFor({ kind: 'layer', id: layerId }),
      editing: editing?.id === layerId ? editing.text : null,
      onToggleVisible,
      onToggleLocked,
      onFold: toggleExpanded,
      onClick: onFolderClick,
      onStartRename,
      onRenameEnd,
      onDelete,
      onDragStart,
      onDragOver,
      onDrop,
      onDragEnd: endDrag,
    };
  };

  const first = Math.max(0, Math.floor(scroll.top / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(rows.length, Math.ceil((scroll.top + scroll.height) / ROW_HEIGHT) + OVERSCAN);

  return (
    <div className="flex flex-col max-h-full min-h-0 bg-bg-panel text-fg-primary pointer-events-auto" data-testid="scene-tree">
      <SceneTreeToolbar
        search={search}
        matchCount={matches.length}
        matchIndex={matchIndex}
        movable={movable}
        colourMode={colourMode}
        onSearchText={onSearchText}
        onSearchKey={onSearchKey}
        onClearSearch={onClearSearch}
        onAddFolder={addFolder}
        onExpandAll={onExpandAll}
        onCollapseAll={onCollapseAll}
      />
      <div role="tree" aria-label={treeTitle} className="flex flex-col shrink min-h-0">
        {root && <FolderRow {...folderProps(ROOT_LAYER_ID, 0)} />}
        <div
          ref={listRef}
          role="group"
          className="relative shrink min-h-0 overflow-auto"
          style={drop?.kind === 'empty' ? { outline: '2px dashed var(--color-accent)', outlineOffset: -2 } : undefined}
          onScroll={(e) => setScroll({ top: e.currentTarget.scrollTop, height: e.currentTarget.clientHeight })}
          onDragOver={onEmptyDragOver}
          onDrop={onEmptyDrop}
          onDragLeave={(e) => {
            if (e.currentTarget === e.target) setDrop(null);
          }}
          data-testid="tree.list"
        >
          {/* One spare row below the last: the empty area that takes drops to the root's end. */}
          <div style={{ height: (rows.length + 1) * ROW_HEIGHT, position: 'relative' }}>
            <div style={{ position: 'absolute', top: first * ROW_HEIGHT, left: 0, right: 0 }}>
              {rows.slice(first, last).map((row) =>
                row.kind === 'layer' ? (
                  <FolderRow key={`l${row.layer.id}`} {...folderProps(row.layer.id, row.depth)} />
                ) : (
                  <ObjectRow
                    key={`o${row.object.id}`}
                    object={row.object}
                    depth={row.depth}
                    selected={selected.has(row.object.id)}
                    locked={((row.object as { locked?: boolean }).locked ?? false) || (flags.get(row.object.layerId)?.locked ?? false)}
                    drop={dropFor({ kind: 'object', id: row.object.id })}
                    onClick={onObjectClick}
                    onDragStart={onDragStart}
                    onDragOver={onDragOver}
                    onDrop={onDrop}
                    onDragEnd={endDrag}
                  />
                ),
              )}
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
