// Which entries of a store's new list are not in its previous list, without a lookup of every
// entry: a write replaces, adds or removes a few objects and leaves the list's start and end as
// they were, so only the stretch between them is looked up.

/**
 * The entries of `next` that `previous` does not hold, in `next`'s order. An entry listed twice
 * in `next` may be given though `previous` holds it; callers redo idempotent work for it.
 */
export function entriesAddedSince<T>(next: readonly T[], previous: readonly T[]): T[] {
  const shorter = Math.min(next.length, previous.length);
  let start = 0;
  while (start < shorter && next[start] === previous[start]) start++;
  let end = next.length;
  let previousEnd = previous.length;
  while (end > start && previousEnd > start && next[end - 1] === previous[previousEnd - 1]) {
    end--;
    previousEnd--;
  }
  if (end === start) return [];
  if (previousEnd === start) return next.slice(start, end);
  const before = new Set(previous.slice(start, previousEnd));
  const added: T[] = [];
  for (let i = start; i < end; i++) if (!before.has(next[i])) added.push(next[i]);
  return added;
}
