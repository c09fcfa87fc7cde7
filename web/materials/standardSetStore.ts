import { create } from 'zustand';
import { setActiveRegionSource } from '../cutlist/pdf/currency';
import { setStandardLookup } from '../document/links';
import { i18n } from '../i18n/index';
import {
  BUILTIN_STANDARD_SET_IDS,
  DEFAULT_STANDARD_SET_ID,
  defaultStandardSetIdForRegion,
  isBuiltinStandardSetId,
  newStandardId,
  readActiveSetId,
  writeActiveSetId,
} from './standardConstants';
import { PRESET_STANDARD_SETS } from './presetStandardSets';
import type { Region, Standard, StandardCategory, StandardSet } from './standardTypes';

export interface StandardSetState {
  sets: StandardSet[];
  activeSetId: string;
  setActiveSet: (id: string) => void;
  restoreSets: (sets: StandardSet[], activeId?: string) => void;
  addSet: (set: StandardSet) => void;
  deleteSet: (id: string) => void;
  updateSetMeta: (id: string, meta: { name?: string; version?: string }) => void;
  addStandard: (setId: string, standard: Standard) => void;
  updateStandard: (setId: string, standard: Standard) => void;
  deleteStandard: (setId: string, standardId: string) => void;
  duplicateStandard: (setId: string, standardId: string) => string | undefined;
  getStandard: (setId: string, standardId: string) => Standard | undefined;
  getStandardsByCategory: (category: StandardCategory) => Standard[];
  getActiveSet: () => StandardSet | undefined;
  syncActiveSetWithLanguage: (region: Region) => void;
}

function initialActiveId(): string {
  const stored = readActiveSetId();
  return isBuiltinStandardSetId(stored) ? stored : DEFAULT_STANDARD_SET_ID;
}

const isExtrude = (standard: Standard | undefined) => standard?.targetType === 'extrude';

export const useStandardSetStore = create<StandardSetState>()((set, get) => {
  const editableSet = (id: string): StandardSet | undefined => {
    const found = get().sets.find((s) => s.id === id);
    return found?.editable ? found : undefined;
  };
  /** Swaps in a new value of one set, so subscribers holding the old one keep it whole. */
  const replaceSet = (id: string, change: (s: StandardSet) => StandardSet) =>
    set({ sets: get().sets.map((s) => (s.id === id ? change(s) : s)) });
  const activate = (id: string) => {
    writeActiveSetId(id);
    if (get().activeSetId !== id) set({ activeSetId: id });
  };

  return {
    sets: [...PRESET_STANDARD_SETS],
    activeSetId: initialActiveId(),
    setActiveSet: (id) => {
      if (get().sets.some((s) => s.id === id)) activate(id);
    },
    restoreSets: (sets, activeId) => {
      if (sets.length === 0) return;
      const wanted = activeId ?? readActiveSetId();
      const id = sets.some((s) => s.id === wanted) ? wanted : sets[0].id;
      writeActiveSetId(id);
      set({ sets: [...sets], activeSetId: id });
    },
    addSet: (incoming) => {
      if (get().sets.some((s) => s.id === incoming.id)) return;
      const copy: StandardSet = {
        ...structuredClone(incoming),
        editable: true,
        standards: structuredClone(incoming.standards.filter((s) => !isExtrude(s))),
      };
      set({ sets: [...get().sets, copy] });
    },
    deleteSet: (id) => {
      const { sets, activeSetId } = get();
      const target = sets.find((s) => s.id === id);
      if (!target?.editable || sets.length <= 1) return;
      const rest = sets.filter((s) => s.id !== id);
      if (activeSetId !== id) {
        set({ sets: rest });
        return;
      }
      const fallback = defaultStandardSetIdForRegion(target.region);
      const next = rest.some((s) => s.id === fallback) ? fallback : rest[0].id;
      writeActiveSetId(next);
      set({ sets: rest, activeSetId: next });
    },
    updateSetMeta: (id, meta) => {
      if (!editableSet(id)) return;
      const name = meta.name === undefined ? undefined : meta.name.trim();
      if (name === '') return;
      if (name === undefined && meta.version === undefined) return;
      replaceSet(id, (s) => ({
        ...s,
        ...(name !== undefined ? { name } : {}),
        ...(meta.version !== undefined ? { version: meta.version } : {}),
      }));
    },
    addStandard: (setId, standard) => {
      const target = editableSet(setId);
      if (!target || isExtrude(standard) || target.standards.some((s) => s.id === standard.id)) return;
      replaceSet(setId, (s) => ({ ...s, standards: [...s.standards, { ...standard }] }));
    },
    updateStandard: (setId, standard) => {
      const target = editableSet(setId);
      if (!target || isExtrude(standard) || !target.standards.some((s) => s.id === standard.id)) return;
      replaceSet(setId, (s) => ({
        ...s,
        standards: s.standards.map((old) => (old.id === standard.id ? { ...standard } : old)),
      }));
    },
    deleteStandard: (setId, standardId) => {
      const target = editableSet(setId);
      const standard = target?.standards.find((s) => s.id === standardId);
      if (!standard || isExtrude(standard)) return;
      replaceSet(setId, (s) => ({ ...s, standards: s.standards.filter((old) => old.id !== standardId) }));
    },
    duplicateStandard: (setId, standardId) => {
      const target = editableSet(setId);
      const source = target?.standards.find((s) => s.id === standardId);
      if (!source || isExtrude(source)) return undefined;
      const copy: Standard = {
        ...structuredClone(source),
        id: newStandardId(source.category, source.targetType),
        name: i18n.t('catalog.duplicateNameTpl', { name: source.name }),
      };
      replaceSet(setId, (s) => ({ ...s, standards: [...s.standards, copy] }));
      return copy.id;
    },
    getStandard: (setId, standardId) =>
      get()
        .sets.find((s) => s.id === setId)
        ?.standards.find((s) => s.id === standardId),
    getStandardsByCategory: (category) =>
      get()
        .getActiveSet()
        ?.standards.filter((s) => s.category === category) ?? [],
    getActiveSet: () => {
      const { sets, activeSetId } = get();
      return sets.find((s) => s.id === activeSetId);
    },
    syncActiveSetWithLanguage: (region) => {
      const active = get().getActiveSet();
      if (active && active.region === region) return;
      const fallback = defaultStandardSetIdForRegion(region);
      if (get().sets.some((s) => s.id === fallback)) activate(fallback);
    },
  };
});

/** The built-in sets as the store starts with them, in their fixed order. */
export function builtinStandardSets(): StandardSet[] {
  const { sets } = useStandardSetStore.getState();
  return BUILTIN_STANDARD_SET_IDS.map((id) => sets.find((s) => s.id === id)).filter(
    (s): s is StandardSet => s !== undefined,
  );
}

// Stock sizes, resize limits and money formatting follow the sets from here on.
setStandardLookup((setId, standardId) => useStandardSetStore.getState().getStandard(setId, standardId));
setActiveRegionSource(() => useStandardSetStore.getState().getActiveSet()?.region);
