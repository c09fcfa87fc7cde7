// The welcome screen in Chromium, its feeds answered by a local HTTPS stub standing in for the
// maker's servers and the video service; any other host the page reaches fails the test.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, inject, it } from 'vitest';
import { CHROMIUM_ARGS, CHROMIUM_PATH, saveScreenshot } from '../browser';
import { seriousAxeViolations } from '../axe';
import { feedHandler, type FeedOptions } from './feeds';
import { HOSTS, startFeedStub } from './feedStub';

type Stub = Awaited<ReturnType<typeof startFeedStub>>;

let options: FeedOptions = {};
let stub: Stub;
let browser: Browser;
let contexts: BrowserContext[] = [];
let strays: string[] = [];
const ALLOWED_HOSTS = new Set(['127.0.0.1', ...HOSTS]);

beforeAll(async () => {
  stub = await startFeedStub((path, url) => feedHandler(options)(path, url));
  browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: [...CHROMIUM_ARGS, ...stub.chromiumArgs], headless: true });
});
afterEach(async () => {
  await Promise.all(contexts.map((c) => c.close()));
  contexts = [];
  options = {};
  expect(strays, 'the page reached only the stubbed hosts').toEqual([]);
  strays = [];
});
afterAll(async () => {
  await browser?.close();
  await stub?.close();
});

interface Opened {
  page: Page;
  errors: string[];
  opened: () => Promise<string[]>;
}

async function openPage(settings: Record<string, string> = {}, timezoneId?: string): Promise<Opened> {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, timezoneId });
  context.setDefaultTimeout(90_000);
  contexts.push(context);
  await context.addInitScript(
    (entries: Record<string, string>) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    },
    { 'brenv4.lang': 'en', 'brenv4.theme': 'light', 'brenv4.graphicsQuality': 'manual', ...settings },
  );
  // The system browser stands outside the page: addresses handed to it are recorded, not visited.
  await context.addInitScript(() => {
    const opened: string[] = [];
    Object.defineProperty(window, '__opened', { value: opened });
    window.open = ((url?: string | URL) => {
      opened.push(String(url));
      return null;
    }) as typeof window.open;
  });
  context.on('request', (request) => {
    const { protocol, hostname } = new URL(request.url());
    if (protocol === 'data:' || protocol === 'blob:') return;
    if (!ALLOWED_HOSTS.has(hostname)) strays.push(request.url());
  });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  page.on('console', (msg) => {
    if (msg.type() === 'error') errors.push(msg.text());
  });
  page.on('dialog', (dialog) => {
    errors.push(`a ${dialog.type()} dialog opened: ${dialog.message()}`);
    void dialog.dismiss();
  });
  await page.goto(`${inject('baseUrl')}/e2e/pages/welcome.html`);
  return { page, errors, opened: () => page.evaluate(() => [...(window as never as { __opened: string[] }).__opened]) };
}

const dialog = (page: Page) => page.getByTestId('welcome.dialog');
const isOpen = (page: Page) => dialog(page).count();
const requestsTo = (path: string) => stub.requests.filter((r) => `${r.host}${r.path}`.startsWith(path)).length;

async function waitOpen(page: Page, open: boolean, what: string) {
  await expect.poll(() => isOpen(page), { message: what, timeout: 60_000 }).toBe(open ? 1 : 0);
}

describe('welcome screen', () => {
  it('opens at start until unticked, closes by Escape, backdrop and ×, and keeps its tabs', async () => {
    const { page, errors } = await openPage();
    await waitOpen(page, true, 'the welcome screen at start');
    await expect.poll(() => page.getByTestId('welcome.news.card').count(), { message: 'the English news' }).toBe(3);
    await expect.poll(() => page.getByTestId('welcome.subtitle').innerText()).toMatch(/\S+ \S+.* What would you like to make today\?$/);
    expect(await page.getByTestId('welcome.version').innerText()).toBe('Version 0.1.0');
    await saveScreenshot(page, 'welcome-start-light');

    await page.getByTestId('welcome.left.tab.samples').click();
    await page.getByTestId('welcome.right.tab.howTo').click();
    await page.keyboard.press('Escape');
    await waitOpen(page, false, 'Escape closes it');
    await page.click('[role=menubar] [data-menu-button="File"]');
    await page.locator('[role=menu] [role^=menuitem]').filter({ hasText: /^Home/ }).first().click();
    await waitOpen(page, true, 'File > Home opens it again');
    expect(await page.getByTestId('welcome.left.tab.samples').getAttribute('aria-selected')).toBe('true');
    expect(await page.getByTestId('welcome.right.tab.howTo').getAttribute('aria-selected')).toBe('true');

    await page.mouse.click(5, 450);
    await waitOpen(page, false, 'a click on the backdrop closes it');
    await page.evaluate(() => window.welcomeTest.openWelcome());
    await page.getByTestId('welcome.close').click();
    await waitOpen(page, false, 'the × closes it');

    await page.evaluate(() => window.welcomeTest.openWelcome());
    await page.getByTestId('welcome.showOnStartup').uncheck();
    expect(await page.evaluate(() => localStorage.getItem('brenv4.welcomeShowOnStartup'))).toBe('false');
    await page.reload();
    await page.getByTestId('app').waitFor();
    await page.waitForFunction(() => 'welcomeTest' in window);
    expect(await isOpen(page)).toBe(0);
    expect(errors).toEqual([]);
  });

  it('gives Escape to a question raised from a panel, shown above it', async () => {
    const recent = [{ path: '/home/me/Documents/brenvo-v4/bench.brenv4', name: 'bench.brenv4', openedAt: 1760000000000 }];
    const { page, errors } = await openPage({ 'brenv4.recentFiles': JSON.stringify(recent) });
    await waitOpen(page, true, 'the welcome screen at start');
    await page.getByRole('button', { name: 'Remove from list' }).click();
    const question = page.getByRole('dialog', { name: 'Remove from list' });
    await question.waitFor();
    // The question is on top where the pointer is.
    const box = (await page.getByTestId('confirm.ok').boundingBox())!;
    expect(
      await page.evaluate(([x, y]) => !!document.elementFromPoint(x, y)?.closest('[data-testid="confirm.ok"]'), [box.x + 5, box.y + 5]),
    ).toBe(true);
    await saveScreenshot(page, 'welcome-question-over');
    await page.keyboard.press('Escape');
    await expect.poll(() => question.count(), { message: 'Escape answers the question' }).toBe(0);
    expect(await isOpen(page)).toBe(1);
    expect(await page.getByText('bench.brenv4').count()).toBe(1);
    await page.keyboard.press('Escape');
    await waitOpen(page, false, 'the next Escape closes the screen');
    expect(errors).toEqual([]);
  });

  it('pages 31 samples and lists community designs newest first with download badges', async () => {
    const { page, errors, opened } = await openPage();
    await waitOpen(page, true, 'the welcome screen at start');
    await page.getByTestId('welcome.left.tab.samples').click();
    const chips = page.getByTestId('welcome.samples.chip');
    await expect.poll(() => chips.allInnerTexts(), { message: 'the chips, by order' }).toEqual(['All', '椅子', 'Shelves']);
    await chips.filter({ hasText: 'Shelves' }).click();
    const tiles = page.getByTestId('welcome.samples.tile');
    await expect.poll(() => tiles.count()).toBe(30);
    expect(await page.getByTestId('welcome.samples.pageText').innerText()).toBe('1–30 of 31');
    await page.getByRole('button', { name: '▶' }).click();
    await expect.poll(() => tiles.count()).toBe(1);
    expect(await tiles.first().getAttribute('data-id')).toBe('shelf-31');
    expect(await page.getByTestId('welcome.samples.pageText').innerText()).toBe('31–31 of 31');
    expect(await page.getByRole('button', { name: '▶' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: '◀' }).click();
    await tiles.first().click();
    await page.getByTestId('welcome.samples.webPage').click();
    await expect.poll(opened).toEqual(['https://brenvo.app/samples/shelf-1']);
    expect(await tiles.nth(1).locator('img').count()).toBe(0);
    await saveScreenshot(page, 'welcome-samples');
    // No host here: the design cannot be kept, and the user is told so.
    await page.getByTestId('welcome.samples.open').click();
    await expect.poll(() => page.getByText(/^Failed to open sample project: /).count()).toBe(1);

    await page.getByTestId('welcome.left.tab.userPosts').click();
    const posts = page.getByTestId('welcome.community.tile');
    await expect.poll(() => posts.evaluateAll((n) => n.map((e) => e.getAttribute('data-id')))).toEqual(['p-new', 'p-mid', 'p-old']);
    await expect.poll(() => page.getByTestId('welcome.community.badge').allInnerTexts()).toEqual(['DL 1,234', 'DL 7']);
    expect(stub.requests.some((r) => r.path === '/api/community-posts/download-counts?ids=p-old,count-new,p-mid')).toBe(true);
    await page.getByTestId('welcome.community.site').click();
    await posts.nth(1).click();
    await page.getByTestId('welcome.community.site').click();
    await posts.first().click();
    await page.getByTestId('welcome.community.site').click();
    await expect.poll(opened).toEqual([
      'https://brenvo.app/samples/shelf-1',
      'https://brenvo.app/community',
      'https://brenvo.app/community',
      'https://brenvo.app/community/p-new',
    ]);
    await saveScreenshot(page, 'welcome-community');
    expect(errors).toEqual([]);
  });
});

describe('news and how-to videos', () => {
  it('filters the news by language without a new request and opens items without a body', async () => {
    const { page, errors, opened } = await openPage();
    await waitOpen(page, true, 'the welcome screen at start');
    const cards = page.getByTestId('welcome.news.card');
    await expect.poll(() => cards.evaluateAll((n) => n.map((e) => e.getAttribute('data-id')))).toEqual(['en-release', 'en-blog', 'en-event']);
    const fetched = requestsTo('assets.brenvo.app/data/news.json');
    expect(await cards.nth(2).getByTestId('welcome.news.badge').count()).toBe(0);
    expect(await cards.first().getByTestId('welcome.news.badge').innerText()).toBe('Release');
    expect(await cards.nth(2).innerText()).toContain('2025-13-45');

    await cards.nth(1).getByTestId('welcome.news.toggle').click();
    await cards.nth(2).getByTestId('welcome.news.toggle').click();
    await expect.poll(opened).toEqual(['https://brenvo.app/blog/a', 'https://brenvo.app/news/en-event']);

    await page.evaluate(() => window.welcomeTest.setLanguage('ja'));
    await expect.poll(() => cards.evaluateAll((n) => n.map((e) => e.getAttribute('data-id')))).toEqual(['ja-tips']);
    expect(await cards.first().getByTestId('welcome.news.badge').innerText()).toBe('使い方');
    await page.evaluate(() => window.welcomeTest.setLanguage('en'));
    await expect.poll(() => cards.count()).toBe(3);
    expect(requestsTo('assets.brenvo.app/data/news.json')).toBe(fetched);
    expect(errors).toEqual([]);
  });

  it('renders hostile markdown without running, navigating or opening anything', async () => {
    const { page, errors, opened } = await openPage();
    await waitOpen(page, true, 'the welcome screen at start');
    const card = page.getByTestId('welcome.news.card').first();
    await card.getByTestId('welcome.news.toggle').click();
    const body = card.getByTestId('welcome.news.body');
    await expect.poll(() => body.isVisible(), { message: 'the expanded body' }).toBe(true);
    const url = page.url();
    expect(await body.locator('script, iframe, [onerror]').count()).toBe(0);
    expect(await body.locator('a').evaluateAll((n) => n.map((a) => a.getAttribute('href')))).toEqual([
      'https://brenvo.app/news/notes',
      'https://blog.example/post',
    ]);
    for (const text of ['run me', 'data me', 'raw link']) await body.getByText(text).click();
    expect(await body.locator('img').count()).toBe(0);
    await body.getByText('the notes').click();
    await saveScreenshot(page, 'welcome-news-expanded');
    expect(page.url()).toBe(url);
    expect(await page.evaluate(() => (window as never as { __ran?: unknown }).__ran ?? null)).toBeNull();
    await expect.poll(opened).toEqual(['https://brenvo.app/news/notes']);
    expect(stub.requests.some((r) => r.host !== 'assets.brenvo.app' && r.host !== 'www.googleapis.com' && r.host !== 'brenvo.app')).toBe(false);
    await card.getByTestId('welcome.news.toggle').click();
    await expect.poll(() => body.isVisible(), { message: 'collapsed again' }).toBe(false);
    expect(errors).toEqual([]);
  });

  it.each([
    ['America/Los_Angeles', '1/2/2025', '1/3/2025'],
    ['Asia/Tokyo', '1/2/2025', '1/4/2025'],
  ])('shows dates in %s', async (zone, dayOnly, instant) => {
    const { page } = await openPage({}, zone);
    await waitOpen(page, true, 'the welcome screen at start');
    const dates = page.getByTestId('welcome.news.toggle');
    await expect.poll(() => dates.count()).toBe(3);
    expect(await dates.nth(0).innerText()).toContain(dayOnly);
    expect(await dates.nth(1).innerText()).toContain(instant);
  });

  it('lists the playlist by position without the removed video, and a missing playlist is a load error', async () => {
    const { page, errors, opened } = await openPage();
    await waitOpen(page, true, 'the welcome screen at start');
    await page.getByTestId('welcome.right.tab.howTo').click();
    const cards = page.getByTestId('welcome.howTo.card');
    await expect.poll(() => cards.evaluateAll((n) => n.map((e) => e.getAttribute('data-id')))).toEqual(['v1', 'v2', 'v3']);
    expect(await cards.first().innerText()).toContain('▶');
    await cards.nth(1).click();
    await page.getByTestId('welcome.howTo.playlist').click();
    await expect.poll(opened).toEqual([
      'https://www.youtube.com/watch?v=v2',
      'https://www.youtube.com/playlist?list=PLBrenvoV4HowToVideos',
    ]);
    await saveScreenshot(page, 'welcome-howto');

    options = { playlistMissing: true };
    await page.getByTestId('welcome.right.tab.news').click();
    await page.getByTestId('welcome.right.tab.howTo').click();
    await expect.poll(() => page.getByTestId('welcome.howTo.status').innerText()).toBe('Failed to load the video list.');
    expect(errors.filter((e) => !/status of 404/.test(e))).toEqual([]);
  });

  it.each(['light', 'dark'])('passes axe in the %s theme', async (theme) => {
    const { page } = await openPage({ 'brenv4.theme': theme });
    await waitOpen(page, true, 'the welcome screen at start');
    await expect.poll(() => page.getByTestId('welcome.news.card').count()).toBe(3);
    await page.getByTestId('welcome.news.card').first().getByTestId('welcome.news.toggle').click();
    expect(await seriousAxeViolations(page, '[data-testid="welcome.dialog"]')).toEqual([]);
    await page.getByTestId('welcome.left.tab.userPosts').click();
    await page.getByTestId('welcome.right.tab.howTo').click();
    await expect.poll(() => page.getByTestId('welcome.community.tile').count()).toBe(3);
    await expect.poll(() => page.getByTestId('welcome.howTo.card').count()).toBe(3);
    expect(await seriousAxeViolations(page, '[data-testid="welcome.dialog"]')).toEqual([]);
    await saveScreenshot(page, `welcome-community-howto-${theme}`);
  });
});
