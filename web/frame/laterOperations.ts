// Operations that menu items name but that are not in the program yet. Each is looked up when it
// runs, so it works the moment it lands; until then the item only logs that it is missing.
import { useObjectStore } from '../state/objectStore';

type Operation = (...args: unknown[]) => unknown;

function lookUp(owner: object, name: string): Operation | null {
  const value = (owner as Record<string, unknown>)[name];
  return typeof value === 'function' ? (value as Operation).bind(owner) : null;
}

function missing(id: string, name: string): void {
  console.warn(`[menuController] ${id}: ${name} is not available yet`);
}

/** An object-store action not built yet, awaited when it answers a promise. */
export async function runStoreActionWhenBuilt(id: string, name: string): Promise<void> {
  const action = lookUp(useObjectStore.getState(), name);
  if (!action) return missing(id, name);
  await action();
}
