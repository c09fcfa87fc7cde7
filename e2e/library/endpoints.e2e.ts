// The asset-server client in Chromium against a local HTTPS stub. The browser resolves the maker's
// host names to the stub and nothing else; the stub holds a certificate made for this run and
// refuses any other host name.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, inject, it } from 'vitest';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../browser';
import { waitUntil } from '../waits';

const HOSTS = ['assets.brenvo.app', 'brenvo.app', 'other.brenvo.test'];
const A = 'https://assets.brenvo.app';

function makeCertificate(dir: string): { key: Buffer; cert: Buffer; spki: string } {
  const run = (...args: string[]) => execFileSync('openssl', args, { stdio: ['ignore', 'pipe', 'pipe'] });
  writeFileSync(join(dir, 'san.ext'), `subjectAltName=${HOSTS.map((h) => `DNS:${h}`).join(',')}\n`);
  run(
    'req',
    '-x509',
    '-newkey',
    'rsa:2048',
    '-nodes',
    '-days',
    '2',
    '-subj',
    '/CN=assets.brenvo.app',
    '-keyout',
    join(dir, 'key.pem'),
    '-out',
    join(dir, 'cert.pem'),
    '-addext',
    `subjectAltName=${HOSTS.map((h) => `DNS:${h}`).join(',')}`,
  );
  const pub = run('x509', '-in', join(dir, 'cert.pem'), '-pubkey', '-noout');
  writeFileSync(join(dir, 'pub.pem'), pub);
  const der = run('pkey', '-pubin', '-in', join(dir, 'pub.pem'), '-outform', 'der');
  const spki = execFileSync('openssl', ['dgst', '-sha256', '-binary'], { input: der }).toString('base64');
  return { key: readFileSync(join(dir, 'key.pem')), cert: readFileSync(join(dir, 'cert.pem')), spki };
}

interface Seen {
  host: string;
  path: string;
  headers: IncomingMessage['headers'];
}

describe('fetching from the asset server', () => {
  const seen: Seen[] = [];
  const foreign: string[] = [];
  let plainHits = 0;
  let feedDelayMs = 0;
  let feedAnswers = 0;
  let countsFail = false;
  const held: ServerResponse[] = [];
  let browser: Browser;
  let page: Page;
  let closeServers: () => Promise<void>;
  let work: string;

  const cors = { 'access-control-allow-origin': '*' };
  function route(req: IncomingMessage, res: ServerResponse): void {
    const url = new URL(req.url ?? '/', 'https://x');
    const host = (req.headers.host ?? '').split(':')[0];
    if (!HOSTS.includes(host)) {
      foreign.push(host);
      res.writeHead(421).end();
      return;
    }
    seen.push({ host, path: url.pathname + url.search, headers: req.headers });
    const json = (value: unknown, extra: Record<string, string> = {}): void => {
      res.writeHead(200, { ...cors, 'content-type': 'application/json', ...extra }).end(JSON.stringify(value));
    };
    switch (url.pathname) {
      case '/data/ok.json':
        return json({ ok: host });
      case '/data/cached.json':
        return json({ n: seen.length }, { 'cache-control': 'max-age=3600', etag: '"v1"' });
      case '/data/stall-headers.json':
        held.push(res);
        return;
      case '/data/stall-body.json':
        res.writeHead(200, { ...cors, 'content-type': 'application/json' });
        res.write('{"partial": [1, 2, 3');
        held.push(res);
        return;
      case '/data/slow.json':
        setTimeout(() => json({ slow: true }), Number(url.searchParams.get('ms')));
        return;
      case '/data/to-http.json':
        return void res.writeHead(302, { ...cors, location: 'http://plain.brenvo.test/data/ok.json' }).end();
      case '/data/to-https.json':
        return void res.writeHead(302, { ...cors, location: 'https://other.brenvo.test/data/ok.json' }).end();
      case '/data/big.json':
        res.writeHead(200, { ...cors, 'content-type': 'application/json' });
        res.write('[');
        for (let i = 0; i < 17; i++) res.write('0,'.repeat(512 * 1024));
        return void res.end('0]');
      case '/data/declared-big.json':
        return void res.writeHead(200, { ...cors, 'content-length': String(64 * 1024 * 1024) }).end();
      case '/data/community-posts/index.json':
        setTimeout(
          () =>
            (feedAnswers += 1) &&
            json({
              categories: [{ id: 'desk', name: { ja: '机', en: 'Desks' }, order: 1 }],
              items: [
                {
                  id: 'p1',
                  categoryId: 'desk',
                  title: 'Desk',
                  authorName: 'A',
                  thumbnailUrl: `${A}/t.png`,
                  publishedAt: '2026-01-01T00:00:00Z',
                },
                { id: 42 },
              ],
            }),
          feedDelayMs,
        );
        return;
      case '/api/community-posts/download-counts':
        if (countsFail) return void res.writeHead(500, cors).end();
        return json(
          Object.fromEntries((url.searchParams.get('ids') ?? '').split(',').map((id, i) => [id, i + 1])),
        );
      default:
        return void res.writeHead(404, cors).end();
    }
  }

  beforeAll(async () => {
    work = mkdtempSync(join(tmpdir(), 'brenvo-endpoints-'));
    const certificate = makeCertificate(work);
    const secure = createHttpsServer({ key: certificate.key, cert: certificate.cert }, route);
    const plain = createHttpServer((_req, res) => {
      plainHits += 1;
      res.writeHead(200, { ...cors, 'content-type': 'application/json' }).end('{"plain":true}');
    });
    await new Promise<void>((done) => secure.listen(0, '127.0.0.1', done));
    await new Promise<void>((done) => plain.listen(0, '127.0.0.1', done));
    const securePort = (secure.address() as { port: number }).port;
    const plainPort = (plain.address() as { port: number }).port;
    closeServers = async () => {
      for (const res of held) res.destroy();
      secure.closeAllConnections();
      plain.closeAllConnections();
      await Promise.all([new Promise((d) => secure.close(d)), new Promise((d) => plain.close(d))]);
    };
    const rules = [
      ...HOSTS.map((h) => `MAP ${h} 127.0.0.1:${securePort}`),
      `MAP plain.brenvo.test 127.0.0.1:${plainPort}`,
      'EXCLUDE 127.0.0.1',
      'MAP * ~NOTFOUND',
    ].join(', ');
    browser = await chromium.launch({
      executablePath: CHROMIUM_PATH,
      headless: true,
      args: [
        ...CHROMIUM_ARGS,
        `--host-resolver-rules=${rules}`,
        `--ignore-certificate-errors-spki-list=${certificate.spki}`,
      ],
    });
    page = await browser.newPage();
    await page.goto(`${inject('baseUrl')}/e2e/pages/library.html`);
    await waitUntil(page, 'the library test page', () => window.libraryTest !== undefined);
  });
  afterAll(async () => {
    await browser?.close();
    await closeServers?.();
    rmSync(work, { recursive: true, force: true });
  });
  beforeEach(() => {
    seen.length = 0;
    foreign.length = 0;
  });

  type Result = { value?: unknown; error?: { name: string; message: string; status?: number } };
  const fetchJson = (url: string, options: Record<string, unknown> = {}) =>
    page.evaluate(([u, o]) => window.libraryTest.fetchJson(u as never, o as never), [
      url,
      options,
    ] as const) as Promise<Result>;

  it('a 404 throws an ApiError with the status and the address', async () => {
    const r = await fetchJson(`${A}/data/news.json`);
    expect(r.error).toEqual({
      name: 'ApiError',
      status: 404,
      message: `Fetch failed: ${A}/data/news.json (status 404)`,
    });
    expect(await fetchJson(`${A}/data/ok.json`)).toEqual({ value: { ok: 'assets.brenvo.app' } });
    expect(foreign).toEqual([]);
  });

  it('the time-out covers stalled headers and a body cut off; a longer one waits', async () => {
    for (const path of ['stall-headers', 'stall-body']) {
      const started = Date.now();
      const r = await fetchJson(`${A}/data/${path}.json`, { timeoutMs: 1500 });
      expect(r.error?.name, path).toBe('AbortError');
      expect(r.error?.message).toContain('1500 ms');
      expect(Date.now() - started).toBeGreaterThanOrEqual(1400);
      expect(Date.now() - started).toBeLessThan(15_000);
    }
    expect((await fetchJson(`${A}/data/slow.json?ms=2500`, { timeoutMs: 1000 })).error?.name).toBe(
      'AbortError',
    );
    expect(await fetchJson(`${A}/data/slow.json?ms=2500`, { timeoutMs: 60_000 })).toEqual({
      value: { slow: true },
    });
  });

  it('revalidating asks the server again past a fresh cached copy', async () => {
    await fetchJson(`${A}/data/cached.json`);
    await fetchJson(`${A}/data/cached.json`);
    expect(seen.filter((s) => s.path === '/data/cached.json')).toHaveLength(1);
    await fetchJson(`${A}/data/cached.json`, { revalidate: true });
    const asked = seen.filter((s) => s.path === '/data/cached.json');
    expect(asked).toHaveLength(2);
    const headers = asked[1].headers;
    expect(
      headers['if-none-match'] === '"v1"' || /no-cache|max-age=0/.test(String(headers['cache-control'])),
    ).toBe(true);
  });

  it('redirects: to http refused, to https followed; oversized bodies refused', async () => {
    const toHttp = await fetchJson(`${A}/data/to-http.json`);
    expect(toHttp.error?.message).toContain('redirected to a non-https address');
    expect(await fetchJson(`${A}/data/to-https.json`)).toEqual({ value: { ok: 'other.brenvo.test' } });
    expect((await fetchJson(`${A}/data/big.json`)).error?.message).toContain('larger than');
    expect((await fetchJson(`${A}/data/declared-big.json`)).error?.message).toContain('larger than');
    expect((await fetchJson('http://plain.brenvo.test/data/ok.json')).error?.message).toContain(
      'not an https address',
    );
    // The refused hop was made by the browser before the answer could be judged; inside the host
    // the content policy allows https connections only.
    expect(plainHits).toBeLessThanOrEqual(1);
  });

  it('download counts: ids a, b, a asked once each in order; failures answer {}', async () => {
    const counts = await page.evaluate(() => window.libraryTest.counts(['a', 'b', 'a'] as never));
    expect(counts).toEqual({ a: 1, b: 2 });
    expect(seen.map((s) => s.path)).toEqual(['/api/community-posts/download-counts?ids=a,b']);
    expect(seen[0].host).toBe('brenvo.app');
    expect(await page.evaluate(() => window.libraryTest.counts([] as never))).toEqual({});
    expect(seen).toHaveLength(1);
    countsFail = true;
    expect(await page.evaluate(() => window.libraryTest.counts(['x'] as never))).toEqual({});
    countsFail = false;
  });

  it('the community feed hook: bad entries dropped, an answer after unmount dropped, unsafe categories never asked', async () => {
    feedDelayMs = 0;
    await page.evaluate(() => window.libraryTest.mountFeed());
    await waitUntil(page, 'the community feed to load', () =>
      (window.libraryTest.feedStates() as { kind: string }[]).some((s) => s.kind !== 'loading'),
    );
    expect(await page.evaluate(() => window.libraryTest.feedStates())).toEqual([
      { kind: 'loading' },
      { kind: 'success', items: 1 },
    ]);
    await page.evaluate(() => window.libraryTest.unmountFeed());

    feedDelayMs = 1500;
    seen.length = 0;
    const answered = feedAnswers;
    await page.evaluate(() => window.libraryTest.mountFeed());
    await expect.poll(() => seen.length, { message: 'the feed request to reach the stub' }).toBe(1);
    await page.evaluate(() => window.libraryTest.unmountFeed());
    await expect.poll(() => feedAnswers, { message: 'the stub to answer the feed' }).toBe(answered + 1);
    // One more round trip, so an answer that did get through would have been handled by now.
    await fetchJson(`${A}/data/ok.json`);
    expect(await page.evaluate(() => window.libraryTest.feedStates())).toEqual([{ kind: 'loading' }]);

    seen.length = 0;
    const refused = (await page.evaluate(() =>
      window.libraryTest.communityCategory('../secrets' as never),
    )) as Result;
    expect(refused.error?.message).toContain('category name refused');
    expect(seen).toEqual([]);
    expect(foreign).toEqual([]);
  });
});
