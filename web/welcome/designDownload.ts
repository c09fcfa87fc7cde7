// Downloading a design file from the asset server, checked before anything is kept: the fetch's
// https-only rule, size limit and time-out over the whole body, then the design reader's
// acceptance of the bytes.
import { readProjectContent } from '../files/projectFlows';
import { secureAddress } from './feedLinks';
import { fetchAssetBytes } from './fetchAssetJson';

export const DESIGN_DOWNLOAD_TIMEOUT_MS = 60000;
/** Far above any design the asset server offers; a larger answer is not a design. */
export const MAX_DESIGN_BYTES = 100 * 1024 * 1024;

export interface DownloadOptions {
  /** Relative addresses are resolved against it. */
  base: string;
  /** The name the design reader is given (it tells current files from previous-generation ones). */
  fileName: string;
  timeoutMs?: number;
  maxBytes?: number;
}

/** The design's bytes, once the design reader has taken them; throws with a reason otherwise. */
export async function downloadDesign(raw: string, options: DownloadOptions): Promise<Uint8Array> {
  const address = secureAddress(raw, options.base);
  if (!address) throw new Error(`Fetch refused: ${String(raw).slice(0, 120)} is not an https address`);
  const bytes = await fetchAssetBytes(address, {
    timeoutMs: options.timeoutMs ?? DESIGN_DOWNLOAD_TIMEOUT_MS,
    maxBytes: options.maxBytes ?? MAX_DESIGN_BYTES,
    failureMessage: (url, status) => `fetch failed: ${url} (status ${status})`,
  });
  // Throws the reader's own message for an error page, a cut-off body or a file of another kind.
  await readProjectContent(new TextDecoder().decode(bytes), options.fileName);
  return bytes;
}
