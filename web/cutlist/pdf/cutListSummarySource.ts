// The material summary of the manager's sheet, read with the current cut price.
import type { CutListBase } from '../CutListItems';
import { headingSizeText } from '../CutListManager';
import { useCutListSettingsStore } from '../cutListSettingsStore';
import { summarizeItemList, type CutListSummary } from '../summary';
import { useObjectStore } from '../../state/objectStore';

export function summarizeCutList(itemList: readonly { readonly Type: string }[]): CutListSummary {
  const objects = useObjectStore.getState().objects;
  return summarizeItemList(itemList, {
    objectById: (id) => objects.find((o) => o.id === id),
    sizeTextOf: (stock) => headingSizeText((stock as CutListBase).BaseObject),
    cutUnitPrice: useCutListSettingsStore.getState().cutUnitPrice,
    cutCountOverride: null,
  });
}
