// The importers where textures decode: glTF materials and textures, side files only through the
// resolver, nothing fetched from addresses a file names, thumbnails, and a fuzz of a textured GLB.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { waitUntil } from '../waits';

const FIXTURES = resolve(import.meta.dirname, 'fixtures');
const b64 = (name: string) => readFileSync(resolve(FIXTURES, name)).toString('base64');

type Api = Record<string, (...args: never[]) => Promise<unknown> | unknown>;
declare global {
  interface Window {
    libraryTest: Api;
  }
}

interface Summary {
  vertices: number;
  faces: number;
  size: { x: number; y: number; z: number };
  finite: boolean;
  inRange: boolean;
  color?: { r: number; g: number; b: number };
  materialIndices: (number | null)[];
  materials: Record<string, unknown>[];
  textureUrls: (string | null)[];
  asked: string[];
  error?: { name: string; message: string };
}

async function openPage(open: (path: string) => Promise<{ page: Page; errors: string[] }>) {
  const session = await open('/e2e/pages/library.html');
  await waitUntil(session.page, 'the library test page', () => window.libraryTest !== undefined);
  return session;
}

const parse = (page: Page, file: string, format: string, side: Record<string, string> = {}) =>
  page.evaluate(([f, fmt, s]) => window.libraryTest.parse(f as never, fmt as never, s as never), [b64(file), format, side] as const) as Promise<Summary>;

// The importers keep no state between calls, so these checks share a page.
describe('glTF in the browser', () => {
  const shared = withSharedPage('/e2e/pages/library.html', {
    ready: (page) => waitUntil(page, 'the library test page', () => window.libraryTest !== undefined),
  });
  let hits = 0;
  let server: ReturnType<typeof createServer>;
  let port = 0;
  beforeAll(async () => {
    server = createServer((_req, res) => {
      hits += 1;
      res.writeHead(200, { 'access-control-allow-origin': '*' }).end('x');
    });
    await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
    port = (server.address() as { port: number }).port;
  });
  afterAll(() => new Promise<void>((done) => server.close(() => done())));

  it('a GLB of two meshes sharing a see-through textured material gives one record', async () => {
    const { page } = shared;
    const result = await parse(page, 'shared-material.glb', 'gltf');
    expect(result.error).toBeUndefined();
    expect(result).toMatchObject({ finite: true, inRange: true, materialIndices: [0] });
    expect(result.materials).toHaveLength(1);
    expect(result.materials[0]).toMatchObject({ name: 'glass', alphaMode: 'BLEND', opacity: 0.5, roughness: 0.4, metallic: 0.1 });
    expect(result.size.x).toBeCloseTo(0.45, 5);
    const url = result.textureUrls[0]!;
    expect(url.startsWith('data:image/png;base64,')).toBe(true);
    const image = (await page.evaluate((u) => window.libraryTest.imageInfo(u as never, [[4, 4], [12, 4]] as never), url)) as {
      width: number;
      height: number;
      pixels: number[][];
    };
    expect([image.width, image.height]).toEqual([64, 32]);
    expect(image.pixels[0]).not.toEqual(image.pixels[1]);
  });

  it('side files come only from the resolver, by their names beside the model', async () => {
    const { page } = shared;
    const alone = await parse(page, 'external.gltf', 'gltf');
    expect(alone.error?.message).toContain('"external.bin"');
    const side = { 'external.bin': b64('external.bin'), 'texture.png': b64('texture.png') };
    const read = await parse(page, 'external.gltf', 'gltf', side);
    expect(read.error).toBeUndefined();
    expect(read.asked.sort()).toEqual(['external.bin', 'texture.png']);
    expect(read.textureUrls[0]?.startsWith('data:image/png')).toBe(true);
    const climbing = await parse(page, 'climbing-uri.gltf', 'gltf', side);
    expect(climbing.error).toBeUndefined();
    expect(climbing.asked).toContain('external.bin');
    expect(climbing.asked.every((n) => !n.includes('/') && !n.includes('..'))).toBe(true);
    expect(climbing.faces).toBe(read.faces);
  });

  it('a file naming a server fails the import, naming it, and the server sees no request', async () => {
    const { page } = shared;
    const json = JSON.parse(readFileSync(resolve(FIXTURES, 'external.gltf'), 'utf8'));
    const cases = [
      { ...json, buffers: [{ ...json.buffers[0], uri: `http://127.0.0.1:${port}/mesh.bin` }] },
      { ...json, images: [{ uri: `http://127.0.0.1:${port}/texture.png` }] },
      { ...json, images: [{ uri: `//127.0.0.1:${port}/texture.png` }] },
    ];
    hits = 0;
    for (const doc of cases) {
      const result = await page.evaluate(
        ([text, side]) => window.libraryTest.parse(btoa(text as string) as never, 'gltf' as never, side as never),
        [JSON.stringify(doc), { 'external.bin': b64('external.bin') }] as const,
      ) as Summary;
      expect(result.error?.message).toMatch(/127\.0\.0\.1/);
    }
    expect(hits).toBe(0);
  });

  it('an image whose header claims 100,000 px is never decoded; the model keeps its colours', async () => {
    const { page } = shared;
    const png = readFileSync(resolve(FIXTURES, 'texture.png'));
    png.writeUInt32BE(100_000, 16);
    png.writeUInt32BE(100_000, 20);
    const result = await parse(page, 'external.gltf', 'gltf', { 'external.bin': b64('external.bin'), 'texture.png': png.toString('base64') });
    expect(result.error).toBeUndefined();
    expect(result.textureUrls).toEqual([null]);
    expect(result.materials[0]).toMatchObject({ alphaMode: 'BLEND' });
  });

  it('textures: zero-size images give none; large ones are stored at 4096 px at most', async () => {
    const { page } = shared;
    expect(await page.evaluate(() => window.libraryTest.zeroSizeTextureUrl())).toBeUndefined();
    const big = (await page.evaluate(() => window.libraryTest.bigTextureUrl(5000 as never, 3000 as never))) as { width: number; height: number };
    expect([big.width, big.height]).toEqual([4096, 2458]);
  });

  it('seeded byte flips of the textured GLB answer sound numbers or an Error', async () => {
    const { page } = shared;
    const report = (await page.evaluate(async (file) => {
      let seed = 20261216;
      const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
      const bytes = Uint8Array.from(atob(file), (c) => c.charCodeAt(0));
      const outcomes: string[] = [];
      let slowest = 0;
      for (let run = 0; run < 40; run++) {
        const copy = bytes.slice();
        const flips = 1 + Math.floor(random() * 6);
        for (let k = 0; k < flips; k++) copy[Math.floor(random() * copy.length)] ^= 1 + Math.floor(random() * 255);
        let binary = '';
        for (const b of copy) binary += String.fromCharCode(b);
        const started = performance.now();
        const r = (await window.libraryTest.parse(btoa(binary) as never, 'gltf' as never)) as Summary;
        slowest = Math.max(slowest, performance.now() - started);
        if (r.error) outcomes.push(`${r.error.name}: ${r.error.message}`);
        else outcomes.push(r.finite && r.inRange ? 'sound' : 'UNSOUND');
      }
      const heap = (performance as never as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0;
      return { outcomes, slowest, heap };
    }, b64('shared-material.glb'))) as { outcomes: string[]; slowest: number; heap: number };
    console.info(
      `[fuzz chromium] ${report.outcomes.length} runs, ${report.outcomes.filter((o) => o === 'sound').length} sound; slowest ${report.slowest.toFixed(0)} ms; heap ${(report.heap / 1048576).toFixed(0)} MiB`,
    );
    for (const outcome of report.outcomes) {
      expect(outcome).not.toBe('UNSOUND');
      expect(outcome).not.toMatch(/^RangeError|Maximum call stack|: $/);
    }
    expect(report.slowest).toBeLessThan(10_000);
  });
});

describe('thumbnails', () => {
  const browser = useBrowser();

  it('128 × 128 on a transparent ground; two at once; again after the context was lost', async () => {
    const { page, errors } = await openPage(browser.open);
    const stl = b64('two-objects-binary.stl');
    const [a, b] = (await page.evaluate(
      (file) => Promise.all([window.libraryTest.thumbnail(file as never, 'stl' as never), window.libraryTest.thumbnail(file as never, 'stl' as never, { background: '#ffffff' } as never)]),
      stl,
    )) as string[];
    const info = async (url: string) =>
      (await page.evaluate((u) => window.libraryTest.imageInfo(u as never), url)) as { width: number; height: number; opaque: number; corner: number[] };
    const clear = await info(a);
    expect([clear.width, clear.height]).toEqual([128, 128]);
    expect(clear.corner[3]).toBe(0);
    expect(clear.opaque).toBeGreaterThan(500);
    expect(clear.opaque).toBeLessThan(128 * 128);
    const white = await info(b);
    expect(white.corner).toEqual([255, 255, 255, 255]);

    await page.evaluate(() => {
      const refs = (window as never as { __webglContexts: WeakRef<WebGLRenderingContext>[] }).__webglContexts;
      for (const ref of refs) ref.deref()?.getExtension('WEBGL_lose_context')?.loseContext();
    });
    const again = await info((await page.evaluate((file) => window.libraryTest.thumbnail(file as never, 'stl' as never), stl)) as string);
    expect(again.opaque).toBe(clear.opaque);
    await page.setContent(`<img src="${a}" style="background:#888"><img src="${b}">`);
    await saveScreenshot(page, 'library-thumbnails');
    expect(errors.filter((e) => !/CONTEXT_LOST|context lost/i.test(e))).toEqual([]);
  });
});
