// File names made from titles the user typed: nothing in them may reach outside the chosen folder.
import { SUPPORTED_LANGUAGES, i18n } from '../i18n/index';

// Control characters and the characters file systems refuse.
// eslint-disable-next-line no-control-regex
const UNSAFE_FILE_CHARACTERS = /[\u0000-\u001f\u007f/\\:*?"<>|]/g;

export function sanitizeFileName(text: string, fallback: string): string {
  const cleaned = text.replace(UNSAFE_FILE_CHARACTERS, '_').replace(/^[\s.]+|[\s.]+$/g, '');
  return cleaned === '' ? fallback : cleaned;
}

/** An empty root folder name or the untitled text of any interface language. */
export function isUntitledName(name: string): boolean {
  if (name === '') return true;
  return SUPPORTED_LANGUAGES.some((language) => i18n.getFixedT(language)('common.untitled') === name);
}

/** The root folder's name as the design's title: empty when it counts as untitled in any language. */
export function rootTitle(name: string | null | undefined): string {
  const trimmed = (name ?? '').trim();
  return isUntitledName(trimmed) ? '' : trimmed;
}

/**
 * The design's title where an export is named after it: the root folder's name as it stands (each
 * exporter trims and cleans it), the untitled text of the language shown now when there is none or
 * when the folder bears the untitled text of any language (a design begun in another language).
 */
export function titleForFiles(name: string | null | undefined): string {
  const trimmed = (name ?? '').trim();
  return !name || (trimmed !== '' && isUntitledName(trimmed)) ? i18n.t('common.untitled') : name;
}
