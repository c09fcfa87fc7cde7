// Renders of the scene tree's rows and toolbar and of the property panel, counted in every build (React's
// profiler reports nothing in a production build) so a bench can show what a write renders.
const counts = { treeRows: 0, treeToolbar: 0, propertyPanel: 0 };

export type CountedPart = keyof typeof counts;

export function noteRender(part: CountedPart): void {
  counts[part] += 1;
}

export function renderCount(part: CountedPart): number {
  return counts[part];
}
