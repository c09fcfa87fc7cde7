// Preview rendering waits a moment after the last change, so several changes in a row render once;
// a newer request cancels an older one still waiting, and a result that arrives after a newer
// request was made is dropped.

export const PREVIEW_DELAY_MS = 50;

export interface PreviewScheduler {
  request(run: () => Promise<void> | void): void;
  /** Whether the run begun under that ticket is still the newest one. */
  isCurrent(ticket: number): boolean;
  readonly ticket: number;
  cancel(): void;
}

export function createPreviewScheduler(delayMs = PREVIEW_DELAY_MS): PreviewScheduler {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let ticket = 0;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    request(run) {
      cancel();
      ticket += 1;
      timer = setTimeout(() => {
        timer = null;
        void run();
      }, delayMs);
    },
    isCurrent: (t) => t === ticket,
    get ticket() {
      return ticket;
    },
    cancel() {
      cancel();
      ticket += 1;
    },
  };
}
