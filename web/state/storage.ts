// Preferences live in the web view's local storage; a storage that is missing, full or refused
// must never break the editor, so every access swallows its error.

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

/** The stored text, or null when the key is missing or the storage cannot be read. */
export function readStoredText(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes the text; a failing storage leaves only the write undone. */
export function writeStoredText(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    // the in-memory value still changes
  }
}

export function readStoredBoolean(key: string): boolean | undefined {
  const text = readStoredText(key);
  if (text === 'true') return true;
  if (text === 'false') return false;
  return undefined;
}

/** A finite number from its decimal text; an empty or blank text is no number. */
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

export function readStoredNumber(key: string): number | undefined {
  const text = readStoredText(key);
  if (text === null || !DECIMAL.test(text.trim())) return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

export function readStoredChoice<T extends string>(key: string, choices: readonly T[]): T | undefined {
  const text = readStoredText(key);
  return choices.find((c) => c === text);
}
