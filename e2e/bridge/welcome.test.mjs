// The welcome screen and the update dialog in the real host: the host's version shown, the start-up
// choice kept across a restart, and an update offered by a local HTTPS server with a minisign key
// made for this run: Update now asks about unsaved changes first, a tampered package dismisses the
// dialog and changes nothing, a signed one replaces the program and starts it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttp } from 'node:http';
import { createServer } from 'node:https';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, kill, scenario, startStub, testBuild, waitFor } from '../host/harness.mjs';
import { explainFailure, launchPage } from './bridge-harness.mjs';

const run = (cmd, ...args) => execFileSync(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'] });
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

function makeKey(dir) {
  run('minisign', '-G', '-W', '-f', '-p', join(dir, 'k.pub'), '-s', join(dir, 'k.key'));
  return {
    publicKey: readFileSync(join(dir, 'k.pub')).toString('base64'),
    sign(file) {
      run('minisign', '-S', '-s', join(dir, 'k.key'), '-m', file, '-x', `${file}.minisig`);
      return readFileSync(`${file}.minisig`).toString('base64');
    },
  };
}

function makeCertificates(dir) {
  const d = (name) => join(dir, name);
  run('openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=test-ca', '-keyout', d('ca.key'), '-out', d('ca.pem'));
  run('openssl', 'req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-keyout', d('server.key'), '-out', d('server.csr'));
  writeFileSync(d('san.ext'), 'subjectAltName=IP:127.0.0.1\n');
  run('openssl', 'x509', '-req', '-in', d('server.csr'), '-CA', d('ca.pem'), '-CAkey', d('ca.key'), '-CAcreateserial', '-days', '2', '-extfile', d('san.ext'), '-out', d('server.pem'));
  return { ca: d('ca.pem'), key: readFileSync(d('server.key')), cert: readFileSync(d('server.pem')) };
}

function launchWelcome({ home, dataDir, stub, binary, env = {}, args = [] }) {
  const page = launchPage({
    home,
    dataDir,
    stub,
    scenario: 'welcome',
    binary,
    args,
    env: { BRENVO_TEST_START_PAGE: '/e2e/pages/welcome-host.html', ...env },
  });
  page.cmd = async (text) => {
    const before = page.reports().filter((r) => r.step === 'done').length;
    await page.go('cmd', text);
    return waitFor(`the command "${text}"`, () => {
      if (page.exit) throw new Error(`the program ended (${JSON.stringify(page.exit)}) during "${text}"`);
      return page.reports().filter((r) => r.step === 'done')[before];
    }, 60000);
  };
  /** Polls with no-op commands until the page's state passes `check`. */
  page.until = async (what, check) => {
    for (let i = 0; i < 60; i++) {
      const state = await page.cmd('noop');
      if (check(state)) return state;
      await sleep(500);
    }
    throw new Error(`timed out waiting for ${what}`);
  };
  return page;
}

await scenario('the welcome screen and the update dialog in the host', async () => {
  const work = mkdtempSync(join(tmpdir(), 'brenvo-welcome-'));
  const stub = await startStub();
  const key = makeKey(work);
  const certs = makeCertificates(work);
  const marker = join(work, 'started');
  const packageBytes = Buffer.from(`#!/bin/sh\necho "new version started" > '${marker}'\n`);
  writeFileSync(join(work, 'brenvo-4.2.0'), packageBytes);
  const signature = key.sign(join(work, 'brenvo-4.2.0'));

  let file = '/brenvo-4.2.0';
  const server = createServer({ key: certs.key, cert: certs.cert }, (req, res) => {
    if (req.url === '/data/updater.json') {
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(
        JSON.stringify({
          version: '4.2.0',
          notes: '## 棚の計算を直しました',
          pub_date: '2026-12-15T09:00:00Z',
          platforms: { 'linux-x86_64': { url: `${base}${file}`, signature } },
        }),
      );
    }
    if (req.url === '/data/release-notes/4.2.0.json') {
      res.writeHead(200, { 'content-type': 'application/json', 'access-control-allow-origin': '*' });
      return res.end(JSON.stringify({ notes: { en: 'Shelf maths fixed', ja: '日本語の更新内容' } }));
    }
    if (req.url === '/brenvo-4.2.0') return res.end(packageBytes);
    if (req.url === '/brenvo-tampered') return res.end(Buffer.concat([packageBytes, Buffer.from('rm -rf "$HOME"\n')]));
    res.writeHead(404).end();
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `https://127.0.0.1:${server.address().port}`;
  // The web view reaches the asset server through a proxy that tunnels it to the same server.
  const tunnels = new Set();
  const proxy = createHttp((req, res) => res.writeHead(502).end());
  proxy.on('connect', (req, socket, head) => {
    tunnels.add(socket);
    if (req.url !== 'assets.brenvo.app:443') return socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
    const upstream = connect(server.address().port, '127.0.0.1', () => {
      socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      if (head.length) upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });
  await new Promise((done) => proxy.listen(0, '127.0.0.1', done));
  const assetsStub = { url: `http://127.0.0.1:${proxy.address().port}` };
  const program = join(work, 'brenvo');
  copyFileSync(testBuild, program);
  chmodSync(program, 0o755);
  const original = sha(readFileSync(program));
  const updater = {
    BRENVO_TEST_UPDATER_ENDPOINT: `${base}/data/updater.json`,
    BRENVO_TEST_UPDATER_PUBKEY: key.publicKey,
    BRENVO_TEST_UPDATER_CA: certs.ca,
    BRENVO_TEST_WEB_CERT: join(work, 'server.pem'),
    BRENVO_TEST_WEB_CERT_HOSTS: 'assets.brenvo.app',
  };
  const { home, dataDir, remove } = freshHome();
  let page;
  try {
    // No update on offer (the updater points nowhere): the screen at start, the host's version.
    page = launchWelcome({ home, dataDir, stub });
    await page.window();
    let loaded = await page.report({ step: 'loaded' }, 90000);
    assert.equal(loaded.welcome, true, 'the welcome screen opens at the first start');
    assert.equal(loaded.version, 'バージョン 4.1.2', "the host's version (a Japanese interface under LANG=C)");
    assert.equal(loaded.showOnStartup, true);
    const unticked = await page.cmd('untick');
    assert.equal(unticked.showOnStartup, false);
    await kill(page);

    // A tampered package: the dialog goes for the run and the program file is untouched.
    file = '/brenvo-tampered';
    page = launchWelcome({ home, dataDir, stub: assetsStub, binary: program, env: updater });
    await page.window();
    loaded = await page.report({ step: 'loaded' }, 90000);
    assert.equal(loaded.welcome, false, 'unticked, the screen stays shut after a restart');
    let state = await page.until('the update dialog', (s) => s.update);
    assert.match(state.update, /Current version 4\.1\.2 → New version 4\.2\.0|4\.1\.2.*4\.2\.0/);
    assert.equal(state.notes, '日本語の更新内容', "the new version's notes in the interface language");
    state = await page.cmd('install');
    state = await page.until('the failed install to dismiss the dialog', (s) => !s.update);
    assert.equal(sha(readFileSync(program)), original, 'a tampered package changes nothing');
    assert.equal(existsSync(marker), false);
    await sleep(1000);
    assert.equal((await page.cmd('noop')).update, null, 'the dialog stays away for the run');
    await kill(page);

    // Unsaved changes: Update now asks first; cancelling keeps the dialog and installs nothing.
    file = '/brenvo-4.2.0';
    page = launchWelcome({ home, dataDir, stub: assetsStub, binary: program, env: updater });
    await page.window();
    await page.report({ step: 'loaded' }, 90000);
    await page.until('the update dialog', (s) => s.update);
    assert.equal((await page.cmd('dirty')).dirty, true);
    state = await page.cmd('install');
    state = await page.until('the unsaved-changes question', (s) => s.question);
    state = await page.cmd('cancel-question');
    assert.equal(state.question, null);
    assert.ok(state.update, 'the dialog stays');
    assert.equal(state.installing, false);
    assert.equal(sha(readFileSync(program)), original, 'nothing installed');

    // Discarding goes on: the package replaces the program, which ends and the new one starts.
    await page.cmd('install');
    await page.until('the unsaved-changes question', (s) => s.question);
    await page.go('cmd', 'discard-question');
    const exit = await Promise.race([page.exited, sleep(60000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, 'the old program ends with 0 after the install');
    assert.deepEqual(readFileSync(program), packageBytes, 'the package replaced the program file');
    await waitFor('the new version to start', () => existsSync(marker));
  } catch (error) {
    if (page) explainFailure(page);
    throw error;
  } finally {
    if (page) await kill(page);
    for (const socket of tunnels) socket.destroy();
    proxy.close();
    server.close();
    stub.close();
    remove();
    rmSync(work, { recursive: true, force: true });
  }
});
