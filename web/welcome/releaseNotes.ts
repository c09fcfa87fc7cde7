// Release notes: markdown per language code, as the asset server keeps them per version.
import { z } from 'zod';
import { i18n } from '../i18n';
import { ENDPOINTS } from './endpoints';
import { fetchAssetJson } from './fetchAssetJson';
// Sets the schema library's interpreting mode, which the host's content policy needs.
import './feedSchemas';

export type ReleaseNotes = Record<string, string>;

const notesObject = z.record(z.string(), z.unknown());

/** The `notes` object of a release-notes file, its non-text entries left out; any other shape is null. */
export function notesOf(body: unknown): ReleaseNotes | null {
  const parsed = z.object({ notes: notesObject }).safeParse(body);
  if (!parsed.success) return null;
  const notes: ReleaseNotes = {};
  for (const [language, text] of Object.entries(parsed.data.notes)) if (typeof text === 'string') notes[language] = text;
  return notes;
}

const isFilled = (text: unknown): text is string => typeof text === 'string' && text.trim() !== '';

/** The text for the language, else the Japanese one, else the first one that is not blank. */
export function pickNotesForLanguage(
  notes: ReleaseNotes | null | undefined,
  language: string = i18n.language,
): string | null {
  if (!notes || typeof notes !== 'object') return null;
  if (isFilled(notes[language])) return notes[language];
  if (isFilled(notes.ja)) return notes.ja;
  return Object.values(notes).find(isFilled) ?? null;
}

/** True when at least one text is not blank. */
export const hasNotes = (notes: ReleaseNotes): boolean => Object.values(notes).some(isFilled);

/** The notes of a version from the asset server, or null (no file, another shape, any failure). */
export async function fetchReleaseNotes(version: string): Promise<ReleaseNotes | null> {
  try {
    return notesOf(await fetchAssetJson(ENDPOINTS.releaseNotes(version), { timeoutMs: 10000 }));
  } catch (error) {
    console.warn('[releaseNotesSource] fetchReleaseNotes failed (silent):', error);
    return null;
  }
}
