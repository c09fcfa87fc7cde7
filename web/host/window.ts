// The current window (always `main`) and its close request.
import { invoke } from './bridge';

export const minimize = () => invoke<null>('window.minimize').then(() => undefined);
export const toggleMaximize = () => invoke<null>('window.toggleMaximize').then(() => undefined);
/** Asks to close, as the system close button does: the close-request handlers decide. */
export const close = () => invoke<null>('window.close').then(() => undefined);
/** Closes at once, without a close request. */
export const destroy = () => invoke<null>('window.destroy').then(() => undefined);
export const isMaximized = () => invoke<boolean>('window.isMaximized');
export const isFullscreen = () => invoke<boolean>('window.isFullscreen');

export interface CloseRequestedEvent {
  readonly event: 'close-requested';
  readonly id: number;
  readonly payload: null;
  preventDefault(): void;
  isPreventDefault(): boolean;
}

type CloseHandler = (event: CloseRequestedEvent) => void | Promise<void>;

const handlers = new Map<number, CloseHandler>();
let nextEventId = 1;

// The host calls this when the window is asked to close, and waits for its answer.
async function dispatchCloseRequest(): Promise<{ handled: number; prevented: boolean }> {
  let prevented = false;
  const event: CloseRequestedEvent = {
    event: 'close-requested',
    id: nextEventId++,
    payload: null,
    preventDefault: () => {
      prevented = true;
    },
    isPreventDefault: () => prevented,
  };
  const current = [...handlers.values()];
  for (const handler of current) {
    try {
      await handler(event);
    } catch (error) {
      console.error('[host] close-request handler failed:', error);
    }
  }
  return { handled: current.length, prevented };
}

/** Subscribes to the close request; answers the unsubscribe function. */
export async function onCloseRequested(handler: CloseHandler): Promise<() => void> {
  (globalThis as { __brenvoCloseRequest?: typeof dispatchCloseRequest }).__brenvoCloseRequest =
    dispatchCloseRequest;
  const id = await invoke<number>('event.listen', { event: 'close-requested' });
  handlers.set(id, handler);
  return () => {
    if (!handlers.delete(id)) return;
    invoke('event.unlisten', { id }).catch(() => undefined);
  };
}
