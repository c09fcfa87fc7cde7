// @vitest-environment happy-dom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MarkdownView } from './MarkdownView';

afterEach(() => cleanup());

const BASE = 'https://site.example.test';
const HOSTILE = [
  '<script>window.__ran = 1</script>',
  '<img src="x" onerror="window.__ran = 2">',
  '<a href="https://evil.test">raw html link</a>',
  '[js](javascript:window.__ran=3) [data](data:text/html,<b>x</b>) [mail](mailto:a@b.test)',
  '[relative](/news/42) [absolute](http://brenvo.example/x)',
  '![plain](http://img.test/a.png) ![secure](https://img.test/b.png) ![rel](/c.png)',
].join('\n\n');

describe('MarkdownView', () => {
  it('renders no raw HTML and links only to web addresses, resolved against the base', () => {
    const { container } = render(<MarkdownView text={HOSTILE} base={BASE} look="news" />);
    expect(container.querySelector('script')).toBeNull();
    expect(container.querySelectorAll('[onerror]').length).toBe(0);
    expect([...container.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual([
      `${BASE}/news/42`,
      'http://brenvo.example/x',
    ]);
    expect(container.textContent).toContain('js');
    expect([...container.querySelectorAll('img')].map((img) => img.getAttribute('src'))).toEqual([
      'https://img.test/b.png',
      `${BASE}/c.png`,
    ]);
  });

  it('opens a link outside the page instead of following it', () => {
    const opened = vi.spyOn(window, 'open').mockImplementation(() => null);
    const { container } = render(<MarkdownView text="[go](/news/1)" base={BASE} look="notes" />);
    const event = new MouseEvent('click', { bubbles: true, cancelable: true });
    container.querySelector('a')!.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(opened).toHaveBeenCalledWith(`${BASE}/news/1`, '_blank', 'noopener,noreferrer');
    fireEvent.click(container);
  });
});
