// The previous cut-list layout of a previous-generation design: stock pieces grouped under
// separators, their custom lengths and the parts placed on them.
import type { LegacyBaseOverride } from '../../cutlist/summary';
import type { Vec3 } from '../../document/recordTypes';
import { Fields, child, children, num, point } from './legacyValues';

export interface LegacyBaseOverrideEntry extends LegacyBaseOverride {
  modelType: string;
}

export interface LegacyPartsPlacement {
  partsName: string;
  standardSizeM: Vec3;
  baseId: number;
  partsId: string;
  x: number;
  z: number;
  reverseTB?: true;
  reverseLR?: true;
}

export interface LegacyCutList {
  baseOverrides: LegacyBaseOverrideEntry[];
  placements: LegacyPartsPlacement[];
}

const LENGTH_TOLERANCE = 5e-4;

interface Group {
  partsName: string;
  standardSizeM: Vec3;
  modelType: string;
}

function readPlacements(base: Element, group: Group, baseId: number): LegacyPartsPlacement[] {
  const parts = child(base, 'Parts');
  if (!parts) return [];
  const out: LegacyPartsPlacement[] = [];
  for (const el of children(parts, 'CutParts')) {
    const f = new Fields(el);
    const cutId = f.trimmed('CutID');
    const location = (f.text('Location') ?? '').split(',').map(num);
    if (!cutId || location.length !== 2 || !location.every(Number.isFinite)) continue;
    const placement: LegacyPartsPlacement = {
      partsName: group.partsName,
      standardSizeM: { ...group.standardSizeM },
      baseId,
      partsId: `legacy-${cutId}`,
      x: location[0],
      z: location[1],
    };
    if (f.trimmed('ArrangeTB') === 'partsArrangeBottom') placement.reverseTB = true;
    if (f.trimmed('ArrangeLR') === 'partsArrangeRight') placement.reverseLR = true;
    out.push(placement);
  }
  return out;
}

export function readLegacyCutList(root: Element): LegacyCutList {
  const out: LegacyCutList = { baseOverrides: [], placements: [] };
  const list = child(root, 'CutList');
  if (!list) return out;
  let group: Group | null = null;
  let counter = 0;
  for (let el = list.firstElementChild; el; el = el.nextElementSibling) {
    if (el.tagName === 'CutListPartsSeparator') {
      const f = new Fields(el);
      const size = point(f.text('Size'));
      const title = f.trimmed('Title');
      group = size && title ? { partsName: title, standardSizeM: size, modelType: f.trimmed('ModleType') } : null;
      counter = 0;
      continue;
    }
    if (el.tagName !== 'CutListPartsBase' || !group) continue;
    const size = point(new Fields(el).text('Size'));
    if (size && size.z > 0 && Math.abs(size.z - group.standardSizeM.z) >= LENGTH_TOLERANCE)
      out.baseOverrides.push({
        partsName: group.partsName,
        standardSizeM: { ...group.standardSizeM },
        modelType: group.modelType,
        baseId: counter,
        customLengthMm: Math.round(size.z * 1000),
      });
    out.placements.push(...readPlacements(el, group, counter));
    counter += 1;
  }
  return out;
}
