// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import {
  BUILTIN_LENGTH_PRESETS,
  LENGTH_PRESETS_KEY,
  newLengthPresetId,
  parseStoredPresets,
  presetsForLanguage,
  useLengthPresetsStore,
} from './lengthPresetsStore';

describe('length presets', () => {
  it.each<[string, string | null, number]>([
    ['missing key', null, BUILTIN_LENGTH_PRESETS.length],
    ['not JSON', '{', BUILTIN_LENGTH_PRESETS.length],
    ['not a list', '{"id":"a"}', BUILTIN_LENGTH_PRESETS.length],
    ['every entry without an id', '[{"label":"x","lengthMm":5},{"id":"","label":"y","lengthMm":5}]', BUILTIN_LENGTH_PRESETS.length],
    ['valid entries only', '[{"id":"u","label":"x","lengthMm":5},{"id":"v","label":"y","lengthMm":-1},{"id":"w","label":"z","lengthMm":7,"excludeForLocales":[3]}]', 1],
  ])('reads the stored list: %s', (_n, text, count) => {
    expect(parseStoredPresets(text)).toHaveLength(count);
  });

  it('hides the shaku lengths in English only', () => {
    const ids = (lang: string | undefined) => presetsForLanguage(BUILTIN_LENGTH_PRESETS, lang).map((p) => p.id);
    expect(ids('en')).not.toContain('japanese.6shaku');
    expect(ids('en-US')).not.toContain('japanese.8shaku');
    expect(ids('ja')).toContain('japanese.6shaku');
    expect(ids(undefined)).toContain('japanese.8shaku');
  });

  it('moves a preset added again to the end with its new values, and writes the whole list', () => {
    const store = useLengthPresetsStore.getState();
    store.resetToBuiltin();
    store.addPreset({ id: 'metric.1m', label: '1 metre', lengthMm: 1001 });
    const presets = useLengthPresetsStore.getState().presets;
    expect(presets.at(-1)).toEqual({ id: 'metric.1m', label: '1 metre', lengthMm: 1001 });
    expect(presets.filter((p) => p.id === 'metric.1m')).toHaveLength(1);
    expect(parseStoredPresets(localStorage.getItem(LENGTH_PRESETS_KEY))).toEqual(presets);
    store.removePreset('metric.1m');
    expect(useLengthPresetsStore.getState().presets.some((p) => p.id === 'metric.1m')).toBe(false);
    expect(newLengthPresetId()).toMatch(/^user\.[0-9a-z]{8}$/);
  });
});
