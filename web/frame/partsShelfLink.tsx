import { getBuiltinPartsModelCatalog } from '../library/partsCatalog';
import { setStandardPanelPartsShelf } from '../materials/ui/StandardPanel';
import { PartsListView } from '../panels/PartsListView';

/** Hands the standard panel its last tab, the shape shelf, and the count its tab shows. */
export function linkPartsShelf(): void {
  setStandardPanelPartsShelf({
    view: () => <PartsListView />,
    count: () => getBuiltinPartsModelCatalog().categories.reduce((n, c) => n + c.entries.length, 0),
  });
}
