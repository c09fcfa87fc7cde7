import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

const require = createRequire(import.meta.url);
const AXE_SOURCE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: string[]; failureSummary?: string; any: { id: string; data?: { fgColor?: string; bgColor?: string } }[] }[];
}

// Pairs the theme's own token tables fix (text on the accent and severity colours); they fall short
// of 4.5:1 by design, any other pair is a fault of the page.
export const TOKEN_PAIRS_BELOW_AA: ReadonlySet<string> = new Set([
  '#ffffff on #0284c7',
  '#ffffff on #0ea5e9',
  '#0284c7 on #f5f5f5',
  '#0284c7 on #ffffff',
  '#ffffff on #13a10e',
  '#ffffff on #e74856',
  '#fff7ed on #ea580c',
  '#fff7ed on #f97316',
]);

/** The serious and critical axe findings of the page as it stands, one line each. */
export async function seriousAxeViolations(page: Page, within?: string, exclude: string[] = []): Promise<string[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: AXE_SOURCE });
  const violations = await page.evaluate(
    async ([selector, skipped]) => {
      const axe = (window as unknown as { axe: { run: (ctx: unknown) => Promise<{ violations: AxeViolation[] }> } })
        .axe;
      // A fade still running (a tooltip's, a dialog's) blends its colours with what lies under it, and a
      // loaded machine may be caught halfway: let every animation that ends, end.
      const ending = document
        .getAnimations()
        .filter((a) => a.playState === 'running' && Number.isFinite(Number(a.effect?.getComputedTiming().endTime)))
        .map((a) => a.finished.catch(() => undefined));
      await Promise.race([Promise.all(ending), new Promise((done) => setTimeout(done, 10_000))]);
      const context =
        selector || skipped.length ? { include: [selector ?? 'html'], exclude: skipped.map((s) => [s]) } : document;
      const found = (await axe.run(context)).violations;
      // A colour field shows the user's colour with black or white text by a fixed rule: not a page fault.
      for (const v of found)
        if (v.id === 'color-contrast')
          v.nodes = v.nodes.filter((n) => !document.querySelector(n.target.join(' '))?.closest('[data-user-color]'));
      return found;
    },
    [within ?? null, exclude] as const,
  );
  const found: string[] = [];
  for (const v of violations) {
    if (v.impact !== 'serious' && v.impact !== 'critical') continue;
    if (v.nodes.length === 0) continue;
    const nodes = v.nodes.filter((node) => {
      if (v.id !== 'color-contrast') return true;
      const data = node.any.find((check) => check.id === 'color-contrast')?.data;
      return !TOKEN_PAIRS_BELOW_AA.has(`${data?.fgColor} on ${data?.bgColor}`);
    });
    if (nodes.length)
      found.push(`${v.id} (${v.impact}): ${v.help} at ${nodes.map((n) => `${n.target.join(' ')} ${n.failureSummary ?? ''}`).join('; ')}`);
  }
  return found;
}
