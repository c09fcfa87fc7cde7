import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.bmp': 'image/bmp',
  '.wasm': 'application/wasm',
  '.wav': 'audio/x-wav',
  '.ttf': 'font/ttf',
  '.dmesh': 'text/plain; charset=utf-8',
};

/** @param {string} path */
export function contentTypeOf(path) {
  return CONTENT_TYPES[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

/**
 * Serves a built folder on 127.0.0.1; unknown paths answer the start page, as the host does.
 * The test and bench pages are built apart from the product (a sibling "-harness" folder) and
 * served over it, so a harness page and the product's own files share one origin.
 * @param {string} rootDir
 * @param {number} [port]
 * @returns {Promise<{ url: string, close: () => Promise<void> }>}
 */
export async function startStaticServer(rootDir, port = 0) {
  const root = resolve(rootDir);
  const roots = [`${root}-harness`, root].filter((dir) => existsSync(dir));
  /** @param {string} urlPath */
  async function findFile(urlPath) {
    for (const dir of roots) {
      const file = normalize(join(dir, urlPath));
      if (file !== dir && !file.startsWith(dir + sep)) return null;
      const info = await stat(file).catch(() => null);
      if (info && !info.isDirectory()) return file;
    }
    return join(root, 'index.html');
  }
  const server = createServer(async (req, res) => {
    try {
      const urlPath = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
      const file = await findFile(urlPath);
      if (!file) {
        res.writeHead(403).end();
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': contentTypeOf(file), 'Cache-Control': 'no-store' });
      res.end(body);
    } catch (error) {
      res.writeHead(500).end(String(error));
    }
  });
  await new Promise((done) => server.listen(port, '127.0.0.1', () => done(undefined)));
  const address = server.address();
  if (!address || typeof address === 'string') throw new Error('server has no port');
  return {
    url: `http://127.0.0.1:${address.port}`,
    close: () => new Promise((done) => server.close(() => done(undefined))),
  };
}
