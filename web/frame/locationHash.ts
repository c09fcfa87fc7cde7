import { useSyncExternalStore } from 'react';

function subscribe(onChange: () => void): () => void {
  window.addEventListener('hashchange', onChange);
  window.addEventListener('popstate', onChange);
  return () => {
    window.removeEventListener('hashchange', onChange);
    window.removeEventListener('popstate', onChange);
  };
}

function readHash(): string {
  return window.location.hash;
}

/** The address's hash ("#/catalog"), or an empty text when there is none. */
export function useLocationHash(): string {
  return useSyncExternalStore(subscribe, readHash, () => '');
}

/** Goes to the hash as a new history entry; an empty text leaves the path and query alone. */
export function navigateToHash(hash: string): void {
  const wanted = hash === '' || hash.startsWith('#') ? hash : `#${hash}`;
  // The browser reports a bare "#" as no hash, so asking for it means asking for none.
  if (wanted === '' || wanted === '#') {
    if (window.location.hash === '') return;
    const oldURL = window.location.href;
    const { pathname, search } = window.location;
    window.history.pushState(null, '', pathname + search);
    // pushState sends no event of its own; the hash readers must still hear of it.
    window.dispatchEvent(new HashChangeEvent('hashchange', { oldURL, newURL: window.location.href }));
    return;
  }
  if (window.location.hash === wanted) return;
  window.location.hash = wanted;
}
