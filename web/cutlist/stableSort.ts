/**
 * Stable merge sort. The cut-list comparators use tolerances, so they are not strict total
 * orders; an engine's own sort may then order ties differently from another engine's. This one
 * gives the same order everywhere and keeps equal keys in their input order.
 */
export function stableSort<T>(items: readonly T[], compare: (a: T, b: T) => number): T[] {
  let source = items.slice();
  if (source.length < 2) return source;
  let target = new Array<T>(source.length);
  for (let width = 1; width < source.length; width *= 2) {
    for (let start = 0; start < source.length; start += 2 * width) {
      const middle = Math.min(start + width, source.length);
      const end = Math.min(start + 2 * width, source.length);
      let left = start;
      let right = middle;
      let out = start;
      while (left < middle && right < end) {
        // Take from the right only when it is strictly smaller: ties keep the left (earlier) item.
        target[out++] = compare(source[right], source[left]) < 0 ? source[right++] : source[left++];
      }
      while (left < middle) target[out++] = source[left++];
      while (right < end) target[out++] = source[right++];
    }
    [source, target] = [target, source];
  }
  return source;
}
