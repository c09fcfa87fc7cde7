// What the cut list keeps for the open document while no sheet is built: the layout and custom
// lengths read from the file, and the cut-count override.
import { useEditorStore } from '../state/editorStore';
import {
  normalizeCutCountOverride,
  type CutListBaseOverride,
  type CutListLayout,
  type LegacyBaseOverride,
} from './summary';

/** Everything kept for the open document, as `documentState` hands it out. */
export interface PendingDocumentState {
  layouts: CutListLayout[] | null;
  baseOverrides: CutListBaseOverride[] | null;
  legacyBaseOverrides: LegacyBaseOverride[] | null;
  cutCountOverride: number | null;
  built: boolean;
  generation: number;
}

export class CutListPendingState {
  private pendingLayouts: CutListLayout[] | null = null;
  private pendingBaseOverrides: CutListBaseOverride[] | null = null;
  private pendingLegacyBaseOverrides: LegacyBaseOverride[] | null = null;
  private cutCountOverride: number | null = null;
  /** The sheet was built from the current document; until then the pending data are its layout. */
  private built = false;
  /** Counts the documents applied, so a view built for an earlier one hands nothing back. */
  private generation = 0;

  constructor(private readonly notify: () => void) {}

  get CutCountOverride(): number | null {
    return this.cutCountOverride;
  }

  SetCutCountOverride(n: number | null | undefined): void {
    const next = normalizeCutCountOverride(n);
    if (next === this.cutCountOverride) return;
    this.cutCountOverride = next;
    this.notify();
    useEditorStore.getState().setDirty(true);
  }

  RestoreCutCountOverride(n: number | null | undefined): void {
    this.cutCountOverride = normalizeCutCountOverride(n);
    this.notify();
  }

  SetPendingLayouts(list: CutListLayout[] | null | undefined): void {
    this.pendingLayouts = list ?? null;
  }
  ConsumePendingLayouts(): CutListLayout[] | null {
    const out = this.pendingLayouts;
    this.pendingLayouts = null;
    return out;
  }
  SetPendingBaseOverrides(list: CutListBaseOverride[] | null | undefined): void {
    this.pendingBaseOverrides = list ?? null;
  }
  ConsumePendingBaseOverrides(): CutListBaseOverride[] | null {
    const out = this.pendingBaseOverrides;
    this.pendingBaseOverrides = null;
    return out;
  }
  SetPendingLegacyBaseOverrides(list: LegacyBaseOverride[] | null | undefined): void {
    this.pendingLegacyBaseOverrides = list ?? null;
  }
  ConsumePendingLegacyBaseOverrides(): LegacyBaseOverride[] | null {
    const out = this.pendingLegacyBaseOverrides;
    this.pendingLegacyBaseOverrides = null;
    return out;
  }

  /** A document was applied: its saved data wait for the sheet, the old item list no longer counts. */
  applyDocument(data: {
    layouts?: CutListLayout[] | null;
    baseOverrides?: CutListBaseOverride[] | null;
    legacyBaseOverrides?: LegacyBaseOverride[] | null;
    cutCountOverride?: number | null;
  }): void {
    this.built = false;
    this.generation += 1;
    this.SetPendingLayouts(data.layouts);
    this.SetPendingBaseOverrides(data.baseOverrides);
    this.SetPendingLegacyBaseOverrides(data.legacyBaseOverrides);
    this.RestoreCutCountOverride(data.cutCountOverride);
  }

  documentState(): PendingDocumentState {
    return {
      layouts: this.pendingLayouts,
      baseOverrides: this.pendingBaseOverrides,
      legacyBaseOverrides: this.pendingLegacyBaseOverrides,
      cutCountOverride: this.cutCountOverride,
      built: this.built,
      generation: this.generation,
    };
  }

  /** Puts back what `documentState` handed out, when applying another document failed. */
  restoreDocumentState(state: PendingDocumentState): void {
    this.pendingLayouts = state.layouts;
    this.pendingBaseOverrides = state.baseOverrides;
    this.pendingLegacyBaseOverrides = state.legacyBaseOverrides;
    this.cutCountOverride = state.cutCountOverride;
    this.built = state.built;
    this.generation = state.generation;
    this.notify();
  }

  newDocument(): void {
    this.applyDocument({});
  }

  get DocumentGeneration(): number {
    return this.generation;
  }

  /** The sheet was built from the current document (after `CreateItemList` or `RestoreItemList`). */
  markBuilt(): void {
    this.built = true;
  }

  /** What a save writes: the built sheet's layout, or the pending one when no sheet was built. */
  layoutsToSave(fromSheet: () => CutListLayout[]): CutListLayout[] {
    return this.built ? fromSheet() : [...(this.pendingLayouts ?? [])];
  }

  baseOverridesToSave(fromSheet: () => CutListBaseOverride[]): CutListBaseOverride[] {
    return this.built ? fromSheet() : [...(this.pendingBaseOverrides ?? [])];
  }

  /** The sheet view closed after building: the layout waits again as pending data. */
  handBack(layouts: CutListLayout[], baseOverrides: CutListBaseOverride[]): void {
    this.pendingLayouts = layouts.length > 0 ? layouts : null;
    this.pendingBaseOverrides = baseOverrides.length > 0 ? baseOverrides : null;
  }
}
