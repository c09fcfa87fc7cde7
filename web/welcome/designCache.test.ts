// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { READ_ERRORS } from '../files/projectFile';
import { cacheFileName, ensurePostFile, ensureSampleFile, findCachedSample } from './designCache';
import { downloadDesign } from './designDownload';

const BASE = 'https://assets.example.test';
const DESIGN = JSON.stringify({ version: 1, objects: [] });
const DATA = '/home/me/.local/share/brenvo';

type Route = (url: string) => Response | Promise<Response>;

function serve(routes: Record<string, Route>) {
  const seen: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    seen.push(url);
    const route = routes[url];
    return route ? route(url) : new Response('not found', { status: 404 });
  });
  return seen;
}

const design = () => new Response(DESIGN, { status: 200 });

describe('cacheFileName', () => {
  it.each([
    ['a/b c', 'a_b_c.brenv4'],
    ['shelf-01.v2_x', 'shelf-01.v2_x.brenv4'],
    ['棚', '_.brenv4'],
    ['../up', '.._up.brenv4'],
  ])('%s is kept as %s', (id, name) => expect(cacheFileName(id)).toBe(name));
});

describe('design cache in the host', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost().answer('path.appDataDir', () => DATA).install();
  });
  afterEach(() => {
    host.uninstall();
    vi.unstubAllGlobals();
  });

  it('downloads a sample once, then opens it from the cache with no request', async () => {
    const seen = serve({ [`${BASE}/files/a.brenv4`]: design });
    const path = await ensureSampleFile('a/b c', '/files/a.brenv4', BASE);
    expect(path).toBe(`${DATA}/samples-cache/a_b_c.brenv4`);
    expect(new TextDecoder().decode(host.files.get(path))).toBe(DESIGN);
    expect(host.folders.has(`${DATA}/samples-cache`)).toBe(true);
    expect(await ensureSampleFile('a/b c', '/files/changed.brenv4', BASE)).toBe(path);
    expect(seen).toEqual([`${BASE}/files/a.brenv4`]);
  });

  it.each([
    ['an error page answered with 200', () => new Response('<!doctype html><p>maintenance</p>', { status: 200 }), READ_ERRORS.notJson],
    ['a cut-off body', () => new Response(DESIGN.slice(0, 12), { status: 200 }), READ_ERRORS.notJson],
    ['a 500', () => new Response('oops', { status: 500 }), `fetch failed: ${BASE}/x (status 500)`],
  ])('%s writes nothing and says why', async (_, answer, message) => {
    serve({ [`${BASE}/x`]: answer });
    await expect(ensureSampleFile('x', `${BASE}/x`, BASE)).rejects.toThrow(message);
    expect([...host.files.keys()]).toEqual([]);
    expect(await findCachedSample('x')).toBeNull();
  });

  it('takes a community design from directFileUrl when fileUrl answers 404', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const seen = serve({ [`${BASE}/direct/p1`]: design });
    const path = await ensurePostFile('p1', `${BASE}/gone/p1`, `${BASE}/direct/p1`, BASE);
    expect(path).toBe(`${DATA}/community-cache/p1.brenv4`);
    expect(seen).toEqual([`${BASE}/gone/p1`, `${BASE}/direct/p1`]);
    expect(warn).toHaveBeenCalledWith(`[communityCache] fileUrl failed, falling back to directFileUrl: ${BASE}/gone/p1`);
  });

  it('reports the first failure when both addresses fail, and tries the same address once', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const seen = serve({ [`${BASE}/direct/p1`]: () => new Response('<html>', { status: 200 }) });
    await expect(ensurePostFile('p1', `${BASE}/gone/p1`, `${BASE}/direct/p1`, BASE)).rejects.toThrow(
      `fetch failed: ${BASE}/gone/p1 (status 404)`,
    );
    await expect(ensurePostFile('p1', `${BASE}/gone/p1`, `${BASE}/gone/p1`, BASE)).rejects.toThrow('status 404');
    expect(seen).toEqual([`${BASE}/gone/p1`, `${BASE}/direct/p1`, `${BASE}/gone/p1`]);
    expect([...host.files.keys()]).toEqual([]);
  });

  it.each(['http://assets.example.test/a', 'file:///etc/passwd', 'javascript:alert(1)', ''])(
    'refuses %j without a request',
    async (address) => {
      const seen = serve({});
      await expect(ensureSampleFile('a', address, BASE)).rejects.toThrow(/https/);
      expect(seen).toEqual([]);
    },
  );
});

describe('downloadDesign', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('refuses a redirect that left https', async () => {
    vi.stubGlobal('fetch', async () => {
      const response = design();
      Object.defineProperty(response, 'url', { value: 'http://elsewhere.test/a' });
      Object.defineProperty(response, 'redirected', { value: true });
      return response;
    });
    await expect(downloadDesign(`${BASE}/a`, { base: BASE, fileName: 'a.brenv4' })).rejects.toThrow(/https/);
  });

  it('stops reading past the size limit, declared or not', async () => {
    vi.stubGlobal('fetch', async () => new Response(DESIGN, { headers: { 'content-length': '99999' } }));
    await expect(downloadDesign(`${BASE}/a`, { base: BASE, fileName: 'a.brenv4', maxBytes: 100 })).rejects.toThrow(/larger than 100 bytes/);
    vi.stubGlobal('fetch', async () => new Response(' '.repeat(200) + DESIGN));
    await expect(downloadDesign(`${BASE}/a`, { base: BASE, fileName: 'a.brenv4', maxBytes: 100 })).rejects.toThrow(/larger than 100 bytes/);
  });

  it.each([
    ['a newer design', 'a.brenv4', '{"version":2,"objects":[]}', /未対応のバージョンです/],
    ['a broken previous-generation design', 'a.brenv', '<_2xModel><_2xObject></_2xModel>', /^XMLの解析に失敗しました: /],
  ])('refuses %s with the reader\'s message', async (_what, fileName, body, message) => {
    vi.stubGlobal('fetch', async () => new Response(body));
    await expect(downloadDesign(`${BASE}/a`, { base: BASE, fileName })).rejects.toThrow(message);
  });

  it('the time-out covers the body', async () => {
    vi.stubGlobal('fetch', async (_url: string, init: RequestInit) => {
      const body = new ReadableStream<Uint8Array>({
        start(controller) {
          controller.enqueue(new TextEncoder().encode('{"version":'));
          init.signal?.addEventListener('abort', () => controller.error(new DOMException('aborted', 'AbortError')));
        },
      });
      return new Response(body);
    });
    await expect(downloadDesign(`${BASE}/a`, { base: BASE, fileName: 'a.brenv4', timeoutMs: 50 })).rejects.toThrow(/abort/i);
  });
});

describe('design cache outside the host', () => {
  it('finds nothing and cannot download', async () => {
    const seen = serve({});
    expect(await findCachedSample('a')).toBeNull();
    await expect(ensureSampleFile('a', `${BASE}/a`, BASE)).rejects.toThrow('デスクトップ版');
    expect(seen).toEqual([]);
    vi.unstubAllGlobals();
  });
});
