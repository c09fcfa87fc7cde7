// The page's side of the command bridge: one asynchronous call per native operation, answered
// with a JSON value or rejected with the host's error text. File bytes never travel as JSON: the
// checked call hands out a one-time ticket and the bytes go through the app's own address.

export interface HostTransport {
  call(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  fetch(path: string, init?: RequestInit): Promise<Response>;
}

interface WebKitHandlers {
  webkit?: { messageHandlers?: { brenvo?: { postMessage(message: unknown): Promise<unknown> } } };
  __BRENVO_DESKTOP__?: boolean;
}

const TRANSFER_PATH = '/__host/transfer/';

let nextId = 1;
const webKitTransport: HostTransport = {
  call(cmd, args) {
    const handler = (globalThis as WebKitHandlers).webkit?.messageHandlers?.brenvo;
    if (!handler) return Promise.reject(new Error('the desktop host is not available'));
    return handler.postMessage({ id: nextId++, cmd, args });
  },
  fetch: (path, init) => fetch(path, init),
};

let transport: HostTransport = webKitTransport;

/** True inside the desktop host, which marks the page before any of its scripts run. */
export function isDesktopShell(): boolean {
  return (globalThis as WebKitHandlers).__BRENVO_DESKTOP__ === true;
}

/** Replaces how calls reach the host (tests); returns the previous transport. */
export function setHostTransport(next: HostTransport): HostTransport {
  const previous = transport;
  transport = next;
  return previous;
}

/** Calls a native operation; rejects with an Error whose message is the host's error text. */
export async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await transport.call(cmd, args)) as T;
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
}

async function failureText(response: Response): Promise<Error> {
  const text = await response.text().catch(() => '');
  return new Error(text || `transfer failed with status ${response.status}`);
}

/** Collects the bytes a checked call put behind `ticket`. */
export async function downloadTicket(ticket: string): Promise<Uint8Array> {
  const response = await transport.fetch(TRANSFER_PATH + ticket, { cache: 'no-store' });
  if (!response.ok) throw await failureText(response);
  return new Uint8Array(await response.arrayBuffer());
}

/** Sends bytes to what a checked call authorised under `ticket`; answers the route's text. */
export async function uploadTicket(ticket: string, bytes: Uint8Array): Promise<string> {
  const body = new Uint8Array(bytes.byteLength);
  body.set(bytes);
  const response = await transport.fetch(TRANSFER_PATH + ticket, { method: 'POST', body, cache: 'no-store' });
  if (!response.ok) throw await failureText(response);
  return response.text();
}
