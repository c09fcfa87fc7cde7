import type { Page } from 'playwright-core';

/** Calls one function of the cut-list test page's `cutLab` inside the page. */
export async function lab<T>(page: Page, name: string, ...args: unknown[]): Promise<T> {
  return page.evaluate(
    ([n, a]) => {
      const l = (window as unknown as { cutLab: Record<string, (...x: unknown[]) => unknown> }).cutLab;
      return l[n as string](...(a as unknown[]));
    },
    [name, args] as const,
  ) as Promise<T>;
}
