export interface MeasuredSection {
  key: string;
  priority: number;
  /** The section's width with the rule that follows it. */
  width: number;
}

/**
 * Which sections go into the overflow menu: none when all fit beside the tail; otherwise the
 * lowest priorities first until the rest fit beside the tail and the overflow button.
 */
export function sectionsToHide(
  sections: readonly MeasuredSection[],
  toolbarWidth: number,
  tailWidth: number,
  overflowButtonWidth: number,
): Set<string> {
  const hidden = new Set<string>();
  let total = sections.reduce((sum, s) => sum + s.width, 0);
  if (total <= toolbarWidth - tailWidth) return hidden;
  const room = toolbarWidth - tailWidth - overflowButtonWidth;
  const byPriority = [...sections].sort((a, b) => a.priority - b.priority);
  for (const section of byPriority) {
    if (total <= room) break;
    hidden.add(section.key);
    total -= section.width;
  }
  return hidden;
}

export function sameKeys(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  if (a.size !== b.size) return false;
  for (const key of a) if (!b.has(key)) return false;
  return true;
}
