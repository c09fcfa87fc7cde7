// Samples and community designs through the real host: the web view reaches the maker's asset
// server through a proxy that tunnels it to a local HTTPS server whose certificate only this test
// build accepts. A design downloads once and then opens from the cache; a 404 falls back to the
// second address; an HTML answer leaves no file behind.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createHttp } from 'node:http';
import { createServer as createHttps } from 'node:https';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, kill, scenario, waitFor } from '../host/harness.mjs';
import { explainFailure, launchPage } from './bridge-harness.mjs';

const HOSTS = ['assets.brenvo.app', 'brenvo.app'];
const DESIGN = JSON.stringify({ version: 1, objects: [] });

function certificate(dir) {
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=brenvo-assets-stub',
    '-addext', `subjectAltName=${HOSTS.map((h) => `DNS:${h}`).join(',')}`,
    '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem'),
  ], { stdio: 'ignore' });
  return { key: readFileSync(join(dir, 'key.pem')), cert: readFileSync(join(dir, 'cert.pem')), file: join(dir, 'cert.pem') };
}

const category = (name, items) => ({ [`/data/${name}.json`]: JSON.stringify({ items }) });
const ROUTES = {
  '/data/samples/index.json': JSON.stringify({
    categories: [{ id: 'shelves', name: { ja: '棚', en: 'Shelves' }, order: 1 }],
    items: [
      { id: 'a/b c', categoryId: 'shelves', name: { ja: '棚' }, thumbnailUrl: '/t.svg' },
      { id: 'html', categoryId: 'shelves', name: { ja: 'こわれ' }, thumbnailUrl: '/t.svg' },
    ],
  }),
  ...category('samples/by-category/shelves', [
    { id: 'a/b c', fileUrl: '/files/shelf.brenv4' },
    { id: 'html', fileUrl: '/files/maintenance.html' },
  ]),
  '/data/community-posts/index.json': JSON.stringify({
    categories: [{ id: 'furniture', name: { ja: '家具' }, order: 1 }],
    items: [{ id: 'p1', categoryId: 'furniture', title: 'Desk', authorName: 'Ben', thumbnailUrl: '/t.svg', publishedAt: '2025-01-01T00:00:00Z' }],
  }),
  ...category('community-posts/by-category/furniture', [
    { id: 'p1', fileUrl: '/files/gone.brenv4', directFileUrl: 'https://assets.brenvo.app/files/desk.brenv4' },
  ]),
  '/files/shelf.brenv4': DESIGN,
  '/files/desk.brenv4': DESIGN,
  '/files/maintenance.html': '<!doctype html><p>maintenance</p>',
};

await scenario('sample and community designs through the host and their cache', async () => {
  const work = mkdtempSync(join(tmpdir(), 'brenvo-welcome-cache-'));
  const certs = certificate(work);
  const requests = [];
  const https = createHttps({ key: certs.key, cert: certs.cert }, (req, res) => {
    const path = new URL(req.url, 'https://x').pathname;
    requests.push(`${req.headers.host}${path}`);
    const body = ROUTES[path];
    const headers = { 'access-control-allow-origin': '*' };
    if (body === undefined) return res.writeHead(404, headers).end('not found');
    res.writeHead(200, headers).end(body);
  });
  await new Promise((done) => https.listen(0, '127.0.0.1', done));
  const httpsPort = https.address().port;
  const sockets = new Set();
  const proxy = createHttp((req, res) => res.writeHead(502).end());
  proxy.on('connect', (req, socket, head) => {
    sockets.add(socket);
    const [host, port] = req.url.split(':');
    if (!HOSTS.includes(host) || port !== '443') return socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
    const upstream = connect(httpsPort, '127.0.0.1', () => {
      socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      if (head.length) upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });
  await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
  const stub = { url: `http://127.0.0.1:${proxy.address().port}` };
  const { home, dataDir, remove } = freshHome();
  const cache = (folder) => join(dataDir, folder);
  let page;
  try {
    page = launchPage({
      home,
      dataDir,
      stub,
      scenario: 'welcome-cache',
      env: {
        BRENVO_TEST_START_PAGE: '/e2e/pages/welcome-host.html',
        BRENVO_TEST_WEB_CERT: certs.file,
        BRENVO_TEST_WEB_CERT_HOSTS: HOSTS.join(','),
      },
    });
    const cmd = async (text) => {
      const before = page.reports().filter((r) => r.step === 'done').length;
      await page.go('cmd', text);
      return waitFor(`the command "${text}"`, () => page.reports().filter((r) => r.step === 'done')[before], 60000);
    };
    const until = async (what, check) => {
      for (let i = 0; i < 60; i++) {
        const state = await cmd('noop');
        if (check(state)) return state;
        await sleep(500);
      }
      throw new Error(`timed out waiting for ${what}`);
    };
    await page.window();
    await page.report({ step: 'loaded' }, 90000);
    const downloads = (file) => requests.filter((r) => r.endsWith(file)).length;

    await cmd('tab samples');
    await until('the sample tiles', (s) => s.tiles.includes('a/b c'));
    await cmd('select a/b c');
    await cmd('open samples');
    let state = await until('the sample to open', (s) => !s.welcome);
    assert.ok(state.messages.includes('開きました'), `opened: ${state.messages}`);
    assert.deepEqual(readdirSync(cache('samples-cache')), ['a_b_c.brenv4']);
    assert.equal(readFileSync(join(cache('samples-cache'), 'a_b_c.brenv4'), 'utf8'), DESIGN);
    assert.equal(downloads('/files/shelf.brenv4'), 1);

    await cmd('open-welcome');
    await cmd('tab samples');
    await until('the sample tiles again', (s) => s.tiles.includes('a/b c'));
    await cmd('select a/b c');
    await cmd('open samples');
    await until('the cached sample to open', (s) => !s.welcome);
    assert.equal(downloads('/files/shelf.brenv4'), 1, 'the second open reads the cache');

    await cmd('open-welcome');
    await cmd('tab samples');
    await until('the sample tiles again', (s) => s.tiles.includes('html'));
    await cmd('select html');
    await cmd('open samples');
    state = await until('the refusal', (s) => s.messages.some((m) => m.startsWith('サンプルプロジェクトを開けませんでした')));
    assert.equal(state.welcome, true, 'the screen stays open after a failed download');
    assert.deepEqual(readdirSync(cache('samples-cache')), ['a_b_c.brenv4'], 'an HTML answer leaves no file');

    await cmd('tab userPosts');
    await until('the community tiles', (s) => s.tiles.includes('p1'));
    await cmd('select p1');
    await cmd('open community');
    await until('the community design to open', (s) => !s.welcome);
    assert.deepEqual([downloads('/files/gone.brenv4'), downloads('/files/desk.brenv4')], [1, 1]);
    assert.ok(existsSync(join(cache('community-cache'), 'p1.brenv4')));
    assert.match(page.stderr + page.stdout, /\[communityCache\] fileUrl failed, falling back to directFileUrl: \/files\/gone\.brenv4/);
  } catch (error) {
    if (page) explainFailure(page);
    throw error;
  } finally {
    if (page) await kill(page);
    for (const socket of sockets) socket.destroy();
    proxy.close();
    https.close();
    remove();
    rmSync(work, { recursive: true, force: true });
  }
});
