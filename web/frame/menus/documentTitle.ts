/** The title-bar name of a saved path: the file's base name without its last extension. */
export function documentTitleName(path: string | null, untitled: string): string {
  if (!path) return untitled;
  const base = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const dot = base.lastIndexOf('.');
  const name = dot > 0 ? base.slice(0, dot) : base;
  return name === '' ? untitled : name;
}

export function documentTitle(path: string | null, dirty: boolean, untitled: string): string {
  return documentTitleName(path, untitled) + (dirty ? ' *' : '');
}
