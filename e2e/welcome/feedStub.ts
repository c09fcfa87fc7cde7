// The maker's servers and the video service for the browser: an HTTP proxy that tunnels the three
// known hosts to a local HTTPS server with a certificate made for this run, and records any other
// host the page tries to reach.
import { execFileSync } from 'node:child_process';
import { createHash, X509Certificate } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createHttpServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { connect, type AddressInfo, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const HOSTS = ['assets.brenvo.app', 'brenvo.app', 'www.googleapis.com'] as const;

export interface StubRequest {
  host: string;
  path: string;
  method: string;
}

export type Handler = (path: string, url: URL) => { status?: number; type?: string; body: string | Buffer } | null;

function makeCertificate(): { key: Buffer; cert: Buffer; spki: string } {
  const dir = mkdtempSync(join(tmpdir(), 'brenvo-feed-stub-'));
  try {
    execFileSync('openssl', [
      'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=brenvo-feed-stub',
      '-addext', `subjectAltName=${HOSTS.map((h) => `DNS:${h}`).join(',')}`,
      '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem'),
    ], { stdio: 'ignore' });
    const cert = readFileSync(join(dir, 'cert.pem'));
    const der = new X509Certificate(cert).publicKey.export({ type: 'spki', format: 'der' });
    return { key: readFileSync(join(dir, 'key.pem')), cert, spki: createHash('sha256').update(der).digest('base64') };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export async function startFeedStub(handler: Handler) {
  const requests: StubRequest[] = [];
  const strays: string[] = [];
  const { key, cert, spki } = makeCertificate();

  const answer = (req: IncomingMessage, res: ServerResponse) => {
    const host = (req.headers.host ?? '').replace(/:\d+$/, '');
    const url = new URL(req.url ?? '/', `https://${host}`);
    if (process.env.STUB_DEBUG) console.log(Date.now(), 'GET', host, url.pathname);
    requests.push({ host, path: url.pathname + url.search, method: req.method ?? '' });
    const common = { 'access-control-allow-origin': '*', 'cache-control': 'no-store' };
    const found = handler(`${host}${url.pathname}`, url);
    if (!found) return res.writeHead(404, { ...common, 'content-type': 'text/plain' }).end('not here');
    res.writeHead(found.status ?? 200, { ...common, 'content-type': found.type ?? 'application/json' }).end(found.body);
  };
  const https = createHttpsServer({ key, cert }, answer);
  await new Promise<void>((done) => https.listen(0, '127.0.0.1', done));
  const httpsPort = (https.address() as AddressInfo).port;

  const proxy = createHttpServer((req, res) => {
    strays.push(`http ${req.url}`);
    res.writeHead(403).end();
  });
  const tunnels = new Set<Socket>();
  proxy.on('connect', (req, socket: Socket, head) => {
    tunnels.add(socket);
    if (process.env.STUB_DEBUG) console.log(Date.now(), 'CONNECT', req.url);
    socket.on('close', () => tunnels.delete(socket));
    const [host, port] = (req.url ?? '').split(':');
    if (!(HOSTS as readonly string[]).includes(host) || port !== '443') {
      strays.push(`connect ${req.url}`);
      socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
      return;
    }
    const upstream = connect(httpsPort, '127.0.0.1', () => {
      socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      if (head.length) upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    upstream.on('error', () => socket.destroy());
    socket.on('error', () => upstream.destroy());
  });
  await new Promise<void>((done) => proxy.listen(0, '127.0.0.1', done));
  const proxyUrl = `http://127.0.0.1:${(proxy.address() as AddressInfo).port}`;

  return {
    requests,
    strays,
    /** Launch flags: every other host goes through the proxy, and only this run's certificate is trusted. */
    chromiumArgs: [`--proxy-server=${proxyUrl}`, `--ignore-certificate-errors-spki-list=${spki}`],
    close: async () => {
      for (const socket of tunnels) socket.destroy();
      proxy.closeAllConnections();
      await new Promise((done) => proxy.close(done));
      https.closeAllConnections();
      await new Promise((done) => https.close(done));
    },
  };
}
