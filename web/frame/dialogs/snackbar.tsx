import { mdiClose } from '@mdi/js';
import { createContext, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../components/Button';
import { Icon } from '../components/Icon';
import { joinClassNames } from '../components/joinClassNames';
import { linkNotifier, type NotificationSeverity, type NotifyOptions } from '../../state/links';

export type { NotificationSeverity, NotifyOptions };

export interface Notification {
  id: number;
  /** Usually a text (its line breaks show); any content for a richer notice. */
  message: ReactNode;
  severity: NotificationSeverity;
  duration: number;
  dismissible: boolean;
}

export interface SnackbarOperations {
  show: (message: ReactNode, options?: NotifyOptions) => number;
  dismiss: (id: number) => void;
  dismissAll: () => void;
}

export const DEFAULT_NOTIFICATION_DURATION = 3500;

let registered: SnackbarOperations | null = null;

/** Posts a notification through the mounted provider; answers its id, or -1 without a provider. */
export function notify(message: ReactNode, options?: NotifyOptions): number {
  if (!registered) {
    console.warn('[Snackbar] SnackbarProvider is not mounted; notify() is a no-op');
    return -1;
  }
  return registered.show(message, options);
}
linkNotifier(notify);

const SnackbarContext = createContext<SnackbarOperations | null>(null);

export function useSnackbar(): SnackbarOperations {
  const operations = useContext(SnackbarContext);
  if (!operations) throw new Error('useSnackbar must be used within a <SnackbarProvider>');
  return operations;
}

const SEVERITY_COLORS: Record<NotificationSeverity, string> = {
  info: 'bg-severity-info-bg text-severity-info-fg',
  success: 'bg-severity-success-bg text-severity-success-fg',
  warning: 'bg-severity-warning-bg text-severity-warning-fg',
  error: 'bg-severity-error-bg text-severity-error-fg',
};

export function SnackbarProvider({ maxStack = 5, children }: { maxStack?: number; children?: ReactNode }) {
  const [items, setItems] = useState<Notification[]>([]);
  // The list and timers live in refs so that `show` can answer its id and trim synchronously.
  const listRef = useRef<Notification[]>([]);
  const timersRef = useRef(new Map<number, ReturnType<typeof setTimeout>>());
  const nextIdRef = useRef(1);
  const maxStackRef = useRef(maxStack);
  useEffect(() => {
    maxStackRef.current = maxStack;
  }, [maxStack]);

  const operations = useMemo<SnackbarOperations>(() => {
    const cancelTimer = (id: number) => {
      const timer = timersRef.current.get(id);
      if (timer !== undefined) clearTimeout(timer);
      timersRef.current.delete(id);
    };
    const publish = (list: Notification[]) => {
      listRef.current = list;
      setItems(list);
    };
    const dismiss = (id: number) => {
      cancelTimer(id);
      if (listRef.current.some((n) => n.id === id)) publish(listRef.current.filter((n) => n.id !== id));
    };
    const dismissAll = () => {
      for (const id of [...timersRef.current.keys()]) cancelTimer(id);
      if (listRef.current.length) publish([]);
    };
    const show = (message: ReactNode, options: NotifyOptions = {}) => {
      const id = nextIdRef.current;
      nextIdRef.current += 1;
      const notification: Notification = {
        id,
        message,
        severity: options.severity ?? 'info',
        duration: options.duration ?? DEFAULT_NOTIFICATION_DURATION,
        dismissible: options.dismissible ?? true,
      };
      const list = [...listRef.current, notification];
      while (list.length > Math.max(1, maxStackRef.current)) cancelTimer(list.shift()!.id);
      publish(list);
      if (notification.duration > 0) {
        timersRef.current.set(
          id,
          setTimeout(() => dismiss(id), notification.duration),
        );
      }
      return id;
    };
    return { show, dismiss, dismissAll };
  }, []);

  useEffect(() => {
    registered = operations;
    const timers = timersRef.current;
    return () => {
      if (registered === operations) registered = null;
      for (const timer of timers.values()) clearTimeout(timer);
      timers.clear();
    };
  }, [operations]);

  return (
    <SnackbarContext.Provider value={operations}>
      {children}
      <SnackbarStrip items={items} onDismiss={operations.dismiss} />
    </SnackbarContext.Provider>
  );
}

function SnackbarStrip({ items, onDismiss }: { items: Notification[]; onDismiss: (id: number) => void }) {
  const { t } = useTranslation();
  return createPortal(
    <div
      className="pointer-events-none fixed inset-x-0 bottom-[3rem] z-[10000] flex flex-col items-center gap-2 px-4"
      aria-live="polite"
      aria-relevant="additions"
      data-testid="snackbar.strip"
    >
      {items.map((n) => (
        <div
          key={n.id}
          role={n.severity === 'error' || n.severity === 'warning' ? 'alert' : 'status'}
          data-severity={n.severity}
          className={joinClassNames(
            'flex items-start gap-2 min-w-[15rem] max-w-[35rem] rounded px-3 py-2 shadow-lg',
            'text-[13px] whitespace-pre-wrap break-words [overflow-wrap:anywhere]',
            SEVERITY_COLORS[n.severity],
          )}
        >
          <span className="flex-1 min-w-0 py-0.5">{n.message}</span>
          {n.dismissible && (
            <IconButton
              size="sm"
              className="pointer-events-auto text-inherit hover:bg-black/15!"
              aria-label={t('common.close')}
              onClick={() => onDismiss(n.id)}
            >
              <Icon path={mdiClose} size="14px" />
            </IconButton>
          )}
        </div>
      ))}
    </div>,
    document.body,
  );
}
