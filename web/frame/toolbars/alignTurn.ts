/** How the alignment icons turn so that they point along their axis as seen on screen. */
export function alignIconTurns(azimuthRad: number, polarRad: number): { fb: number; lr: number } {
  const azimuth = (azimuthRad * 180) / Math.PI;
  const above = polarRad < Math.PI / 2;
  return { fb: azimuth, lr: above ? azimuth - 90 : azimuth + 90 };
}

/** The custom length after a selection change: midway between the longest and the shortest. */
export function midpointLength(candidates: readonly number[]): number | null {
  if (candidates.length === 0) return null;
  return (Math.max(...candidates) + Math.min(...candidates)) / 2;
}

export type LengthChoice = 'max' | 'min' | 'custom';

export function shownLength(choice: LengthChoice, candidates: readonly number[], custom: number): number {
  if (choice === 'max' && candidates.length > 0) return Math.max(...candidates);
  if (choice === 'min' && candidates.length > 0) return Math.min(...candidates);
  return custom;
}
