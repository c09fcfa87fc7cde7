// @vitest-environment happy-dom
import fc from 'fast-check';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard } from '../document/records';
import { useSettingsStore } from '../state/settingsStore';
import { CutListBase, CutListParts } from './CutListItems';
import { CutListManager, GetSortedModels } from './CutListManager';
import { sheetFitLocation } from './cutListMeasures';
import { useCutListSettingsStore } from './cutListSettingsStore';

const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
const KERF = 0.003;
const manager = CutListManager.getInstance();

beforeAll(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => manager.Reset());

/** First fit as written out plainly: each part to the first sheet with room, else a new sheet. */
function plainFirstFit(sizes: { width: number; length: number }[]) {
  const sheets: { x: number; z: number; width: number; length: number }[][] = [];
  for (const size of sizes) {
    let placed = false;
    for (const sheet of sheets) {
      const spot = sheetFitLocation(sheet, size, SHEET.x, SHEET.z, KERF);
      if (!spot) continue;
      sheet.push({ ...spot, ...size });
      placed = true;
      break;
    }
    if (!placed) sheets.push([{ x: 0, z: 0, ...size }]);
  }
  return sheets;
}

describe('first fit of sheet parts side by side', () => {
  it('places every part where the plain first fit does, whatever it skipped before', () => {
    const mm = fc.integer({ min: 40, max: 700 }).map((v) => v / 1000);
    fc.assert(
      fc.property(
        fc.array(fc.record({ width: mm, length: mm }), { minLength: 1, maxLength: 60 }),
        (sizes) => {
          useCutListSettingsStore.setState({ packingMode: 'adjacent', cutWidthMm: KERF * 1000 });
          const objects = sizes.map((s, i) =>
            modelFromPlain(
              createBoard({
                id: `p${i}`,
                name: 'ply',
                size: { x: s.width, y: SHEET.y, z: s.length },
                legacyStandardSize: SHEET,
              }),
            )!,
          );
          manager.CreateItemList(objects);
          const order = GetSortedModels(objects).map((o) => ({ width: o.size.x, length: o.size.z }));
          const got = manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase).map((b) =>
            b.PartsList.map((p) => ({
              x: p.RelativeLocation.x,
              z: p.RelativeLocation.y,
              width: p.Width,
              length: p.Length,
            })),
          );
          expect(got).toEqual(plainFirstFit(order));
        },
      ),
      { numRuns: 40 },
    );
  });
});

describe('a sheet offered parts in any order', () => {
  it('accepts and places each exactly as the plain fit does', () => {
    const mm = fc.integer({ min: 40, max: 900 }).map((v) => v / 1000);
    fc.assert(
      fc.property(
        fc.array(fc.record({ width: mm, length: mm }), { minLength: 2, maxLength: 50 }),
        (sizes) => {
          const board = (s: { width: number; length: number }) =>
            modelFromPlain(
              createBoard({
                name: 'ply',
                size: { x: s.width, y: SHEET.y, z: s.length },
                legacyStandardSize: SHEET,
              }),
            )!;
          const sheet = new CutListBase(board(sizes[0]), KERF);
          const plain: { x: number; z: number; width: number; length: number }[] = [];
          for (const size of sizes) {
            const part = new CutListParts(board(size));
            const spot =
              plain.length === 0 ? { x: 0, z: 0 } : sheetFitLocation(plain, size, SHEET.x, SHEET.z, KERF);
            expect(sheet.AddCutListPart(part, true)).toBe(spot !== null);
            if (!spot) {
              part.Dispose();
              continue;
            }
            plain.push({ ...spot, ...size });
            expect([part.RelativeLocation.x, part.RelativeLocation.y]).toEqual([spot.x, spot.z]);
          }
          sheet.Dispose();
        },
      ),
      { numRuns: 60 },
    );
  });
});
