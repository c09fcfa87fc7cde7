// The updater through the real host, against a local HTTPS server with a certificate authority
// and a minisign key made for this run: no update, refusals that leave the program file alone,
// and a good package that replaces a copy of the program and starts it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, kill, scenario, shippedBuild, startStub, testBuild, waitFor } from '../host/harness.mjs';
import { explainFailure, launchPage } from './bridge-harness.mjs';

const run = (cmd, ...args) => execFileSync(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'] });
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

function makeKeys(dir, name) {
  const pub = join(dir, `${name}.pub`);
  const secret = join(dir, `${name}.key`);
  run('minisign', '-G', '-W', '-f', '-p', pub, '-s', secret);
  return {
    publicKey: readFileSync(pub).toString('base64'),
    sign(file) {
      run('minisign', '-S', '-s', secret, '-m', file, '-x', `${file}.minisig`);
      return readFileSync(`${file}.minisig`);
    },
  };
}

function makeCertificates(dir) {
  const d = (name) => join(dir, name);
  run(
    'openssl',
    'req',
    '-x509',
    '-newkey',
    'rsa:2048',
    '-nodes',
    '-days',
    '2',
    '-subj',
    '/CN=test-ca',
    '-keyout',
    d('ca.key'),
    '-out',
    d('ca.pem'),
  );
  run(
    'openssl',
    'req',
    '-newkey',
    'rsa:2048',
    '-nodes',
    '-subj',
    '/CN=127.0.0.1',
    '-keyout',
    d('server.key'),
    '-out',
    d('server.csr'),
  );
  writeFileSync(d('san.ext'), 'subjectAltName=IP:127.0.0.1\n');
  run(
    'openssl',
    'x509',
    '-req',
    '-in',
    d('server.csr'),
    '-CA',
    d('ca.pem'),
    '-CAkey',
    d('ca.key'),
    '-CAcreateserial',
    '-days',
    '2',
    '-extfile',
    d('san.ext'),
    '-out',
    d('server.pem'),
  );
  return { ca: d('ca.pem'), key: readFileSync(d('server.key')), cert: readFileSync(d('server.pem')) };
}

await scenario('updates through the host', async () => {
  const work = mkdtempSync(join(tmpdir(), 'brenvo-update-'));
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const key = makeKeys(work, 'release');
  const stranger = makeKeys(work, 'stranger');
  const certs = makeCertificates(work);

  const marker = join(work, 'started');
  const packagePath = join(work, 'brenvo-4.2.0');
  const packageBytes = Buffer.from(`#!/bin/sh\necho "new version started with: $*" > '${marker}'\n`);
  writeFileSync(packagePath, packageBytes);
  const goodSig = key.sign(packagePath).toString('base64');
  const strangerSig = stranger.sign(packagePath).toString('base64');
  // The same signature with one byte of its key id changed.
  const sigLines = Buffer.from(goodSig, 'base64').toString('utf8').split('\n');
  const sigBytes = Buffer.from(sigLines[1], 'base64');
  sigBytes[4] ^= 1;
  sigLines[1] = sigBytes.toString('base64');
  const wrongIdSig = Buffer.from(sigLines.join('\n')).toString('base64');

  let mode = '204';
  const offer = (signature, file = '/brenvo-4.2.0') => ({
    version: '4.2.0',
    notes: '棚の計算を直しました',
    pub_date: '2026-12-15T09:00:00Z',
    platforms: { 'linux-x86_64': { url: `${base}${file}`, ...(signature ? { signature } : {}) } },
  });
  const manifests = {
    same: () => ({ ...offer(goodSig), version: '4.1.2' }),
    'bad-date': () => ({ ...offer(goodSig), pub_date: 'next week' }),
    tampered: () => offer(goodSig, '/brenvo-tampered'),
    'wrong-key': () => offer(strangerSig),
    'wrong-key-id': () => offer(wrongIdSig),
    unsigned: () => offer(null),
    good: () => offer(goodSig),
  };
  const server = createServer({ key: certs.key, cert: certs.cert }, (req, res) => {
    if (req.url === '/data/updater.json') {
      if (mode === '204') return res.writeHead(204).end();
      res.writeHead(200, { 'content-type': 'application/json' });
      return res.end(JSON.stringify(manifests[mode]()));
    }
    if (req.url === '/brenvo-4.2.0') return res.end(packageBytes);
    if (req.url === '/brenvo-tampered')
      return res.end(Buffer.concat([packageBytes, Buffer.from('rm -rf "$HOME"\n')]));
    res.writeHead(404).end();
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `https://127.0.0.1:${server.address().port}`;

  // The copy of the program that the update replaces.
  const program = join(work, 'brenvo');
  copyFileSync(testBuild, program);
  chmodSync(program, 0o755);
  const original = sha(readFileSync(program));
  // Only the test build can be pointed elsewhere: the program itself knows no such setting.
  assert.ok(readFileSync(testBuild).includes('BRENVO_TEST_UPDATER_CA'));
  assert.ok(
    !readFileSync(shippedBuild).includes('BRENVO_TEST_UPDATER_CA'),
    'the shipped program has no updater overrides',
  );

  const page = launchPage({
    home,
    dataDir,
    stub,
    scenario: 'update',
    binary: program,
    env: {
      BRENVO_TEST_UPDATER_ENDPOINT: `${base}/data/updater.json`,
      BRENVO_TEST_UPDATER_PUBKEY: key.publicKey,
      BRENVO_TEST_UPDATER_CA: certs.ca,
    },
  });
  const step = async (next) => {
    mode = next;
    const before = page.reports().filter((r) => r.step === 'update').length;
    await page.go('update', next);
    return waitFor(
      `the update step ${next}`,
      () => page.reports().filter((r) => r.step === 'update')[before],
    );
  };
  try {
    await page.window();
    for (const quiet of ['204', 'same']) {
      const r = await step(quiet);
      assert.deepEqual([r.ok, r.version, r.install], [true, null, null], quiet);
    }
    const badDate = await step('bad-date');
    assert.equal(badDate.ok, false);
    assert.equal(badDate.error, 'invalid value for `pub_date`: next week');

    const refusals = {
      tampered: /does not match the file/,
      'wrong-key': /key id mismatch/,
      'wrong-key-id': /key id mismatch/,
    };
    for (const [name, pattern] of Object.entries(refusals)) {
      const r = await step(name);
      assert.equal(r.ok, true, name);
      assert.deepEqual(
        [r.version, r.currentVersion, r.date, r.body],
        ['4.2.0', '4.1.2', '2026-12-15T09:00:00Z', '棚の計算を直しました'],
      );
      assert.equal(r.install.ok, false, `${name} must not install`);
      assert.match(r.install.error, pattern, name);
      assert.equal(sha(readFileSync(program)), original, `${name} leaves the program file alone`);
    }
    const unsigned = await step('unsigned');
    assert.equal(unsigned.error, 'the `signature` field was not set on the updater response');
    assert.equal(existsSync(marker), false, 'nothing was started');

    mode = 'good';
    await page.go('update', 'good');
    const exit = await Promise.race([page.exited, sleep(30000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, 'the old program ends with 0 after the install');
    assert.deepEqual(readFileSync(program), packageBytes, 'the package replaced the program file');
    await waitFor('the new version to start', () => existsSync(marker));
    assert.match(readFileSync(marker, 'utf8'), /new version started/);
    assert.match(page.stderr, /\[updater\] installed 4\.2\.0/);
  } catch (error) {
    explainFailure(page);
    throw error;
  } finally {
    await kill(page);
    server.close();
    stub.close();
    remove();
    rmSync(work, { recursive: true, force: true });
  }
});
