import { afterEach, describe, expect, it, vi } from 'vitest';
import { mimeTypeFromName, pictureImageDataUrl } from './picture';
import { isDesktopMac, isMac, shortcutKeyLabels } from './platform';

afterEach(() => {
  vi.unstubAllGlobals();
  delete (globalThis as { __BRENVO_DESKTOP__?: boolean }).__BRENVO_DESKTOP__;
});

const onMac = () => vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)' });
const onLinux = () => vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' });

describe('the system', () => {
  it('tells a Mac by its user agent, and none without a navigator', () => {
    onMac();
    expect(isMac()).toBe(true);
    expect(isDesktopMac()).toBe(false);
    (globalThis as { __BRENVO_DESKTOP__?: boolean }).__BRENVO_DESKTOP__ = true;
    expect(isDesktopMac()).toBe(true);
    onLinux();
    expect(isMac()).toBe(false);
    vi.stubGlobal('navigator', undefined);
    expect(isMac()).toBe(false);
  });

  it.each([
    { shortcut: 'Ctrl+Shift+Z', mac: ['⇧', '⌘', 'Z'] },
    { shortcut: 'Shift+Alt+Ctrl+S', mac: ['⌥', '⇧', '⌘', 'S'] },
    { shortcut: 'Delete', mac: ['Delete'] },
  ])('labels $shortcut', ({ shortcut, mac }) => {
    onLinux();
    expect(shortcutKeyLabels(shortcut)).toEqual([shortcut]);
    onMac();
    expect(shortcutKeyLabels(shortcut)).toEqual(mac);
  });
});

describe('picture types', () => {
  it.each([
    ['photo.JPG', 'image/jpeg'],
    ['a.jpeg', 'image/jpeg'],
    ['scan.bmp', 'image/bmp'],
    ['anim.GIF', 'image/gif'],
    ['x.webp', 'image/webp'],
    ['archive.tar.png', 'image/png'],
    ['no-extension', 'image/png'],
    ['notes.txt', 'image/png'],
  ])('%s is %s', (name, mime) => expect(mimeTypeFromName(name)).toBe(mime));

  it('gives the empty text for an empty image', () => expect(pictureImageDataUrl('', 'image/png')).toBe(''));
});
