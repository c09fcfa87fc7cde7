// @vitest-environment happy-dom
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { navigateToHash, useLocationHash } from './locationHash';

let hashEvents: string[] = [];
const recordHashEvent = (event: HashChangeEvent) => hashEvents.push(event.newURL);

/** Lets the browser's own hash events (queued as tasks) arrive. */
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 10)));

/** Starts from this address with no event on record (happy-dom, unlike browsers, announces replaceState). */
async function startAt(url: string): Promise<void> {
  window.history.replaceState(null, '', url);
  await settle();
  hashEvents = [];
}

beforeEach(async () => {
  window.addEventListener('hashchange', recordHashEvent);
  await startAt('/app/index.html?lang=ja');
});
afterEach(() => {
  window.removeEventListener('hashchange', recordHashEvent);
  cleanup();
});

describe('navigateToHash', () => {
  it.each(['/catalog', '#/catalog'])('sets %s as the hash #/catalog in a new history entry', async (hash) => {
    const entries = window.history.length;
    navigateToHash(hash);
    await settle();
    expect(window.location.href).toBe('http://localhost:3000/app/index.html?lang=ja#/catalog');
    expect(window.history.length).toBe(entries + 1);
    expect(hashEvents).toHaveLength(1);
  });

  it.each([
    { name: 'the hash it already has', start: '#/catalog', ask: '/catalog' },
    { name: 'no hash when there is none', start: '', ask: '' },
    { name: 'a bare # when there is none', start: '', ask: '#' },
  ])('does nothing when asked for $name', async ({ start, ask }) => {
    await startAt(`/app/index.html?lang=ja${start}`);
    const entries = window.history.length;
    navigateToHash(ask);
    await settle();
    expect(window.location.hash).toBe(start);
    expect(window.history.length).toBe(entries);
    expect(hashEvents).toEqual([]);
  });

  it('removes the hash keeping path and query, as a new entry that the back navigation undoes', async () => {
    navigateToHash('#/catalog');
    await settle();
    hashEvents = [];
    const entries = window.history.length;
    navigateToHash('');
    expect(window.location.href).toBe('http://localhost:3000/app/index.html?lang=ja');
    expect(window.history.length).toBe(entries + 1);
    // Sent at once: pushState gives the readers no event of its own.
    expect(hashEvents).toEqual(['http://localhost:3000/app/index.html?lang=ja']);
    window.history.back();
    await settle();
    expect(window.location.hash).toBe('#/catalog');
  });
});

describe('useLocationHash', () => {
  it('follows hash changes, their removal and the back navigation', async () => {
    await startAt('/app/index.html#/start');
    const { result } = renderHook(() => useLocationHash());
    expect(result.current).toBe('#/start');

    act(() => navigateToHash('/catalog'));
    await waitFor(() => expect(result.current).toBe('#/catalog'));
    act(() => navigateToHash(''));
    expect(result.current).toBe('');

    act(() => window.history.back());
    await waitFor(() => expect(result.current).toBe('#/catalog'));

    // A history step hands over its address by popstate alone when the entry was written silently.
    act(() => {
      window.history.replaceState(null, '', '/app/index.html#/quiet');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    expect(result.current).toBe('#/quiet');
  });
});
