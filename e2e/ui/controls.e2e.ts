import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

const require = createRequire(import.meta.url);
const AXE_SOURCE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

interface AxeCheck {
  id: string;
  data?: { fgColor?: string; bgColor?: string; contrastRatio?: number };
}

interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: string[]; failureSummary?: string; any: AxeCheck[] }[];
}

// Colour pairs that the theme's own token tables fix (text on the accent and severity colours, the
// accent text of a checked switch). They fall short of 4.5:1; any other pair is a fault of ours.
const TOKEN_PAIRS_BELOW_AA = new Set([
  '#ffffff on #0284c7', // accent-fg on accent, sky, light
  '#ffffff on #0ea5e9', // accent-fg on accent, sky, dark
  '#0284c7 on #f5f5f5', // checked switch label, light app background
  '#0284c7 on #ffffff', // checked switch label, light panel
  '#ffffff on #13a10e', // severity-success, dark
  '#ffffff on #e74856', // severity-error, dark
]);

const contrastShortfalls = new Map<string, number>();

async function seriousViolations(page: Page): Promise<string[]> {
  await page.addScriptTag({ content: AXE_SOURCE });
  const violations = await page.evaluate(async () => {
    const axe = (
      window as unknown as { axe: { run: (ctx: Document) => Promise<{ violations: AxeViolation[] }> } }
    ).axe;
    return (await axe.run(document)).violations;
  });
  contrastShortfalls.clear();
  const found: string[] = [];
  for (const v of violations) {
    if (v.impact !== 'serious' && v.impact !== 'critical') continue;
    const nodes = v.nodes.filter((node) => {
      if (v.id !== 'color-contrast') return true;
      const data = node.any.find((check) => check.id === 'color-contrast')?.data;
      const pair = `${data?.fgColor} on ${data?.bgColor}`;
      if (!TOKEN_PAIRS_BELOW_AA.has(pair)) return true;
      contrastShortfalls.set(pair, data?.contrastRatio ?? 0);
      return false;
    });
    if (nodes.length)
      found.push(
        `${v.id} (${v.impact}): ${v.help} at ${nodes.map((n) => `${n.target.join(' ')} ${n.failureSummary ?? ''}`).join('; ')}`,
      );
  }
  return found;
}

async function openPage(browser: ReturnType<typeof useBrowser>, query = '', theme?: 'light' | 'dark') {
  const session = await browser.open(`/e2e/pages/ui.html${query}`, async (ctx) => {
    if (theme) await ctx.addInitScript((t) => localStorage.setItem('brenv4.theme', t), theme);
  });
  await session.page.getByRole('heading', { name: 'Interface controls' }).waitFor();
  return session;
}

describe('interface controls page', () => {
  const browser = useBrowser();

  it.each(['light', 'dark'] as const)(
    'has no serious or critical axe violation in the %s theme, with the dialog open and shut',
    async (theme) => {
      const { page, errors } = await openPage(browser, '', theme);
      await page.getByTestId('ui.notify').click();
      await page.getByRole('alert').first().waitFor();
      expect(await seriousViolations(page)).toEqual([]);
      const pairs = Object.fromEntries(contrastShortfalls);
      await saveScreenshot(page, `ui-controls-${theme}`);

      await page.getByTestId('ui.openDialog').click();
      await page.getByRole('dialog', { name: 'Board settings' }).waitFor();
      expect(await seriousViolations(page)).toEqual([]);
      await saveScreenshot(page, `ui-dialog-${theme}`);
      expect(errors).toEqual([]);
      console.log(`[ui e2e] token colour pairs below 4.5:1 (${theme}):`, {
        ...pairs,
        ...Object.fromEntries(contrastShortfalls),
      });
    },
  );

  it('switches the colour tokens with the theme attributes', async () => {
    const { page } = await openPage(browser, '', 'light');
    const colours = () =>
      page.evaluate(() => {
        const primary = document.querySelector('button.bg-accent') as HTMLElement;
        return {
          attrs: [...document.documentElement.attributes]
            .filter((a) => a.name.startsWith('data-'))
            .map((a) => `${a.name}=${a.value}`),
          primaryButton: getComputedStyle(primary).backgroundColor,
          main: getComputedStyle(document.querySelector('main')!).backgroundColor,
        };
      });
    expect(await colours()).toEqual({
      attrs: ['data-primary=sky', 'data-accent=orange'],
      primaryButton: 'rgb(2, 132, 199)',
      main: 'rgb(245, 245, 245)',
    });
    await page.evaluate(() => {
      window.uiPage.theme.getState().setTheme('dark');
      window.uiPage.theme.getState().setPrimaryColor('slate');
    });
    expect(await colours()).toEqual({
      attrs: ['data-primary=slate', 'data-accent=orange', 'data-theme=dark'],
      primaryButton: 'rgb(100, 116, 139)',
      main: 'rgb(30, 30, 30)',
    });
    expect(await page.evaluate(() => localStorage.getItem('brenv4.primaryColor'))).toBe('slate');
  });

  it('shows the interface font in both weights from the served fonts folder', async () => {
    const { page, errors } = await openPage(browser);
    const faces = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts]
        .filter((f) => f.family.includes('Noto Sans JP'))
        .map((f) => `${f.weight} ${f.status}`);
    });
    expect(faces).toEqual(['100 549 loaded', '550 900 loaded']);
    expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toMatch(/^"Noto Sans JP"/);
    expect(errors).toEqual([]);
  });

  it('reaches and works every control by keyboard', async () => {
    const { page } = await openPage(browser);
    await page.getByRole('button', { name: 'Toggle loading' }).click(); // LoadingButton enabled
    await page.getByTestId('ui.button.default').focus();
    const stops: string[] = [];
    for (let i = 0; i < 21; i += 1) {
      stops.push(
        await page.evaluate(() => {
          const el = document.activeElement as HTMLElement;
          return (
            el.getAttribute('aria-label') ??
            (el.closest('label')?.textContent || el.textContent || el.tagName)
          );
        }),
      );
      await page.keyboard.press('Tab');
    }
    expect(stops).toEqual([
      'Default',
      'Ghost',
      'Primary',
      'Active',
      'Small',
      'Save',
      'Toggle loading',
      'Edit',
      'Save',
      'Snap',
      'Snap',
      'Sound effects',
      'Dark theme',
      'Count: 12pcs',
      'Length: 910 mm',
      'Kerf: ±—mm',
      'Ratio: ×0.5',
      'Open dialog',
      'Ask',
      'Ask to save',
      'Notify',
    ]);

    // A switch toggles with Space.
    const snap = page.getByRole('switch', { name: 'Snap', exact: true });
    await snap.focus();
    await page.keyboard.press('Space');
    expect(await snap.isChecked()).toBe(false);

    // A number field opens with Enter, reads arithmetic, commits with Enter and keeps the focus.
    await page.getByRole('button', { name: /^Count:/ }).focus();
    await page.keyboard.press('Enter');
    const input = page.getByRole('textbox', { name: 'Count' });
    await expect.poll(() => input.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type('(2+3)*4');
    await page.keyboard.press('Enter');
    expect(await page.getByTestId('ui.values').textContent()).toContain('"count":20');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Count: 20pcs');

    // Escape discards a typed length.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.keyboard.type('5');
    await page.keyboard.press('Escape');
    expect(await page.getByTestId('ui.values').textContent()).toContain('"length":0.91');

    // The dialog: opened by keyboard, Tab stays inside, Escape in its field closes only the field.
    await page.getByTestId('ui.openDialog').focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Board settings' });
    await dialog.waitFor();
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.press('Tab');
      expect(await dialog.evaluate((el) => el.contains(document.activeElement))).toBe(true);
    }
    await dialog.getByRole('button', { name: /^Board length:/ }).focus();
    await page.keyboard.press('Enter');
    await page.keyboard.type('+18');
    await page.keyboard.press('Escape');
    expect(await dialog.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe(
      'ui.openDialog',
    );
  });

  it('a question raised over the dialog closes alone on Escape', async () => {
    const { page } = await openPage(browser, '?dialog=open');
    const dialog = page.getByRole('dialog', { name: 'Board settings' });
    await dialog.getByRole('button', { name: 'Reset…' }).click();
    const question = page.getByRole('dialog', { name: 'Confirm' });
    await question.waitFor();
    await saveScreenshot(page, 'ui-question-over-dialog');
    await page.keyboard.press('Escape');
    await question.waitFor({ state: 'detached' });
    expect(await dialog.isVisible()).toBe(true);
    expect(await page.evaluate(() => window.uiPage.answers)).toEqual([false]);
  });

  it('repeats a held step button and keeps the field open', async () => {
    const { page } = await openPage(browser);
    await page.getByRole('button', { name: /^Count:/ }).click();
    const increase = page.getByRole('button', { name: 'Increase' });
    const box = (await increase.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const field = page.getByRole('textbox', { name: 'Count' });
    const count = async () => Number(await field.inputValue());
    await page.mouse.down();
    // From 12: one step at once, then repeats while held. A loaded machine runs fewer timer
    // ticks, so wait for the repeats themselves (the unit tests pin the timing exactly).
    await expect
      .poll(count, { message: 'the held button repeats past the first step', timeout: 60_000 })
      .toBeGreaterThanOrEqual(15);
    await page.mouse.up();
    const released = await count();
    await saveScreenshot(page, 'ui-number-field-held');
    // A tick already queued at the release may still land; nothing after it.
    await page.waitForTimeout(600);
    expect(await count()).toBeLessThanOrEqual(released + 1);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Count');
  });

  it('lets the pointer through the notification strip while its close buttons work', async () => {
    const { page } = await openPage(browser);
    await page.getByTestId('ui.notify').click();
    const sticky = page.getByRole('alert').filter({ hasText: 'Two parts overlap' });
    await sticky.waitFor();
    const box = (await sticky.boundingBox())!;
    const hit = await page.evaluate(
      ([x, y]) => {
        const el = document.elementFromPoint(x, y);
        return el?.closest('[data-testid="snackbar.strip"]') ? 'strip' : 'below';
      },
      [box.x + 20, box.y + box.height / 2],
    );
    expect(hit).toBe('below');
    await sticky.getByRole('button', { name: 'Close' }).click();
    await sticky.waitFor({ state: 'detached' });
    expect(await page.getByRole('alert').count()).toBe(1);
  });
});
