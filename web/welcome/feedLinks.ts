// Addresses that come from feeds and markdown: resolved against a base, kept only when they are
// web addresses the system browser may open or the page may load.

/** The address resolved against `base`; one that cannot be resolved stays as written. */
export function resolveAgainst(raw: string, base: string): string {
  try {
    return new URL(raw, base.endsWith('/') ? base : `${base}/`).href;
  } catch {
    return raw;
  }
}

function protocolOf(address: string): string | null {
  try {
    return new URL(address).protocol;
  } catch {
    return null;
  }
}

/** A link target the system browser may open (absolute http or https), or null: then no link. */
export function openableLink(raw: unknown, base: string): string | null {
  if (typeof raw !== 'string' || raw.trim() === '') return null;
  const address = resolveAgainst(raw.trim(), base);
  const protocol = protocolOf(address);
  return protocol === 'http:' || protocol === 'https:' ? address : null;
}

/** An address the page may load an image or a file from: https only. */
export function secureAddress(raw: unknown, base: string): string | null {
  if (typeof raw !== 'string' || raw.trim() === '') return null;
  const address = resolveAgainst(raw.trim(), base);
  return protocolOf(address) === 'https:' ? address : null;
}

/** A feed's web link as written: opened only when it is an absolute http or https address. */
export function absoluteWebLink(raw: unknown): string | null {
  if (typeof raw !== 'string') return null;
  const protocol = protocolOf(raw.trim());
  return protocol === 'http:' || protocol === 'https:' ? raw.trim() : null;
}

/** An absolute https address as written, or null. */
export function absoluteHttps(raw: unknown): string | null {
  const link = absoluteWebLink(raw);
  return link && protocolOf(link) === 'https:' ? link : null;
}
