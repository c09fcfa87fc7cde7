/** What `fitTextWithEllipsis` needs of a 2D canvas context. */
export interface TextMeasurer {
  measureText(text: string): { width: number };
}

const ELLIPSIS = '…';

/** The text as it is when it fits, else cut at the end and closed with an ellipsis. */
export function fitTextWithEllipsis(ctx: TextMeasurer, text: string, widthPx: number): string {
  if (ctx.measureText(text).width <= widthPx) return text;
  // Whole code points, so a cut never splits a surrogate pair.
  const chars = Array.from(text);
  let lo = 0;
  let hi = chars.length - 1;
  // The longest prefix that fits with the ellipsis; prefixes only grow wider, so halve the range.
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (ctx.measureText(chars.slice(0, mid).join('') + ELLIPSIS).width <= widthPx) lo = mid;
    else hi = mid - 1;
  }
  if (lo === 0) return ctx.measureText(ELLIPSIS).width <= widthPx ? ELLIPSIS : '';
  return chars.slice(0, lo).join('') + ELLIPSIS;
}
