// The document's movable groups and the session state of their playback. Edits mark the document
// changed but are no undo steps; records keep the members (and their order) they were read with.
import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { Vec3 } from '../document/recordTypes';
import { changedOnly } from './changedOnly';
import { useEditorStore } from './editorStore';
import {
  MOVABLE_ROOT_ID,
  createMovableGroup,
  createRootGroup,
  groupSubtree,
  groupsById,
  isRootGroup,
  newGroupId,
  type MovableGroup,
  type MovableKind,
} from './movableGroups';

export interface MovableState {
  groups: MovableGroup[];
  selectedGroupId: string | null;
  isPlaying: boolean;
  isPaused: boolean;
  playingSnapId: number | null;
  axisCaptureGroupId: string | null;
  openPageKey: number | null;
  copiedGroupId: string | null;

  setGroups: (groups: MovableGroup[]) => void;
  setSelectedGroupId: (id: string | null) => void;
  setIsPlaying: (on: boolean) => void;
  setIsPaused: (on: boolean) => void;
  setPlayingSnapId: (id: number | null) => void;
  setAxisCaptureGroupId: (id: string | null) => void;
  setOpenPageKey: (key: number | null) => void;
  setCopiedGroupId: (id: string | null) => void;
  addGroup: (kind: MovableKind, name?: string, parentId?: string, axisPosition?: Vec3) => string;
  updateGroup: (id: string, patch: Partial<MovableGroup>) => void;
  removeGroup: (id: string) => void;
  duplicateGroupToPage: (id: string, snapId: number) => string | null;
  addTargets: (id: string, objectIds: readonly string[]) => void;
  removeTarget: (id: string, objectId: string) => void;
  moveTarget: (objectId: string, fromId: string, toId: string) => void;
  setGroupParent: (id: string, parentId: string | null) => void;
  reorderGroup: (id: string, index: number) => void;
  moveGroupRelative: (id: string, targetId: string, position: 'before' | 'after') => void;
  clear: () => void;
  ensureRoot: (name: string) => void;
}

const SESSION = {
  selectedGroupId: null,
  isPlaying: false,
  isPaused: false,
  playingSnapId: null,
  axisCaptureGroupId: null,
  openPageKey: null,
  copiedGroupId: null,
} as const;

const markChanged = () => useEditorStore.getState().setDirty(true);

const siblingsOf = (groups: readonly MovableGroup[], parentId: string | null, except?: string) =>
  groups.filter((g) => !isRootGroup(g) && (g.parentGroupId ?? null) === parentId && g.id !== except);

/** The order after the highest among the siblings; 0 for the first. */
function nextOrder(groups: readonly MovableGroup[], parentId: string | null, except?: string): number {
  const siblings = siblingsOf(groups, parentId, except);
  if (siblings.length === 0) return 0;
  return Math.max(...siblings.map((g) => (Number.isFinite(g.order) ? g.order : 0))) + 1;
}

/** Sibling lists renumbered 0, 1, 2... in the given sequence. */
function renumbered(groups: MovableGroup[], sequence: readonly string[]): MovableGroup[] {
  const index = new Map(sequence.map((id, i) => [id, i]));
  return groups.map((g) => {
    const order = index.get(g.id);
    return order === undefined || g.order === order ? g : { ...g, order };
  });
}

const sortedSiblings = (groups: readonly MovableGroup[], parentId: string | null, except?: string) =>
  siblingsOf(groups, parentId, except).sort((a, b) => a.order - b.order);

function isAtOrBelow(groups: readonly MovableGroup[], candidate: string, top: string): boolean {
  return groupSubtree(groups, top).some((g) => g.id === candidate) || candidate === top;
}

export const useMovableStore = create<MovableState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    const setGroupsChanged = (groups: MovableGroup[], extra: Partial<MovableState> = {}) => {
      set({ groups, ...extra });
      markChanged();
    };
    const mapGroup = (id: string, change: (g: MovableGroup) => MovableGroup | null): boolean => {
      const groups = get().groups;
      const at = groups.findIndex((g) => g.id === id);
      if (at < 0) return false;
      const next = change(groups[at]);
      if (!next || next === groups[at]) return false;
      setGroupsChanged(groups.map((g, i) => (i === at ? next : g)));
      return true;
    };
    return {
      groups: [],
      ...SESSION,

      setGroups: (groups) => {
        const selected = get().selectedGroupId;
        set({
          groups,
          selectedGroupId: selected !== null && groups.some((g) => g.id === selected) ? selected : null,
        });
      },
      setSelectedGroupId: (selectedGroupId) => set({ selectedGroupId, axisCaptureGroupId: null }),
      setIsPlaying: (isPlaying) => set({ isPlaying }),
      setIsPaused: (isPaused) => set({ isPaused }),
      setPlayingSnapId: (playingSnapId) => set({ playingSnapId }),
      setAxisCaptureGroupId: (axisCaptureGroupId) => set({ axisCaptureGroupId }),
      setOpenPageKey: (openPageKey) => set({ openPageKey }),
      setCopiedGroupId: (copiedGroupId) => set({ copiedGroupId }),

      addGroup: (kind, name = '', parentId = MOVABLE_ROOT_ID, axisPosition) => {
        const groups = get().groups;
        const group = createMovableGroup(kind, {
          name,
          parentGroupId: parentId,
          order: nextOrder(groups, parentId),
          axisPosition,
        });
        setGroupsChanged([...groups, group], { selectedGroupId: group.id, axisCaptureGroupId: null });
        return group.id;
      },

      updateGroup: (id, patch) => {
        mapGroup(id, (g) => ({ ...g, ...patch, id: g.id }));
      },

      removeGroup: (id) => {
        if (id === MOVABLE_ROOT_ID) return;
        const { groups, selectedGroupId, copiedGroupId, axisCaptureGroupId } = get();
        if (!groups.some((g) => g.id === id)) return;
        const gone = new Set(groupSubtree(groups, id).map((g) => g.id));
        const keep = (value: string | null) => (value !== null && gone.has(value) ? null : value);
        setGroupsChanged(
          groups.filter((g) => !gone.has(g.id)),
          {
            selectedGroupId: keep(selectedGroupId),
            copiedGroupId: keep(copiedGroupId),
            axisCaptureGroupId: keep(axisCaptureGroupId),
          },
        );
      },

      duplicateGroupToPage: (id, snapId) => {
        const groups = get().groups;
        const source = groups.find((g) => g.id === id);
        if (!source || isRootGroup(source)) return null;
        const subtree = groupSubtree(groups, id);
        const newIds = new Map(subtree.map((g) => [g.id, newGroupId()]));
        const copies = subtree.map((g) => {
          const copy = structuredClone(g);
          copy.id = newIds.get(g.id)!;
          if (g.id === id) {
            copy.parentGroupId = MOVABLE_ROOT_ID;
            copy.order = nextOrder(groups, MOVABLE_ROOT_ID);
            copy.triggerSnapId = snapId;
          } else {
            copy.parentGroupId = newIds.get(g.parentGroupId ?? '') ?? copy.parentGroupId;
            delete copy.triggerSnapId;
          }
          return copy;
        });
        const copyId = newIds.get(id)!;
        setGroupsChanged([...groups, ...copies], { selectedGroupId: copyId, axisCaptureGroupId: null });
        return copyId;
      },

      addTargets: (id, objectIds) => {
        mapGroup(id, (g) => {
          const have = new Set(g.targetObjectIds);
          const added = objectIds.filter((o) => !have.has(o) && (have.add(o), true));
          return added.length === 0 ? null : { ...g, targetObjectIds: [...g.targetObjectIds, ...added] };
        });
      },

      removeTarget: (id, objectId) => {
        mapGroup(id, (g) =>
          g.targetObjectIds.includes(objectId)
            ? { ...g, targetObjectIds: g.targetObjectIds.filter((o) => o !== objectId) }
            : null,
        );
      },

      moveTarget: (objectId, fromId, toId) => {
        if (fromId === toId) return;
        const groups = get().groups;
        const to = groups.find((g) => g.id === toId);
        if (!to) return;
        const next = groups.map((g) => {
          if (g.id === fromId && g.targetObjectIds.includes(objectId))
            return { ...g, targetObjectIds: g.targetObjectIds.filter((o) => o !== objectId) };
          if (g.id === toId && !g.targetObjectIds.includes(objectId))
            return { ...g, targetObjectIds: [...g.targetObjectIds, objectId] };
          return g;
        });
        if (next.every((g, i) => g === groups[i])) return;
        setGroupsChanged(next);
      },

      setGroupParent: (id, parentId) => {
        const groups = get().groups;
        const group = groups.find((g) => g.id === id);
        if (!group || isRootGroup(group) || parentId === id) return;
        if ((group.parentGroupId ?? null) === parentId) return;
        if (parentId !== null) {
          if (!groups.some((g) => g.id === parentId)) return;
          if (isAtOrBelow(groups, parentId, id)) return;
        }
        mapGroup(id, (g) => ({ ...g, parentGroupId: parentId, order: nextOrder(groups, parentId, id) }));
      },

      reorderGroup: (id, index) => {
        const groups = get().groups;
        const group = groups.find((g) => g.id === id);
        if (!group || isRootGroup(group)) return;
        const parentId = group.parentGroupId ?? null;
        const sequence = sortedSiblings(groups, parentId, id).map((g) => g.id);
        const at = Math.min(Math.max(0, Math.round(Number.isFinite(index) ? index : 0)), sequence.length);
        sequence.splice(at, 0, id);
        setGroupsChanged(renumbered(groups, sequence));
      },

      moveGroupRelative: (id, targetId, position) => {
        if (id === MOVABLE_ROOT_ID || id === targetId) return;
        const groups = get().groups;
        const byId = groupsById(groups);
        const group = byId.get(id);
        const target = byId.get(targetId);
        if (!group || !target) return;
        const parentId = target.parentGroupId ?? null;
        if (parentId === null) return;
        if (isAtOrBelow(groups, parentId, id)) return;
        const moved: MovableGroup = { ...group, parentGroupId: parentId };
        // Next to a top-level group means on its slide's page.
        if (parentId === MOVABLE_ROOT_ID && typeof target.triggerSnapId === 'number')
          moved.triggerSnapId = target.triggerSnapId;
        const withMoved = groups.map((g) => (g.id === id ? moved : g));
        const sequence = sortedSiblings(withMoved, parentId, id).map((g) => g.id);
        const at = sequence.indexOf(targetId);
        sequence.splice(position === 'before' ? at : at + 1, 0, id);
        setGroupsChanged(renumbered(withMoved, sequence));
      },

      clear: () => set({ groups: [], ...SESSION }),

      ensureRoot: (name) => {
        const groups = get().groups;
        if (groups.some(isRootGroup)) return;
        set({ groups: [createRootGroup(name), ...groups] });
      },
    };
  }),
);
