// A saved layout put back onto a fresh item list, and the sheet view's hand-off of the layout to
// and from the open document's pending data.
import type { SceneModel } from '../document/SceneModel';
import { cutListStandardSize, isOneDimensionalPart } from './classification';
import { CutListParts, type CutListBase } from './CutListItems';
import {
  baseOverrideKey,
  liesInsideSheet,
  type CutListBaseOverride,
  type CutListLayout,
  type LegacyBaseOverride,
} from './summary';
import type { CutListPendingState } from './summaryState';

/** What restoring needs of the manager's list. */
export interface RestoreTarget {
  bases(): readonly CutListBase[];
  newBase(object: SceneModel, next: number): CutListBase;
  insertBase(base: CutListBase): void;
  AddCutListParts(object: SceneModel, next: number, fit: boolean): number;
}

/**
 * Places the parts of `sorted` (the objects that take part, in packing order) as `layouts` saved
 * them. A sheet part that no longer lies inside its sheet (its size changed since the save) is
 * placed again with fit, as are the objects the layouts do not name; overlaps and bars running
 * short are kept as saved. `baseOverrides`, the custom lengths that will be applied to the
 * pieces afterwards, count for whether a part still lies on its sheet.
 */
export function restoreLayouts(
  target: RestoreTarget,
  sorted: readonly SceneModel[],
  layouts: readonly CutListLayout[],
  baseOverrides: readonly CutListBaseOverride[] | null = null,
): void {
  const customMm = new Map(
    (baseOverrides ?? []).map((o) => [baseOverrideKey(o.standardKey, o.baseId), o.customLengthMm]),
  );
  const taking = new Map(sorted.map((o) => [o.id, o]));
  const placed = new Set<string>();
  const refit = new Map<string, CutListParts>();
  const byKey = new Map<string, CutListBase>();
  let next = 1;
  for (const layout of layouts) {
    const object = taking.get(layout.partsId);
    // A deleted object is skipped; a second entry for one object would make a second part.
    if (!object || placed.has(object.id)) continue;
    placed.add(object.id);
    const part = new CutListParts(object);
    part.setReverse(layout.reverseTB === true, layout.reverseLR === true);
    part.RelativeLocation.set(layout.x, layout.z);
    const key = baseOverrideKey(part.GetStandardID(), layout.baseId);
    const existing = byKey.get(key);
    if (!fitsSavedSheet(existing, object, layout, part, customMm.get(key))) {
      refit.set(object.id, part);
      continue;
    }
    let base = existing;
    if (!base) {
      base = target.newBase(object, next++);
      byKey.set(key, base);
      target.insertBase(base);
    }
    base.AddCutListPart(part, false);
  }
  for (const object of sorted) {
    const part = refit.get(object.id);
    if (part) next = placeWithFit(target, object, part, next);
    else if (!placed.has(object.id)) next = target.AddCutListParts(object, next, true);
  }
  for (const base of target.bases()) if (base.isOneDimensional) base.leftPackKeepingPose();
}

function fitsSavedSheet(
  base: CutListBase | undefined,
  object: SceneModel,
  at: { x: number; z: number },
  part: CutListParts,
  customLengthMm: number | undefined,
): boolean {
  if (base ? base.isOneDimensional : isOneDimensionalPart(object)) return true;
  const standard = base
    ? { width: base.BaseWidth, length: base.StandardBaseLength }
    : { width: cutListStandardSize(object).x, length: cutListStandardSize(object).z };
  const length = customLengthMm !== undefined && customLengthMm > 0 ? customLengthMm / 1000 : standard.length;
  return liesInsideSheet(at, { width: part.Width, length: part.Length }, { width: standard.width, length });
}

/** The first piece with room takes the part, mirror flags kept; else a new piece of its own. */
function placeWithFit(target: RestoreTarget, object: SceneModel, part: CutListParts, next: number): number {
  for (const base of target.bases()) if (base.AddCutListPart(part, true)) return next;
  const base = target.newBase(object, next);
  base.AddCutListPart(part, true);
  target.insertBase(base);
  return next + 1;
}

/** What the sheet view's hand-off needs of the manager. */
export interface SheetBuilder {
  CreateItemList(objects: readonly SceneModel[], keepCamera?: boolean): void;
  RestoreItemList(
    objects: readonly SceneModel[],
    layouts: CutListLayout[],
    keepCamera?: boolean,
    baseOverrides?: readonly CutListBaseOverride[] | null,
  ): void;
  ApplyBaseOverrides(list: readonly CutListBaseOverride[] | null | undefined): void;
  ApplyLegacyBaseOverrides(list: readonly LegacyBaseOverride[] | null | undefined): void;
  SerializeLayouts(): CutListLayout[];
  SerializeBaseOverrides(): CutListBaseOverride[];
}

/**
 * One showing of the sheet. `build` runs once the label fonts are ready: the pending layout is
 * restored, else the parts are packed anew, and pending custom lengths are applied. `close`
 * hands the layout back to the pending data, unless nothing was built or another document was
 * loaded or started since.
 */
export class CutListSheetSession {
  private closed = false;
  private builtFor: number | null = null;

  constructor(
    private readonly manager: SheetBuilder,
    private readonly state: CutListPendingState,
  ) {}

  get IsClosed(): boolean {
    return this.closed;
  }

  build(objects: readonly SceneModel[], keepCamera = false): boolean {
    const layouts = this.state.ConsumePendingLayouts();
    const baseOverrides = this.state.ConsumePendingBaseOverrides();
    const legacy = this.state.ConsumePendingLegacyBaseOverrides();
    if (this.closed) {
      this.state.SetPendingLayouts(layouts);
      this.state.SetPendingBaseOverrides(baseOverrides);
      this.state.SetPendingLegacyBaseOverrides(legacy);
      return false;
    }
    if (layouts?.length) this.manager.RestoreItemList(objects, layouts, keepCamera, baseOverrides);
    else this.manager.CreateItemList(objects, keepCamera);
    if (baseOverrides?.length) this.manager.ApplyBaseOverrides(baseOverrides);
    if (legacy?.length) this.manager.ApplyLegacyBaseOverrides(legacy);
    this.builtFor = this.state.DocumentGeneration;
    return true;
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    if (this.builtFor === null || this.builtFor !== this.state.DocumentGeneration) return;
    this.state.handBack(this.manager.SerializeLayouts(), this.manager.SerializeBaseOverrides());
  }
}
