// The figures the cut list reports: stock counts, cuts, utilisation, prices and weights.
// Money fields named "Yen" hold amounts in the active region's currency, whatever their name.

export interface CutListSummaryGroup {
  standardId: string;
  name: string;
  sizeText: string;
  isOneDimensional: boolean;
  baseCount: number;
  partsCount: number;
  utilization: number;
  unitPriceYen: number | null;
  subtotalYen: number | null;
  weightKg: number | null;
}

export interface CutListSummary {
  groups: CutListSummaryGroup[];
  totalBaseCount: number;
  totalCutCount: number;
  autoCutCount: number;
  cutCountOverridden: boolean;
  materialPriceYen: number | null;
  cutUnitPriceYen: number | null;
  cutFeeYen: number | null;
  totalPriceYen: number | null;
  totalWeightKg: number | null;
}
