// Raw-deflated data from files is inflated under a cap, so a small hostile text cannot grow into
// gigabytes before anything looks at it.
import { Inflate } from 'pako';

/** Pictures of a design are photographs at most; far larger output is a bomb. */
export const MAX_PICTURE_BYTES = 64 * 1024 * 1024;
export const MAX_THUMBNAIL_BYTES = 16 * 1024 * 1024;

class OverCap extends Error {}

export type CappedInflate = Uint8Array | 'broken' | 'overCap';

/** The inflated bytes, `broken` for data that is broken or incomplete, `overCap` past the cap. */
export function inflateRawCapped(data: Uint8Array, cap: number): CappedInflate {
  const chunks: Uint8Array[] = [];
  let total = 0;
  const inflater = new Inflate({ raw: true });
  inflater.onData = (chunk: Uint8Array) => {
    total += chunk.length;
    if (total > cap) throw new OverCap();
    chunks.push(chunk);
  };
  inflater.onEnd = () => undefined;
  try {
    inflater.push(data, true);
  } catch (error) {
    return error instanceof OverCap ? 'overCap' : 'broken';
  }
  if (inflater.err || !inflater.ended || total === 0) return 'broken';
  const out = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

/** Standard base64 to bytes, or null for text that is not base64. */
export function base64ToBytesOrNull(text: string): Uint8Array | null {
  const compact = text.replace(/\s+/g, '');
  if (compact === '' || !/^[A-Za-z0-9+/]*={0,2}$/.test(compact)) return null;
  try {
    const binary = atob(compact);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}
