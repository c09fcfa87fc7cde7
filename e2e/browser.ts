import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, inject, onTestFailed } from 'vitest';

export const CHROMIUM_PATH = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--enable-unsafe-swiftshader',
  '--use-angle=swiftshader',
];
export const SCREENSHOT_DIR = resolve(import.meta.dirname, '..', 'test-results', 'screenshots');

export interface PageSession {
  page: Page;
  /** Console errors and uncaught exceptions seen since the page was opened. */
  errors: string[];
}

/**
 * One browser per test file, one fresh context per page; a failing test leaves a screenshot
 * of every page it opened under test-results/screenshots.
 */
export function useBrowser(): { open: (path?: string, init?: (ctx: BrowserContext) => Promise<void>) => Promise<PageSession> } {
  let browser: Browser | undefined;
  let contexts: BrowserContext[] = [];

  beforeAll(async () => {
    browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS, headless: true });
  });
  afterEach(async () => {
    await Promise.all(contexts.map((c) => c.close().catch(() => undefined)));
    contexts = [];
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(path = '/', init?: (ctx: BrowserContext) => Promise<void>): Promise<PageSession> {
    if (!browser) throw new Error('browser not started');
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    // Software WebGL on a busy two-core machine can take far longer than Playwright's 30 s default
    // to bring up the whole page; the tests' own limits still apply.
    context.setDefaultTimeout(90_000);
    contexts.push(context);
    if (init) await init(context);
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('console', (msg) => {
      if (msg.type() === 'error') errors.push(msg.text());
    });
    page.on('pageerror', (err) => errors.push(String(err)));
    onTestFailed(async ({ task }) => {
      mkdirSync(SCREENSHOT_DIR, { recursive: true });
      const name = task.name.replace(/[^A-Za-z0-9._-]+/g, '_');
      await page.screenshot({ path: resolve(SCREENSHOT_DIR, `${name}-${contexts.length}.png`) }).catch(() => undefined);
    });
    await page.goto(inject('baseUrl') + path);
    return { page, errors };
  }

  return { open };
}

export async function saveScreenshot(page: Page, name: string): Promise<string> {
  mkdirSync(SCREENSHOT_DIR, { recursive: true });
  const path = resolve(SCREENSHOT_DIR, `${name}.png`);
  await page.screenshot({ path });
  return path;
}
