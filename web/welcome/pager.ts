export const PAGE_SIZE = 30;

export interface PageView<T> {
  /** The page shown, limited to the valid range. */
  page: number;
  pageCount: number;
  items: T[];
  /** 1-based numbers of the first and last item shown, as the pager reads them. */
  from: number;
  to: number;
  total: number;
}

export const pageCountOf = (total: number, size = PAGE_SIZE): number => Math.max(1, Math.ceil(total / size));

export function clampPage(page: number, total: number, size = PAGE_SIZE): number {
  if (!Number.isFinite(page)) return 0;
  return Math.min(Math.max(0, Math.trunc(page)), pageCountOf(total, size) - 1);
}

export function pageOf<T>(all: readonly T[], page: number, size = PAGE_SIZE): PageView<T> {
  const shown = clampPage(page, all.length, size);
  const start = shown * size;
  return {
    page: shown,
    pageCount: pageCountOf(all.length, size),
    items: all.slice(start, start + size),
    from: all.length === 0 ? 0 : start + 1,
    to: Math.min(start + size, all.length),
    total: all.length,
  };
}
