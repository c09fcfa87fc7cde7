import { useShallow } from 'zustand/react/shallow';
import { isMergeableType } from '../../document/recordTypes';
import { useEditorStore } from '../../state/editorStore';
import { useObjectStore } from '../../state/objectStore';

export interface SelectionFacts {
  selectedCount: number;
  anySelectedGrouped: boolean;
  anyHidden: boolean;
  mergeableSelectedCount: number;
  anySelectedMerged: boolean;
}

/** The facts the enabling rules read, in one pass over the objects. */
export function selectionFacts(
  objects: readonly { id: string; type: string; groupId: number; visible: boolean }[],
  selectedIds: readonly string[],
): SelectionFacts {
  const selected = new Set(selectedIds);
  const facts: SelectionFacts = {
    selectedCount: selectedIds.length,
    anySelectedGrouped: false,
    anyHidden: false,
    mergeableSelectedCount: 0,
    anySelectedMerged: false,
  };
  for (const object of objects) {
    if (object.visible === false) facts.anyHidden = true;
    if (!selected.has(object.id)) continue;
    if (object.groupId !== 0) facts.anySelectedGrouped = true;
    if (isMergeableType(object.type)) facts.mergeableSelectedCount++;
    if (object.type === 'merged') facts.anySelectedMerged = true;
  }
  return facts;
}

type FactSource = Parameters<typeof selectionFacts>[0][number];

interface Counted {
  objects: readonly FactSource[];
  selectedIds: readonly string[];
  facts: SelectionFacts;
}

let last: Counted | null = null;

/**
 * `selectionFacts`, carried over from the last list asked about when every part the new list
 * replaced keeps its id, type, group and visibility (a resize, a move, a recolour): a drag's
 * write then costs a reference compare per part, not a pass of set lookups.
 */
export function selectionFactsAfterWrite(
  objects: readonly FactSource[],
  selectedIds: readonly string[],
): SelectionFacts {
  if (last && last.selectedIds === selectedIds && last.objects.length === objects.length) {
    const before = last.objects;
    let same = true;
    for (let i = 0; i < objects.length && same; i++) {
      const a = objects[i];
      const b = before[i];
      same =
        a === b || (a.id === b.id && a.type === b.type && a.groupId === b.groupId && a.visible === b.visible);
    }
    if (same) {
      last = { objects, selectedIds, facts: last.facts };
      return last.facts;
    }
  }
  last = { objects, selectedIds, facts: selectionFacts(objects, selectedIds) };
  return last.facts;
}

/** The facts as plain values: a write that changes none of them renders nothing. */
export function useSelectionFacts(): SelectionFacts {
  const selectedIds = useEditorStore((s) => s.selectedObjectIds);
  return useObjectStore(useShallow((s) => selectionFactsAfterWrite(s.objects, selectedIds)));
}
