// The open-source software the program ships, with their licences. The page's packages are
// listed here for every dependency; the build keeps those really bundled into the page and
// fails on a bundled package that has no entry (see vite.config.ts).
import pagePackageCredits from './pagePackageCredits.json';

export interface CreditEntry {
  name: string;
  license: string;
  /** The project's web page. */
  url: string;
  /** A message key of a note shown under the name. */
  noteKey?: string;
  /** The npm package the entry stands for, for the build's check. */
  packageName?: string;
}

export interface CreditSection {
  title: string;
  entries: readonly CreditEntry[];
}

/** Every dependency the page may bundle, in the order the list shows them. */
export const PAGE_PACKAGE_CREDITS: readonly CreditEntry[] = pagePackageCredits;

/** The host's native libraries as the program links them (src/CMakeLists.txt, src/services). */
const HOST_CREDITS: readonly CreditEntry[] = [
  { name: 'GTK 3', license: 'LGPL-2.1-or-later', url: 'https://www.gtk.org' },
  { name: 'GLib', license: 'LGPL-2.1-or-later', url: 'https://gitlab.gnome.org/GNOME/glib' },
  { name: 'WebKitGTK', license: 'LGPL-2.1-or-later / BSD-2-Clause', url: 'https://webkitgtk.org' },
  { name: 'libsoup 3', license: 'LGPL-2.0-or-later', url: 'https://libsoup.org' },
  { name: 'GStreamer (the web view\u2019s media encoders)', license: 'LGPL-2.1-or-later', url: 'https://gstreamer.freedesktop.org' },
  { name: 'libcurl', license: 'curl', url: 'https://curl.se' },
  { name: 'libsodium', license: 'ISC', url: 'https://libsodium.org' },
  { name: 'Brotli', license: 'MIT', url: 'https://github.com/google/brotli' },
];

const FONT_CREDITS: readonly CreditEntry[] = [
  {
    name: 'Noto Sans JP',
    license: 'SIL Open Font License 1.1',
    url: 'https://fonts.google.com/noto/specimen/Noto+Sans+JP',
    noteKey: 'about.licenses.note.oflLocation',
  },
  { name: 'M PLUS 1 (fonts/mplus-OFL.txt)', license: 'SIL Open Font License 1.1', url: 'https://mplusfonts.github.io' },
  { name: 'Roboto (fonts/Roboto-LICENSE.txt)', license: 'Apache-2.0', url: 'https://fonts.google.com/specimen/Roboto' },
];

/** The build writes the bundled packages over this text; outside a build it stays unparsable. */
const SHIPPED_PLACEHOLDER = '__BRENVO_SHIPPED_PACKAGES__';

function readShipped(): readonly string[] | null {
  try {
    const list: unknown = JSON.parse(SHIPPED_PLACEHOLDER);
    return Array.isArray(list) ? list.filter((item): item is string => typeof item === 'string') : null;
  } catch {
    return null;
  }
}

export function shippedPageCredits(shipped: readonly string[] | null = readShipped()): CreditEntry[] {
  if (!shipped) return [...PAGE_PACKAGE_CREDITS];
  const set = new Set(shipped);
  return PAGE_PACKAGE_CREDITS.filter((entry) => entry.packageName && set.has(entry.packageName));
}

export const CREDITS: readonly CreditSection[] = [
  { title: 'Front-end', entries: shippedPageCredits() },
  { title: 'Desktop runtime', entries: HOST_CREDITS },
  { title: 'Fonts', entries: FONT_CREDITS },
];
