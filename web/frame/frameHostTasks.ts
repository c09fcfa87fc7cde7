// What the frame keeps running while it is mounted inside the desktop host.
import { startAutoSaveTimer } from './autoSaveTimer';
import { installCloseRequestHandler } from './closeRequest';

/** Starts the close-request handler and the auto-save timer; answers the function that ends both. */
export function startFrameHostTasks(): () => void {
  const endClose = installCloseRequestHandler();
  const stopTimer = startAutoSaveTimer();
  return () => {
    endClose();
    stopTimer();
  };
}
