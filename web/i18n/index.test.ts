import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const STORAGE_KEY = 'brenv4.lang';

class MemoryStorage {
  readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
  removeItem(key: string): void {
    this.items.delete(key);
  }
}

class ThrowingStorage {
  getItem(): string | null {
    throw new Error('storage disabled');
  }
  setItem(): void {
    throw new Error('quota exceeded');
  }
}

/** Loads a fresh copy of the module against the given storage and system language. */
async function loadWith(storage: unknown, systemLanguage: unknown) {
  vi.resetModules();
  vi.stubGlobal('localStorage', storage);
  vi.stubGlobal('navigator', systemLanguage === undefined ? undefined : { language: systemLanguage });
  return import('./index');
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('start-up language', () => {
  it.each([
    { stored: 'en', system: 'ja-JP', expected: 'en' },
    { stored: 'ja', system: 'en-US', expected: 'ja' },
    { stored: 'EN', system: 'ja', expected: 'ja' },
    { stored: 'en-US', system: 'ja-JP', expected: 'ja' },
    { stored: 'fr', system: 'en-GB', expected: 'en' },
    { stored: null, system: 'EN-us', expected: 'en' },
    { stored: null, system: 'fr-FR', expected: 'ja' },
    { stored: null, system: undefined, expected: 'ja' },
    { stored: null, system: 42, expected: 'ja' },
  ])('stored $stored, system $system gives $expected', async ({ stored, system, expected }) => {
    const storage = new MemoryStorage();
    if (stored !== null) storage.setItem(STORAGE_KEY, stored);
    const mod = await loadWith(storage, system);
    expect(mod.detectInitialLanguage()).toBe(expected);
    expect(mod.i18n.language).toBe(expected);
    expect(mod.getCurrentLanguage()).toBe(expected);
    // An unsupported stored value stays until the next explicit choice.
    expect(storage.getItem(STORAGE_KEY)).toBe(stored);
  });

  it('falls through to the system language when storage throws', async () => {
    const mod = await loadWith(new ThrowingStorage(), 'en-US');
    expect(mod.i18n.language).toBe('en');
  });

  it('works without any storage at all', async () => {
    const mod = await loadWith(undefined, 'en');
    expect(mod.i18n.language).toBe('en');
    expect(() => mod.setLanguage('ja')).not.toThrow();
    expect(mod.getCurrentLanguage()).toBe('ja');
  });

  it('resolves texts synchronously at module load', async () => {
    const mod = await loadWith(new MemoryStorage(), 'ja');
    expect(mod.i18n.isInitialized).toBe(true);
    expect(mod.i18n.t('common.cancel')).toBe('キャンセル');
    expect(mod.i18n.t('common.cancel', { lng: 'en' })).toBe('Cancel');
  });
});

describe('switching the language', () => {
  let storage: MemoryStorage;
  let mod: Awaited<ReturnType<typeof loadWith>>;

  beforeEach(async () => {
    storage = new MemoryStorage();
    mod = await loadWith(storage, 'ja-JP');
  });

  it('fires languageChanged with the new code, then persists it', () => {
    const seen: string[] = [];
    const listener = (lng: string) => seen.push(`${lng}:${storage.getItem(STORAGE_KEY)}`);
    mod.i18n.on('languageChanged', listener);
    mod.setLanguage('en');
    mod.i18n.off('languageChanged', listener);
    expect(seen).toEqual(['en:null']);
    expect(storage.getItem(STORAGE_KEY)).toBe('en');
    expect(mod.i18n.t('common.untitled')).toBe('Untitled');
    expect(mod.getCurrentLanguage()).toBe('en');
  });

  it('takes effect for the run even when storage throws on write', async () => {
    mod = await loadWith(new ThrowingStorage(), 'ja');
    const seen: string[] = [];
    mod.i18n.on('languageChanged', (lng: string) => seen.push(lng));
    expect(() => mod.setLanguage('en')).not.toThrow();
    expect(seen).toEqual(['en']);
    expect(mod.i18n.t('common.cancel')).toBe('Cancel');
  });

  it('is read back at the next start', async () => {
    mod.setLanguage('en');
    const next = await loadWith(storage, 'ja-JP');
    expect(next.i18n.language).toBe('en');
  });

  it('reports Japanese when the library was switched to an unsupported code', async () => {
    await mod.i18n.changeLanguage('fr');
    expect(mod.getCurrentLanguage()).toBe('ja');
    // And the French lookups fall back to the Japanese tree.
    expect(mod.i18n.t('common.cancel')).toBe('キャンセル');
  });
});

describe('lookups', () => {
  it('fall back to Japanese, then to the key itself', async () => {
    const mod = await loadWith(new MemoryStorage(), 'en');
    mod.i18n.addResource('ja', 'translation', 'common.onlyInJapanese', '日本語だけ');
    expect(mod.i18n.t('common.onlyInJapanese')).toBe('日本語だけ');
    expect(mod.i18n.t('common.nowhere')).toBe('common.nowhere');
    expect(mod.i18n.t('paint.finishLabel.satin', { defaultValue: 'satin' })).toBe('satin');
  });

  it('insert values unescaped, and leave placeholders that were not passed', async () => {
    const mod = await loadWith(new MemoryStorage(), 'en');
    expect(mod.i18n.t('objects.mergedNameTpl', { base: '<Shelf & "top">', op: 'Union' })).toBe(
      '<Shelf & "top"> (Union)',
    );
    expect(mod.i18n.t('objects.mergedNameTpl', { lng: 'ja', base: '棚板', op: '結合' })).toBe('棚板（結合）');
    expect(mod.i18n.t('objects.mergedNameTpl', { op: 'Union' })).toBe('{{base}} (Union)');
    expect(mod.i18n.t('objects.mergedNameTpl', { base: undefined, op: 'Union' })).toBe(' (Union)');
  });

  it('compare a folder name with the untitled text of every language', async () => {
    const mod = await loadWith(new MemoryStorage(), 'en');
    const untitled = mod.SUPPORTED_LANGUAGES.map((lng) => mod.i18n.t('common.untitled', { lng }));
    expect(untitled).toEqual(['無題', 'Untitled']);
  });
});

describe('language helpers', () => {
  it.each([
    ['ja', true],
    ['en', true],
    ['EN', false],
    ['en-US', false],
    ['', false],
    [undefined, false],
    [null, false],
  ])('isSupportedLanguage(%j) is %s', async (value, expected) => {
    const mod = await import('./index');
    expect(mod.isSupportedLanguage(value)).toBe(expected);
  });

  it('names each language in its own script, in list order', async () => {
    const mod = await import('./index');
    expect(mod.SUPPORTED_LANGUAGES).toEqual(['ja', 'en']);
    expect(mod.SUPPORTED_LANGUAGES.map((l) => mod.LANGUAGE_NAMES[l])).toEqual(['日本語', 'English']);
  });

  it.each([
    { given: 'en', expected: 'en-US' },
    { given: 'EN-gb', expected: 'en-US' },
    { given: 'ja', expected: 'ja-JP' },
    { given: '', expected: 'ja-JP' },
    { given: 'fr', expected: 'ja-JP' },
  ])('localeForLanguage($given) is $expected', async ({ given, expected }) => {
    const mod = await import('./index');
    expect(mod.localeForLanguage(given)).toBe(expected);
  });

  it('localeForLanguage follows the current language when no code is given', async () => {
    const mod = await loadWith(new MemoryStorage(), 'ja');
    expect(mod.localeForLanguage()).toBe('ja-JP');
    mod.setLanguage('en');
    expect(mod.localeForLanguage()).toBe('en-US');
  });
});
