type SetState<S> = (partial: Partial<S>) => void;

/**
 * A setter that skips a patch whose every field already holds that value, so subscribers are
 * not woken by updates that change nothing.
 */
export function changedOnly<S extends object>(set: SetState<S>, get: () => S): SetState<S> {
  return (patch) => {
    const state = get() as Record<string, unknown>;
    for (const key of Object.keys(patch)) {
      if (!Object.is(state[key], (patch as Record<string, unknown>)[key])) {
        set(patch);
        return;
      }
    }
  };
}
