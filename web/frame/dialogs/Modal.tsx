import { useEffect, useId, useRef, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { IconButton } from '../components/Button';
import { joinClassNames } from '../components/joinClassNames';
import { useEscapeLayer } from '../escapeLayers';

export type ModalSize = 'sm' | 'md' | 'wide' | 'lg';

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  title?: ReactNode;
  size?: ModalSize;
  footer?: ReactNode;
  children?: ReactNode;
  className?: string;
  disableOverlayClose?: boolean;
  /**
   * Called instead of `onClose` when the backdrop takes the second click of a double click whose
   * first click came before the modal opened, i.e. the click that opened it.
   */
  onOpenerDoubleClick?: () => void;
  /** Replaces the body's default padding and scrolling classes. */
  bodyClassName?: string;
}

const MODAL_WIDTHS: Record<ModalSize, string> = {
  sm: 'max-w-[320px]',
  md: 'max-w-[480px]',
  wide: 'max-w-[600px]',
  lg: 'max-w-[720px]',
};

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusableIn(panel: HTMLElement): HTMLElement[] {
  return Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => !el.closest('[inert]'));
}

export function Modal(props: ModalProps) {
  if (!props.open) return null;
  return <OpenModal {...props} />;
}

function OpenModal({
  onClose,
  title,
  size = 'md',
  footer,
  children,
  className,
  disableOverlayClose = false,
  onOpenerDoubleClick,
  bodyClassName,
}: ModalProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const panelRef = useRef<HTMLDivElement>(null);
  const pressStartedOnBackdrop = useRef(false);
  const pressedSinceOpening = useRef(false);
  const pressEndsOpenerDoubleClick = useRef(false);

  useEscapeLayer(true, () => onClose());

  // Focus moves into the dialog when it opens and back to where it was when it closes.
  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const panel = panelRef.current;
    if (panel) {
      const preferred = panel.querySelector<HTMLElement>('[data-autofocus]');
      (preferred ?? panel).focus({ preventScroll: true });
    }
    return () => {
      if (previous && previous.isConnected) previous.focus({ preventScroll: true });
    };
  }, []);

  function keepTabInside(event: ReactKeyboardEvent<HTMLDivElement>): void {
    if (event.key !== 'Tab' || !panelRef.current) return;
    const items = focusableIn(panelRef.current);
    if (items.length === 0) {
      event.preventDefault();
      return;
    }
    const first = items[0];
    const last = items[items.length - 1];
    const current = document.activeElement;
    if (event.shiftKey && (current === first || current === panelRef.current)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && current === last) {
      event.preventDefault();
      first.focus();
    }
  }

  return createPortal(
    <div
      className="fixed inset-0 z-[1000] flex items-center justify-center bg-black/40"
      data-testid="modal.backdrop"
      onMouseDown={(event) => {
        pressStartedOnBackdrop.current = event.target === event.currentTarget;
        // The browser counts a double click across the modal appearing between its two presses.
        pressEndsOpenerDoubleClick.current =
          pressStartedOnBackdrop.current && event.detail === 2 && !pressedSinceOpening.current;
        pressedSinceOpening.current = true;
      }}
      onClick={(event) => {
        // A press that began inside the panel (a text selection dragged out) is no backdrop click.
        const onBackdrop = event.target === event.currentTarget && pressStartedOnBackdrop.current;
        const endsOpener = pressEndsOpenerDoubleClick.current && event.detail === 2;
        pressStartedOnBackdrop.current = false;
        pressEndsOpenerDoubleClick.current = false;
        if (onBackdrop && endsOpener && onOpenerDoubleClick) onOpenerDoubleClick();
        else if (onBackdrop && !disableOverlayClose) onClose();
      }}
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={title !== undefined ? titleId : undefined}
        tabIndex={-1}
        onKeyDown={keepTabInside}
        className={joinClassNames(
          'flex flex-col w-[calc(100%-2rem)] max-h-[90vh] rounded-md border border-border bg-bg-panel text-fg-primary shadow-xl outline-none',
          MODAL_WIDTHS[size],
          className,
        )}
      >
        {title !== undefined && (
          <div className="flex items-center justify-between gap-2 px-4 py-2 border-b border-border-subtle">
            <h2 id={titleId} className="m-0 text-[14px] font-semibold">
              {title}
            </h2>
            <IconButton aria-label={t('common.close')} onClick={onClose}>
              ×
            </IconButton>
          </div>
        )}
        <div
          className={joinClassNames(
            'text-[13px] leading-[1.6]',
            bodyClassName ?? 'min-h-0 px-4 py-3 overflow-y-auto',
          )}
        >
          {children}
        </div>
        {footer !== undefined && footer !== null && (
          <div className="flex flex-wrap items-center justify-end gap-2 px-4 py-2 border-t border-border-subtle">
            {footer}
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
