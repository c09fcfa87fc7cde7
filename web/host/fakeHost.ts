// A recording stand-in for the host, for unit tests of the page's host layer: every call and
// transfer is kept, and each command answers from a table the test fills.
import { setHostTransport, type HostTransport } from './bridge';

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

type Answer = (args: Record<string, unknown>) => unknown;

export class FakeHost implements HostTransport {
  readonly calls: RecordedCall[] = [];
  readonly uploads = new Map<string, Uint8Array>();
  readonly downloads = new Map<string, Uint8Array>();
  private answers = new Map<string, Answer>();
  private previous: HostTransport | null = null;
  private tickets = 0;

  answer(cmd: string, answer: Answer): this {
    this.answers.set(cmd, answer);
    return this;
  }

  /** Files the fake's read and write commands serve, by path. */
  readonly files = new Map<string, Uint8Array>();

  constructor() {
    this.answer('fs.readFile', ({ path }) => {
      const bytes = this.files.get(String(path));
      if (!bytes) throw new Error(`cannot read ${String(path)}: No such file or directory`);
      const ticket = this.ticket();
      this.downloads.set(ticket, bytes);
      return { ticket, size: bytes.length };
    });
    this.answer('fs.writeFile', ({ path }) => {
      const ticket = this.ticket();
      this.uploads.set(ticket, new Uint8Array());
      this.pendingWrites.set(ticket, String(path));
      return { ticket };
    });
    this.answer('fs.readTextFile', ({ path }) => {
      const bytes = this.files.get(String(path));
      if (!bytes) throw new Error(`cannot read ${String(path)}: No such file or directory`);
      return new TextDecoder().decode(bytes);
    });
    this.answer('fs.writeTextFile', ({ path, contents }) => {
      this.files.set(String(path), new TextEncoder().encode(String(contents)));
      return null;
    });
    this.answer('fs.exists', ({ path }) => this.files.has(String(path)) || this.folders.has(String(path)));
    this.answer('fs.mkdir', ({ path }) => {
      this.folders.add(String(path));
      return null;
    });
    this.answer('path.documentDir', () => '/home/me/Documents');
    this.answer('path.join', ({ paths }) => (paths as string[]).join('/').replace(/\/+/g, '/'));
    this.answer('path.dirname', ({ path }) => String(path).replace(/\/[^/]*$/, '') || '/');
  }

  readonly folders = new Set<string>();
  private pendingWrites = new Map<string, string>();

  private ticket(): string {
    this.tickets += 1;
    return `t${this.tickets}`;
  }

  install(): this {
    this.previous = setHostTransport(this);
    (globalThis as { __BRENVO_DESKTOP__?: boolean }).__BRENVO_DESKTOP__ = true;
    return this;
  }

  uninstall(): void {
    if (this.previous) setHostTransport(this.previous);
    delete (globalThis as { __BRENVO_DESKTOP__?: boolean }).__BRENVO_DESKTOP__;
  }

  callsOf(cmd: string): RecordedCall[] {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  async call(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ cmd, args });
    const answer = this.answers.get(cmd);
    if (!answer) throw new Error('unknown command');
    return answer(args);
  }

  async fetch(path: string, init?: RequestInit): Promise<Response> {
    const ticket = path.replace('/__host/transfer/', '');
    if (init?.method === 'POST') {
      const body = new Uint8Array(init.body as Uint8Array);
      this.uploads.set(ticket, body);
      const target = this.pendingWrites.get(ticket);
      if (target === undefined) return new Response('unknown or used transfer ticket', { status: 404 });
      this.pendingWrites.delete(ticket);
      this.files.set(target, body);
      return new Response('', { status: 200 });
    }
    const bytes = this.downloads.get(ticket);
    if (!bytes) return new Response('unknown or used transfer ticket', { status: 404 });
    this.downloads.delete(ticket);
    return new Response(new Uint8Array(bytes), { status: 200 });
  }
}
