// The change notes of the running version, kept across runs for the About dialog.
import { z } from 'zod';
import './feedSchemas';
import { hasNotes, pickNotesForLanguage, type ReleaseNotes } from './releaseNotes';

export const CHANGE_NOTES_KEY = 'brenvo:changeNotes:v2';

const storedEntry = z.object({
  version: z.string(),
  notes: z.record(z.string(), z.string()),
  savedAt: z.string(),
});

export function saveChangeNotes(version: string, notes: ReleaseNotes, now: Date = new Date()): void {
  try {
    if (!hasNotes(notes)) return;
    localStorage.setItem(CHANGE_NOTES_KEY, JSON.stringify({ version, notes, savedAt: now.toISOString() }));
  } catch (error) {
    console.warn('[changeNotesStore] saveChangeNotes failed (silent):', error);
  }
}

/** The notes kept for `version` in the language, or null (nothing kept, another version, unreadable). */
export function loadChangeNotes(version: string, language?: string): string | null {
  try {
    const text = localStorage.getItem(CHANGE_NOTES_KEY);
    if (text === null) return null;
    const entry = storedEntry.parse(JSON.parse(text));
    return entry.version === version ? pickNotesForLanguage(entry.notes, language) : null;
  } catch (error) {
    console.warn('[changeNotesStore] loadChangeNotes failed (silent):', error);
    return null;
  }
}
