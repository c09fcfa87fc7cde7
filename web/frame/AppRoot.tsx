import { useEffect, useState } from 'react';
import { App } from './App';
import { isDesktopShell } from '../host/bridge';
import { checkForUpdate, type Update } from '../host/system';

let updateCheck: Promise<Update | null> | null = null;

/** The once-per-run update check: every later call answers the first call's promise. */
export function runUpdateCheckOnce(): Promise<Update | null> {
  updateCheck ??= isDesktopShell() ? checkForUpdate() : Promise.resolve(null);
  return updateCheck;
}

/** The root: starts the update check once per run and fades the frame in over half a second. */
export function AppRoot() {
  // Kept for the update dialog, which shows itself from this record when it is present.
  const [, setUpdate] = useState<Update | null>(null);

  useEffect(() => {
    let mounted = true;
    runUpdateCheckOnce()
      .then((found) => {
        if (mounted && found) setUpdate(found);
      })
      .catch((error: unknown) => console.warn('[App] update check failed', error));
    return () => {
      mounted = false;
    };
  }, []);

  return (
    <div className="w-full h-full" style={{ animation: 'appFadeIn 500ms ease-out' }}>
      <App />
    </div>
  );
}
