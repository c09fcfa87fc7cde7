// @vitest-environment happy-dom
// The kept summary the panel reads counts again only the groups a change touched: whatever the
// change, its figures must be the very numbers a full Summarize gives.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { mulberry32 } from '../geometry/textures';
import { i18n } from '../i18n/index';
import { DEFAULT_STANDARD_SET_ID } from '../materials/standardConstants';
import { useStandardSetStore } from '../materials/standardSetStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { resetEditorState } from '../state/testing';
import type { CutListBase, CutListParts } from './CutListItems';
import { CutListManager } from './CutListManager';
import { useCutListSettingsStore } from './cutListSettingsStore';
import { KeptSummary, type CutListSummary } from './summary';
import { setGroupUnitPrice } from './summaryEdits';
import '../viewport/EditorViewport'; // the engine the store actions reach

const SECTIONS = [
  { x: 0.038, y: 0.089 },
  { x: 0.038, y: 0.038 },
  { x: 0.019, y: 0.089 },
];
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };

/** Bars of three sections (two priced and weighed) and small boards (priced), several to a piece. */
function design(seed: number, count = 48): ModelPlain[] {
  const rnd = mulberry32(seed);
  return Array.from({ length: count }, (_, i) => {
    const position = { x: (i % 8) * 0.1, y: 0.05, z: Math.floor(i / 8) * 0.1 };
    if (i % 4 === 3) {
      const size = {
        x: 0.1 + Math.round(rnd() * 30) / 100,
        y: SHEET.y,
        z: 0.2 + Math.round(rnd() * 40) / 100,
      };
      return createBoard({
        id: `p${i}`,
        name: 'Plywood',
        size,
        position,
        unitPrice: 2980,
        legacyStandardSize: SHEET,
      });
    }
    const k = i % SECTIONS.length;
    const section = SECTIONS[k];
    const size = { ...section, z: 0.2 + Math.round(rnd() * 60) / 100 };
    const extras = k < 2 ? { unitPrice: 400 + k * 110, specificGravity: 0.45 + k * 0.1 } : {};
    return createLumber({
      id: `l${i}`,
      name: `Lumber ${k}`,
      size,
      position,
      ...extras,
      legacyStandardSize: { ...section, z: 1.82 },
    });
  });
}

const manager = CutListManager.getInstance();
const bases = () => (manager as unknown as { bases: CutListBase[] }).bases;

type Rnd = () => number;
const pick = <T>(rnd: Rnd, list: readonly T[]): T | undefined => list[Math.floor(rnd() * list.length)];

/** A drop of `part` from `source` onto `target`, as the pointer's release makes it. */
function dropOnto(part: CutListParts, source: CutListBase, target: CutListBase): boolean {
  const drag = { part, base: source, grab: null, snapped: false, moved: true };
  const changed = manager.EditCutListParts(
    drag as unknown as Parameters<typeof manager.EditCutListParts>[0],
    target,
    0,
    0,
  );
  manager.Update();
  return changed;
}

/** Two stock pieces of one standard that pass `fits`, the first holding a part to move. */
function twoOfAKind(rnd: Rnd, fits: (source: CutListBase, target: CutListBase) => boolean) {
  const pairs = bases().flatMap((source) =>
    bases()
      .filter((target) => target !== source && target.GetBaseStandardID() === source.GetBaseStandardID())
      .filter((target) => fits(source, target))
      .map((target) => ({ source, target })),
  );
  return pick(rnd, pairs);
}

interface Change {
  /** Whether the change recounts only the groups of the pieces it touched. */
  local: boolean;
  apply(rnd: Rnd): string[] | null;
}

/** Each change answers the groups it touched (null when it found nothing to change). */
const CHANGES: Record<string, Change> = {
  'a part dropped off its stock piece': {
    local: true,
    apply: (rnd) => {
      const source = pick(
        rnd,
        bases().filter((b) => b.PartsList.length > 1),
      );
      if (!source) return null;
      manager.DivideCutListBase(pick(rnd, source.PartsList)!, source);
      manager.Update();
      return [source.GetBaseStandardID()];
    },
  },
  'a bar part dropped onto another bar of its standard': {
    local: true,
    apply: (rnd) => {
      const pair = twoOfAKind(rnd, (s) => s.isOneDimensional && s.PartsList.length > 1);
      if (!pair) return null;
      dropOnto(pick(rnd, pair.source.PartsList)!, pair.source, pair.target);
      return [pair.source.GetBaseStandardID()];
    },
  },
  'the last part of a bar dropped onto another, its bar removed': {
    local: true,
    apply: (rnd) => {
      // A part dropped off its bar first, so that a bar holds it alone.
      const pair = twoOfAKind(rnd, (s) => s.isOneDimensional && s.PartsList.length > 1);
      if (!pair) return null;
      const part = pick(rnd, pair.source.PartsList)!;
      manager.DivideCutListBase(part, pair.source);
      const alone = bases().find((b) => b.PartsList.length === 1 && b.PartsList[0] === part)!;
      dropOnto(part, alone, pair.target);
      expect(bases()).not.toContain(alone);
      return [pair.source.GetBaseStandardID()];
    },
  },
  'a bar part dropped at the end of its own bar': {
    local: true,
    apply: (rnd) => {
      const source = pick(
        rnd,
        bases().filter((b) => b.isOneDimensional && b.PartsList.length > 1),
      );
      if (!source) return null;
      dropOnto(source.PartsList[0], source, source);
      return [source.GetBaseStandardID()];
    },
  },
  'a sheet part moved onto another sheet of its standard': {
    local: true,
    apply: (rnd) => {
      // The parts fit on one sheet: one is dropped off it first, making a second sheet.
      const source = pick(
        rnd,
        bases().filter((b) => !b.isOneDimensional && b.PartsList.length > 2),
      );
      if (!source) return null;
      const first = pick(rnd, source.PartsList)!;
      manager.DivideCutListBase(first, source);
      const target = bases().find((b) => b.PartsList.includes(first))!;
      const part = pick(rnd, source.PartsList)!;
      source.RemoveCutListPart(part);
      target.AddCutListPart(part, true);
      manager.Update();
      return [source.GetBaseStandardID()];
    },
  },
  'a stock piece cut to a custom length': {
    local: true,
    apply: (rnd) => {
      const base = pick(rnd, bases())!;
      manager.SetBaseCustomLength(base, 600 + Math.round(rnd() * 1800));
      return [base.GetBaseStandardID()];
    },
  },
  'a custom length taken back': {
    local: true,
    apply: (rnd) => {
      const base = pick(
        rnd,
        bases().filter((b) => b.CustomBaseLengthMm !== null),
      );
      if (!base) return null;
      manager.SetBaseCustomLength(base, null);
      return [base.GetBaseStandardID()];
    },
  },
  'a part mirrored': {
    local: true,
    apply: (rnd) => {
      const base = pick(
        rnd,
        bases().filter((b) => b.isOneDimensional),
      )!;
      manager.SyncSelectionFromIds([pick(rnd, base.PartsList)!.ID]);
      manager.ApplyPartsOperation(rnd() < 0.5 ? 'reverseTB' : 'reverseLR');
      return [base.GetBaseStandardID()];
    },
  },
  'an object removed from the design': {
    local: false,
    apply: (rnd) => {
      const object = pick(rnd, useObjectStore.getState().objects);
      if (!object) return null;
      useObjectStore.getState().removeObjectsByIds([object.id]);
      return [];
    },
  },
  "a group's unit price changed": {
    local: false,
    apply: (rnd) => {
      setGroupUnitPrice(pick(rnd, bases())!.GetBaseStandardID(), 100 + Math.round(rnd() * 900));
      return [];
    },
  },
  "a group's unit price removed": {
    local: false,
    apply: (rnd) => {
      const priced = manager.Summarize().groups.filter((g) => g.unitPriceYen !== null);
      setGroupUnitPrice(pick(rnd, priced)!.standardId, 0);
      return [];
    },
  },
  'the price per cut changed': {
    local: true,
    apply: (rnd) => {
      useCutListSettingsStore.getState().setCutUnitPrice(rnd() < 0.3 ? 0 : Math.round(rnd() * 80));
      return [];
    },
  },
  'the currency changed': {
    local: true,
    apply: () => {
      const { activeSetId, setActiveSet } = useStandardSetStore.getState();
      setActiveSet(activeSetId === DEFAULT_STANDARD_SET_ID ? 'preset.basic.us' : DEFAULT_STANDARD_SET_ID);
      return [];
    },
  },
  'a cut count set by hand': {
    local: true,
    apply: (rnd) => {
      manager.SetCutCountOverride(Math.round(rnd() * 40));
      return [];
    },
  },
  'the cut count back to automatic': {
    local: true,
    apply: () => {
      manager.SetCutCountOverride(null);
      return [];
    },
  },
  'the length unit changed': {
    local: false,
    apply: () => {
      const { lengthUnit } = useSettingsStore.getState();
      useSettingsStore.setState({ lengthUnit: lengthUnit === 'imperial' ? 'metric' : 'imperial' });
      return [];
    },
  },
  'the sheet packed anew': {
    local: false,
    apply: () => {
      manager.CreateItemList(useObjectStore.getState().objects);
      return [];
    },
  },
};

function start(seed: number): KeptSummary {
  useObjectStore.getState().restoreSnapshot(design(seed), []);
  manager.CreateItemList(useObjectStore.getState().objects);
  // A bar and a sheet cut to lengths of their own.
  manager.SetBaseCustomLength(
    bases().find((b) => b.isOneDimensional)!,
    1500,
  );
  manager.SetBaseCustomLength(
    bases().find((b) => !b.isOneDimensional)!,
    1200,
  );
  const kept = new KeptSummary();
  expect(manager.SummarizeKept(kept)).toStrictEqual(manager.Summarize());
  return kept;
}

/** The kept summary brought up to date, beside a full count of the same sheet. */
function both(kept: KeptSummary): { kept: CutListSummary; full: CutListSummary } {
  return { kept: manager.SummarizeKept(kept), full: manager.Summarize() };
}

beforeEach(async () => {
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ lengthUnit: 'metric', weightUnit: 'metric' });
  useCutListSettingsStore.setState({ cutUnitPrice: 30, cutWidthMm: 3, packingMode: 'shelf' });
});
afterEach(() => {
  manager.SetCutCountOverride(null);
  manager.Reset();
  useStandardSetStore.getState().setActiveSet(DEFAULT_STANDARD_SET_ID);
  useCutListSettingsStore.setState(useCutListSettingsStore.getInitialState(), true);
  resetEditorState();
});

describe('a kept summary gives what a full Summarize gives', () => {
  it.each(Object.keys(CHANGES))('after %s', (name) => {
    const change = CHANGES[name];
    for (const seed of [3, 5, 8]) {
      const kept = start(seed);
      const touched = change.apply(mulberry32(seed));
      expect(touched, `seed ${seed} found nothing to change`).not.toBeNull();
      const { kept: counted, full } = both(kept);
      expect(counted).toStrictEqual(full);
      // A local change counts only the groups it touched again; the others keep their figures.
      if (change.local) {
        expect([...kept.lastRecounted].sort()).toEqual([...new Set(touched)].sort());
        expect(full.groups.length).toBeGreaterThan(1);
      } else expect(kept.lastRecounted).toHaveLength(full.groups.length);
    }
  });

  it.each([11, 12, 13, 14])('after every step of a seeded walk of changes (seed %i)', (seed) => {
    const kept = start(seed);
    const rnd = mulberry32(seed);
    const names = Object.keys(CHANGES);
    // Drags come most often, as on the sheet.
    const weighted = [...names, ...names.slice(0, 5), ...names.slice(0, 5)];
    for (let step = 0; step < 60; step++) {
      const name = pick(rnd, weighted)!;
      CHANGES[name].apply(rnd);
      const { kept: counted, full } = both(kept);
      expect(counted, `step ${step}: ${name}`).toStrictEqual(full);
    }
  });

  it('a sheet without stock pieces gives the empty summary', () => {
    const kept = start(2);
    manager.Reset();
    const { kept: counted, full } = both(kept);
    expect(counted).toStrictEqual(full);
    expect(counted.groups).toEqual([]);
  });

  // The comparison above catches a change the kept summary does not see: here a part's object
  // is changed behind its stock piece's back (no revision), and the two no longer agree.
  it('would tell a change the kept summary missed', () => {
    const kept = start(4);
    const base = bases().find((b) => b.isOneDimensional)!;
    const part = base.PartsList[0];
    (part.PartsObject.size as { z: number }).z += 0.1;
    const { kept: counted, full } = both(kept);
    expect(counted).not.toStrictEqual(full);
    // Once the piece says it changed, the group is counted again.
    base.recalcRemain();
    expect(manager.SummarizeKept(kept)).toStrictEqual(manager.Summarize());
  });
});
