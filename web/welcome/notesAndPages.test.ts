// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CHANGE_NOTES_KEY, loadChangeNotes, saveChangeNotes } from './changeNotesStore';
import { pageOf } from './pager';
import { notesOf, pickNotesForLanguage } from './releaseNotes';

describe('pageOf', () => {
  const items = Array.from({ length: 31 }, (_, i) => i + 1);
  it.each([
    [0, { page: 0, pageCount: 2, from: 1, to: 30, total: 31, first: 1, count: 30 }],
    [1, { page: 1, pageCount: 2, from: 31, to: 31, total: 31, first: 31, count: 1 }],
    [5, { page: 1, pageCount: 2, from: 31, to: 31, total: 31, first: 31, count: 1 }],
    [-1, { page: 0, pageCount: 2, from: 1, to: 30, total: 31, first: 1, count: 30 }],
  ])('31 items, page %i', (page, expected) => {
    const view = pageOf(items, page);
    expect({ ...view, items: undefined, first: view.items[0], count: view.items.length }).toEqual({
      ...expected,
      items: undefined,
    });
  });
  it('an empty list is one empty page', () => {
    expect(pageOf([], 0)).toEqual({ page: 0, pageCount: 1, items: [], from: 0, to: 0, total: 0 });
  });
  it('exactly 30 items are one page', () => expect(pageOf(items.slice(0, 30), 1).pageCount).toBe(1));
});

describe('pickNotesForLanguage', () => {
  it.each([
    ['the language asked for', { ja: '日本語', en: 'English' }, 'en', 'English'],
    ['Japanese when English is blank', { ja: '日本語', en: '   ' }, 'en', '日本語'],
    ['Japanese when English is missing', { ja: '日本語' }, 'en', '日本語'],
    ['the only text, in Korean', { ko: '한국어' }, 'en', '한국어'],
    ['the first filled text in order', { fr: ' ', ko: '한국어', de: 'Deutsch' }, 'ja', '한국어'],
    ['nothing when all are blank', { ja: '', en: '\n' }, 'en', null],
    ['nothing without notes', null, 'en', null],
  ])('gives %s', (_, notes, language, expected) => {
    expect(pickNotesForLanguage(notes, language)).toBe(expected);
  });
});

describe('notesOf', () => {
  it.each([
    [{ notes: { ja: 'a', en: 'b' } }, { ja: 'a', en: 'b' }],
    [{ notes: { ja: 'a', en: 3 } }, { ja: 'a' }],
    [{ notes: 'text' }, null],
    [{ notes: ['a'] }, null],
    [[], null],
    ['<html>', null],
    [null, null],
  ])('%j gives %j', (body, expected) => expect(notesOf(body)).toEqual(expected));
});

describe('change notes cache', () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => localStorage.clear());

  it('answers the kept notes only for their version and in the language asked', () => {
    saveChangeNotes('1.1.0', { ja: '直しました', en: 'Fixed' }, new Date('2026-12-01T00:00:00Z'));
    expect(JSON.parse(localStorage.getItem(CHANGE_NOTES_KEY)!)).toEqual({
      version: '1.1.0',
      notes: { ja: '直しました', en: 'Fixed' },
      savedAt: '2026-12-01T00:00:00.000Z',
    });
    expect(loadChangeNotes('1.1.0', 'en')).toBe('Fixed');
    expect(loadChangeNotes('1.1.0', 'ja')).toBe('直しました');
    expect(loadChangeNotes('1.2.0', 'en')).toBeNull();
  });

  it('does not store blank notes over what is kept', () => {
    saveChangeNotes('1.1.0', { ja: 'kept' });
    saveChangeNotes('1.2.0', { ja: '  ', en: '' });
    expect(loadChangeNotes('1.1.0', 'ja')).toBe('kept');
  });

  it.each([['{not json'], ['{"version":"1.1.0"}'], ['{"version":"1.1.0","notes":{"ja":1},"savedAt":"x"}']])(
    'a corrupt entry %s gives null and a log',
    (text) => {
      const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      localStorage.setItem(CHANGE_NOTES_KEY, text);
      expect(loadChangeNotes('1.1.0', 'ja')).toBeNull();
      expect(warn).toHaveBeenCalledWith('[changeNotesStore] loadChangeNotes failed (silent):', expect.anything());
    },
  );

  it('nothing kept gives null without a log', () => {
    const warn = vi.spyOn(console, 'warn');
    expect(loadChangeNotes('1.1.0')).toBeNull();
    expect(warn).not.toHaveBeenCalled();
  });
});
