import { afterEach, describe, expect, it, vi } from 'vitest';
import { createPreviewScheduler } from './previewScheduler';

afterEach(() => vi.useRealTimers());

describe('createPreviewScheduler', () => {
  it('runs once 50 ms after the last of several requests', () => {
    vi.useFakeTimers();
    const scheduler = createPreviewScheduler();
    const runs: string[] = [];
    scheduler.request(() => void runs.push('a'));
    vi.advanceTimersByTime(30);
    scheduler.request(() => void runs.push('b'));
    vi.advanceTimersByTime(49);
    expect(runs).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(runs).toEqual(['b']);
  });

  it('lets a run see that a newer request superseded it, and cancels on close', () => {
    vi.useFakeTimers();
    const scheduler = createPreviewScheduler();
    let seen = -1;
    scheduler.request(() => {
      seen = scheduler.ticket;
    });
    vi.advanceTimersByTime(50);
    expect(scheduler.isCurrent(seen)).toBe(true);
    scheduler.request(() => undefined);
    expect(scheduler.isCurrent(seen)).toBe(false);
    const late = vi.fn();
    scheduler.request(late);
    scheduler.cancel();
    vi.advanceTimersByTime(100);
    expect(late).not.toHaveBeenCalled();
  });
});
