import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import {
  chromium,
  type Browser,
  type BrowserContext,
  type BrowserContextOptions,
  type Page,
} from 'playwright-core';
import { afterAll, beforeAll, beforeEach, inject } from 'vitest';
import {
  CHROMIUM_ARGS,
  CHROMIUM_PATH,
  SCREENSHOT_DIR,
  FRAME_INTERVAL_MS,
  capFrameRate,
  finishWebglWork,
  recordWebglContexts,
} from './browser';

export interface SharedPage {
  page: Page;
  context: BrowserContext;
  /** Console errors and uncaught exceptions seen since the current test began. */
  errors: string[];
}

/**
 * One page for all the tests of a file, opened before the first and closed after the last: each
 * page of software WebGL costs a loaded machine many seconds to bring up. The tests share its
 * state, so each leaves the page as it found it (dialogs closed). A failing test leaves a
 * screenshot under test-results/screenshots.
 */
export function withSharedPage(
  path: string,
  setUp: {
    init?: (ctx: BrowserContext) => Promise<void>;
    options?: BrowserContextOptions;
    ready?: (page: Page) => Promise<void>;
    /** Brings the page back to its starting state before each test, whatever the last one left. */
    reset?: (page: Page) => Promise<void>;
  } = {},
): SharedPage {
  let browser: Browser | undefined;
  const shared = { errors: [] as string[] } as SharedPage;

  beforeAll(async () => {
    browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS, headless: true });
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...setUp.options });
    context.setDefaultTimeout(90_000);
    await context.addInitScript(recordWebglContexts);
    await context.addInitScript(capFrameRate, FRAME_INTERVAL_MS);
    if (setUp.init) await setUp.init(context);
    const page = await context.newPage();
    page.on('console', (msg) => {
      if (msg.type() === 'error') shared.errors.push(msg.text());
    });
    page.on('pageerror', (err) => shared.errors.push(String(err)));
    Object.assign(shared, { page, context });
    await page.goto(inject('baseUrl') + path);
    await setUp.ready?.(page);
  });
  beforeEach(async ({ task, onTestFailed }) => {
    await setUp.reset?.(shared.page);
    shared.errors.length = 0;
    onTestFailed(async () => {
      mkdirSync(SCREENSHOT_DIR, { recursive: true });
      const name = task.name.replace(/[^A-Za-z0-9._-]+/g, '_').slice(0, 120);
      await shared.page.screenshot({ path: resolve(SCREENSHOT_DIR, `${name}.png`) }).catch(() => undefined);
    });
  });
  afterAll(async () => {
    if (shared.page && !shared.page.isClosed()) await finishWebglWork(shared.page).catch(() => undefined);
    await browser?.close();
  });
  return shared;
}
