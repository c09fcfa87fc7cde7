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

/** The facts as plain values: a write that changes none of them renders nothing. */
export function useSelectionFacts(): SelectionFacts {
  const selectedIds = useEditorStore((s) => s.selectedObjectIds);
  return useObjectStore(useShallow((s) => selectionFacts(s.objects, selectedIds)));
}
