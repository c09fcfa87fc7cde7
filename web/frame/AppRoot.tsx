import { useEffect, useRef, useState } from 'react';
import { App } from './App';
import { isDesktopShell } from '../host/bridge';
import { checkForUpdate, type AppUpdate } from '../welcome/appUpdate';
import { UpdateAvailableDialog } from '../welcome/UpdateAvailableDialog';

let updateCheck: Promise<AppUpdate | null> | null = null;

/** The once-per-run update check: every later call answers the first call's promise. */
export function runUpdateCheckOnce(): Promise<AppUpdate | null> {
  updateCheck ??= isDesktopShell() ? checkForUpdate() : Promise.resolve(null);
  return updateCheck;
}

/** The root: starts the update check once per run and fades the frame in over half a second. */
export function AppRoot() {
  const [update, setUpdate] = useState<AppUpdate | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const handleClosed = useRef(false);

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

  // Once dismissed, the offer stays away for the run and the host's handle is given back.
  const dismiss = () => {
    setDismissed(true);
    if (handleClosed.current) return;
    handleClosed.current = true;
    update?.close().catch((error: unknown) => console.warn('[App] closing the update failed', error));
  };

  return (
    <div className="w-full h-full" style={{ animation: 'appFadeIn 500ms ease-out' }}>
      <App />
      <UpdateAvailableDialog open={update !== null && !dismissed} update={update} onLater={dismiss} onInstallFailed={dismiss} />
    </div>
  );
}
