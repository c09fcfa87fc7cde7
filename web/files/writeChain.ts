// One write chain per file: at most one write in flight and one waiting, and the waiting one
// writes the newest state asked for, so an older write can never land after a newer one.

interface Chain<T> {
  tail: Promise<unknown>;
  waiting: Promise<unknown> | null;
  latest: T;
}

export class WriteChains<T> {
  private chains = new Map<string, Chain<T>>();

  /** Queues writing `value` to `key`; answers once that value or a newer one is written. */
  write<R>(key: string, value: T, run: (value: T) => Promise<R>): Promise<R> {
    const chain = this.chains.get(key) ?? { tail: Promise.resolve(), waiting: null, latest: value };
    chain.latest = value;
    this.chains.set(key, chain);
    if (chain.waiting) return chain.waiting as Promise<R>;
    const next = chain.tail.then(() => {
      chain.waiting = null;
      return run(chain.latest);
    });
    chain.waiting = next;
    chain.tail = next.catch(() => undefined);
    return next;
  }

  /** Runs `run` after every write queued for `key` so far, and drops the queued value. */
  after<R>(key: string, run: () => Promise<R>): Promise<R> {
    const chain = this.chains.get(key);
    const start = chain ? chain.tail : Promise.resolve();
    const next = start.then(run);
    if (chain) {
      chain.waiting = null;
      chain.tail = next.catch(() => undefined);
    }
    return next;
  }
}
