// The start-up load of the user's standard sets and the coupling of the active set to the
// interface language.
import { i18n, localeForLanguage } from '../i18n/index';
import { loadUserStandardSets } from './standardPersistence';
import { builtinStandardSets, useStandardSetStore } from './standardSetStore';

/** Makes the active set one of the language's region, when it is not already. */
export function syncStandardSetWithLanguage(language: string = i18n.language): void {
  useStandardSetStore.getState().syncActiveSetWithLanguage(localeForLanguage(language));
}

let loading: Promise<void> | null = null;

/**
 * Loads the user's set files once, behind the built-in sets, then couples the active set to
 * the language. A failure leaves the built-ins only and reaches the caller.
 */
export function loadStandardSetsAtStartup(): Promise<void> {
  loading ??= (async () => {
    try {
      const loaded = await loadUserStandardSets();
      if (loaded.length > 0)
        useStandardSetStore.getState().restoreSets([...builtinStandardSets(), ...loaded]);
    } finally {
      syncStandardSetWithLanguage();
    }
  })();
  return loading;
}

/** Settles once the user's sets are in the store (or failed to load); for the design import. */
export function userStandardSetsReady(): Promise<void> {
  return (loading ?? Promise.resolve()).catch(() => undefined);
}
