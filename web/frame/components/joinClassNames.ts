/** Joins the non-empty class names with single blanks; empty, false, null and undefined are dropped. */
export function joinClassNames(...names: Array<string | false | null | undefined>): string {
  return names.filter((name): name is string => typeof name === 'string' && name.length > 0).join(' ');
}
