// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { downloadBytes, pickBrowserFile } from './browserFiles';

describe('browser fall-backs', () => {
  it('picks a file through a temporary input, and null on cancel', async () => {
    const clicks: HTMLInputElement[] = [];
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (this: HTMLInputElement) {
      clicks.push(this);
    });
    const picked = pickBrowserFile(['.png', 'image/jpeg']);
    const input = clicks[0];
    expect(input.type).toBe('file');
    expect(input.accept).toBe('.png,image/jpeg');
    const file = new File([new Uint8Array([1, 2])], 'a.png', { type: 'image/png' });
    Object.defineProperty(input, 'files', { value: [file] });
    input.dispatchEvent(new Event('change'));
    expect(await picked).toBe(file);
    expect(document.querySelectorAll('input[type=file]')).toHaveLength(0);

    const cancelled = pickBrowserFile(['.brenv4']);
    clicks[1].dispatchEvent(new Event('cancel'));
    expect(await cancelled).toBeNull();
  });

  it('downloads bytes under the given name', () => {
    const anchors: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      anchors.push(this);
    });
    downloadBytes(new Uint8Array([37, 80]), 'cutlist.pdf', 'application/pdf');
    expect(anchors[0].download).toBe('cutlist.pdf');
    expect(anchors[0].href).toMatch(/^blob:/);
    expect(document.querySelectorAll('a')).toHaveLength(0);
  });
});
