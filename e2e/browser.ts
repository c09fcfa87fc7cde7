import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import {
  chromium,
  type Browser,
  type BrowserContext,
  type BrowserContextOptions,
  type Page,
} from 'playwright-core';
import { afterAll, afterEach, beforeAll, inject, onTestFailed } from 'vitest';
import { capFrameRate, FRAME_INTERVAL_MS } from './frameCap.mjs';

export { capFrameRate, FRAME_INTERVAL_MS };

// Chromium's headless shell, without the full browser's window and interface: the same engine
// took a third less CPU for the same files. CHROMIUM_PATH=/usr/bin/chromium runs the full browser.
export const CHROMIUM_PATH = process.env.CHROMIUM_PATH ?? '/usr/lib/chromium/chromium-headless-shell';
// WebGL on the CPU: Mesa's llvmpipe through ANGLE's GL backend compiles the view's shaders in
// half the time SwiftShader takes, and every test page compiles them anew. The page itself is
// still composited in software: compositing it through llvmpipe redrew the whole window each frame.
// E2E_GL=swiftshader goes back to Chromium's own software renderer.
const GL_ARGS =
  process.env.E2E_GL === 'swiftshader'
    ? ['--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader']
    : ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-gpu-compositing'];
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  ...GL_ARGS,
  // Software WebGL is bound by the pixels it fills: multisampling cost a third of every frame
  // on two cores, and nothing the tests check depends on smoothed edges.
  '--webgl-antialiasing-mode=none',
];
export const SCREENSHOT_DIR = resolve(import.meta.dirname, '..', 'test-results', 'screenshots');

/**
 * Runs before any page code: keeps a weak list of the page's WebGL contexts, so a test's end can
 * wait for the work it queued and a failure can say how many contexts the page made.
 */
export function recordWebglContexts(): void {
  const made: WeakRef<WebGLRenderingContext | WebGL2RenderingContext>[] = [];
  Object.defineProperty(window, '__webglContexts', { value: made });
  type GetContext = (this: unknown, type: string, ...rest: unknown[]) => unknown;
  for (const proto of [HTMLCanvasElement.prototype, OffscreenCanvas.prototype] as never as {
    getContext: GetContext;
  }[]) {
    const original = proto.getContext;
    proto.getContext = function (this: unknown, type: string, ...rest: unknown[]) {
      const context = original.call(this, type, ...rest) as unknown;
      if (
        (context instanceof WebGLRenderingContext || context instanceof WebGL2RenderingContext) &&
        !made.some((ref) => ref.deref() === context)
      )
        made.push(new WeakRef(context));
      return context;
    };
  }
}

/**
 * Waits until the GPU process has run every WebGL command the page queued. Closing a page does not
 * cancel that work: software WebGL keeps running it, and the next page of the same browser gets no
 * frame until it is done. Answers the seconds waited and the live context count.
 */
export async function finishWebglWork(
  page: Page,
  limitMs = 100_000,
): Promise<{ seconds: number; contexts: number }> {
  const started = Date.now();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(
      () =>
        reject(
          new Error(
            `the page's queued WebGL work did not finish within ${limitMs / 1000} s of the test's end`,
          ),
        ),
      limitMs,
    );
  });
  try {
    const contexts = await Promise.race([
      page.evaluate(() => {
        const refs =
          (window as never as { __webglContexts?: WeakRef<WebGLRenderingContext>[] }).__webglContexts ?? [];
        let live = 0;
        for (const ref of refs) {
          const gl = ref.deref();
          if (!gl || gl.isContextLost()) continue;
          live += 1;
          gl.finish();
        }
        return live;
      }),
      limit,
    ]);
    return { seconds: (Date.now() - started) / 1000, contexts };
  } finally {
    clearTimeout(timer);
  }
}

export interface PageSession {
  page: Page;
  /** Console errors and uncaught exceptions seen since the page was opened. */
  errors: string[];
}

/**
 * One browser per test file, one fresh context per page; a test's end waits for its pages' WebGL
 * work before closing them, and a failing test leaves a screenshot of every page it opened under
 * test-results/screenshots.
 */
export function useBrowser(): {
  open: (
    path?: string,
    init?: (ctx: BrowserContext) => Promise<void>,
    options?: BrowserContextOptions,
  ) => Promise<PageSession>;
} {
  let browser: Browser | undefined;
  let contexts: BrowserContext[] = [];
  let pages: Page[] = [];

  beforeAll(async () => {
    browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS, headless: true });
  });
  afterEach(async () => {
    try {
      for (const page of pages) {
        if (page.isClosed()) continue;
        const done = await finishWebglWork(page).catch((err: Error) => {
          // A page that crashed or navigated away has nothing left to wait for.
          if (/did not finish/.test(err.message)) throw err;
          return null;
        });
        if (done && done.contexts > 0 && done.seconds > 5)
          console.log(
            `waited ${done.seconds.toFixed(1)} s for the WebGL work of ${done.contexts} context(s) at ${page.url()}`,
          );
      }
    } finally {
      await Promise.all(contexts.map((c) => c.close().catch(() => undefined)));
      contexts = [];
      pages = [];
    }
  });
  afterAll(async () => {
    await browser?.close();
  });

  async function open(
    path = '/',
    init?: (ctx: BrowserContext) => Promise<void>,
    options: BrowserContextOptions = {},
  ): Promise<PageSession> {
    if (!browser) throw new Error('browser not started');
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...options });
    // Software WebGL on a busy two-core machine can take far longer than Playwright's 30 s default
    // to bring up the whole page; the tests' own limits still apply.
    context.setDefaultTimeout(90_000);
    contexts.push(context);
    await context.addInitScript(recordWebglContexts);
    await context.addInitScript(capFrameRate, FRAME_INTERVAL_MS);
    if (init) await init(context);
    const page = await context.newPage();
    pages.push(page);
    const errors: string[] = [];
    page.on('console', (msg) => {
      if (msg.type() === 'error') errors.push(msg.text());
    });
    page.on('pageerror', (err) => errors.push(String(err)));
    onTestFailed(async ({ task }) => {
      mkdirSync(SCREENSHOT_DIR, { recursive: true });
      const name = task.name.replace(/[^A-Za-z0-9._-]+/g, '_');
      await page
        .screenshot({ path: resolve(SCREENSHOT_DIR, `${name}-${contexts.length}.png`) })
        .catch(() => undefined);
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
