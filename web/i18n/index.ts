import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';
import { en } from './locales/en';
import { ja } from './locales/ja';

export type Language = 'ja' | 'en';
export type Region = 'ja-JP' | 'en-US';

export const SUPPORTED_LANGUAGES: readonly Language[] = ['ja', 'en'];

/** Each language offered under its own name, in its own script. */
export const LANGUAGE_NAMES: Readonly<Record<Language, string>> = {
  ja: '日本語',
  en: 'English',
};

export const LANGUAGE_STORAGE_KEY = 'brenv4.lang';

const DEFAULT_LANGUAGE: Language = 'ja';

export function isSupportedLanguage(value: unknown): value is Language {
  return value === 'ja' || value === 'en';
}

function readStoredLanguage(): string | null {
  try {
    return globalThis.localStorage?.getItem(LANGUAGE_STORAGE_KEY) ?? null;
  } catch {
    // Storage can be disabled or throw in private modes; the system language decides then.
    return null;
  }
}

/** Stored choice, else the system language, else Japanese. */
export function detectInitialLanguage(): Language {
  const stored = readStoredLanguage();
  if (isSupportedLanguage(stored)) return stored;
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  if (nav && typeof nav.language === 'string') {
    const system = nav.language.slice(0, 2).toLowerCase();
    if (isSupportedLanguage(system)) return system;
  }
  return DEFAULT_LANGUAGE;
}

/**
 * The one message library instance of the page, ready at module load. It is the library's default
 * instance, so code that imports i18next itself sees the same texts and language.
 */
export const i18n = i18next;

/** Keeps the page's lang attribute in step, so the browser picks Japanese glyph forms and voices. */
function applyDocumentLanguage(language: string): void {
  if (typeof document === 'undefined') return;
  document.documentElement.lang = isSupportedLanguage(language) ? language : DEFAULT_LANGUAGE;
}

i18n.use(initReactI18next);
i18n.on('languageChanged', applyDocumentLanguage);
void i18n.init({
  resources: {
    ja: { translation: ja },
    en: { translation: en },
  },
  lng: detectInitialLanguage(),
  fallbackLng: DEFAULT_LANGUAGE,
  ns: ['translation'],
  defaultNS: 'translation',
  // Resources are built in, so the instance is usable as soon as this module has run.
  initAsync: false,
  // React escapes what it renders; PDFs and the canvas want the raw text.
  interpolation: { escapeValue: false },
  returnNull: false,
  // One namespace only, so a colon in a key is just a character.
  nsSeparator: false,
});
applyDocumentLanguage(i18n.language);

/** Switches the interface language and remembers it for the next start. */
export function setLanguage(language: Language): void {
  void i18n.changeLanguage(language);
  try {
    globalThis.localStorage?.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // The switch holds for this run even when it cannot be stored.
  }
}

export function getCurrentLanguage(): Language {
  const current = i18n.language;
  return isSupportedLanguage(current) ? current : DEFAULT_LANGUAGE;
}

/** Region of the given language code (or the current one): English codes map to en-US, the rest to ja-JP. */
export function localeForLanguage(language?: string): Region {
  const code = language ?? i18n.language ?? '';
  return code.slice(0, 2).toLowerCase() === 'en' ? 'en-US' : 'ja-JP';
}

export default i18n;
