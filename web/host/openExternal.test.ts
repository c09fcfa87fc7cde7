// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { isOpenableAddress, openExternal } from './system';

describe('openExternal outside the host', () => {
  it.each([
    ['https://example.com/a', true],
    ['http://example.com', true],
    ['mailto:shop@example.com', true],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['data:text/html,<b>x</b>', false],
    ['not an address', false],
  ])('%s openable: %s', async (url, openable) => {
    expect(isOpenableAddress(url)).toBe(openable);
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    if (openable) {
      await openExternal(url);
      expect(open).toHaveBeenCalledWith(url, '_blank', 'noopener,noreferrer');
    } else {
      await expect(openExternal(url)).rejects.toThrow(/refused/);
      expect(open).not.toHaveBeenCalled();
    }
  });
});
