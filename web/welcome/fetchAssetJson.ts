// Fetching from the maker's servers: one time-out over headers and body, https only (redirects
// included), and a ceiling on the body so a hostile or broken server cannot fill the memory.

export class ApiError extends Error {
  override readonly name = 'ApiError';
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const DEFAULT_FETCH_TIMEOUT_MS = 10_000;
/** Feeds are a few hundred kilobytes; anything near this is not a feed. */
export const MAX_ASSET_JSON_BYTES = 16 * 1024 * 1024;

export interface FetchAssetOptions {
  timeoutMs?: number;
  /** Ask the cache to check with the server before answering a stored copy. */
  revalidate?: boolean;
  maxBytes?: number;
  /** Aborts the request from outside (a closed panel). */
  signal?: AbortSignal;
}

export interface FetchAssetBytesOptions extends FetchAssetOptions {
  /** The message of the error for a response that is not OK. */
  failureMessage?: (url: string, status: number) => string;
}

const defaultFailureMessage = (url: string, status: number) => `Fetch failed: ${url} (status ${status})`;

function isHttps(address: string): boolean {
  try {
    return new URL(address).protocol === 'https:';
  } catch {
    return false;
  }
}

async function readLimited(response: Response, url: string, maxBytes: number): Promise<Uint8Array> {
  const declared = Number(response.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > maxBytes) {
    await response.body?.cancel().catch(() => undefined);
    throw new Error(`Fetch refused: ${url} is larger than ${maxBytes} bytes`);
  }
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.byteLength;
    if (total > maxBytes) {
      await reader.cancel().catch(() => undefined);
      throw new Error(`Fetch refused: ${url} is larger than ${maxBytes} bytes`);
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return bytes;
}

/** The body of an https GET, read whole within the time-out. */
export async function fetchAssetBytes(url: string, options: FetchAssetBytesOptions = {}): Promise<Uint8Array> {
  const timeoutMs = options.timeoutMs ?? DEFAULT_FETCH_TIMEOUT_MS;
  const maxBytes = options.maxBytes ?? MAX_ASSET_JSON_BYTES;
  if (!isHttps(url)) throw new Error(`Fetch refused: ${url} is not an https address`);
  const controller = new AbortController();
  const timer = setTimeout(
    () => controller.abort(new DOMException(`Fetch timed out after ${timeoutMs} ms: ${url}`, 'AbortError')),
    timeoutMs,
  );
  const stopFromOutside = () => controller.abort(options.signal?.reason);
  options.signal?.addEventListener('abort', stopFromOutside, { once: true });
  if (options.signal?.aborted) stopFromOutside();
  try {
    const response = await fetch(url, {
      method: 'GET',
      cache: options.revalidate ? 'no-cache' : 'default',
      redirect: 'follow',
      signal: controller.signal,
    });
    if (response.redirected && !isHttps(response.url)) {
      await response.body?.cancel().catch(() => undefined);
      throw new Error(`Fetch refused: ${url} redirected to a non-https address`);
    }
    if (!response.ok) {
      await response.body?.cancel().catch(() => undefined);
      throw new ApiError(response.status, (options.failureMessage ?? defaultFailureMessage)(url, response.status));
    }
    return await readLimited(response, url, maxBytes);
  } finally {
    clearTimeout(timer);
    options.signal?.removeEventListener('abort', stopFromOutside);
  }
}

/** The parsed JSON body of an asset-server address; every failure is thrown to the caller. */
export async function fetchAssetJson<T = unknown>(url: string, options: FetchAssetOptions = {}): Promise<T> {
  const bytes = await fetchAssetBytes(url, options);
  return JSON.parse(new TextDecoder('utf-8').decode(bytes)) as T;
}
