// The lengths offered when one stock piece of the cut list is given a length of its own.
import { create } from 'zustand';
import { readStoredText, writeStoredText } from '../state/storage';

export interface LengthPreset {
  id: string;
  label: string;
  lengthMm: number;
  /** Languages in which the preset is not offered. */
  excludeForLocales?: string[];
}

export const LENGTH_PRESETS_KEY = 'brenv4.lengthPresets';

export const BUILTIN_LENGTH_PRESETS: readonly LengthPreset[] = [
  { id: 'imperial.1ft', label: '1ft', lengthMm: 304 },
  { id: 'imperial.3ft', label: '3ft', lengthMm: 914 },
  { id: 'imperial.6ft', label: '6ft', lengthMm: 1828 },
  { id: 'imperial.8ft', label: '8ft', lengthMm: 2438 },
  { id: 'imperial.10ft', label: '10ft', lengthMm: 3048 },
  { id: 'imperial.12ft', label: '12ft', lengthMm: 3657 },
  { id: 'japanese.6shaku', label: '6尺', lengthMm: 1818, excludeForLocales: ['en'] },
  { id: 'japanese.8shaku', label: '8尺', lengthMm: 2424, excludeForLocales: ['en'] },
  { id: 'metric.1m', label: '1m', lengthMm: 1000 },
  { id: 'metric.2m', label: '2m', lengthMm: 2000 },
  { id: 'metric.3m', label: '3m', lengthMm: 3000 },
  { id: 'metric.4m', label: '4m', lengthMm: 4000 },
];

const builtinCopy = (): LengthPreset[] =>
  BUILTIN_LENGTH_PRESETS.map((p) => ({ ...p, ...(p.excludeForLocales ? { excludeForLocales: [...p.excludeForLocales] } : {}) }));

function validPreset(value: unknown): LengthPreset | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== 'string' || v.id === '' || typeof v.label !== 'string') return null;
  if (typeof v.lengthMm !== 'number' || !Number.isFinite(v.lengthMm) || v.lengthMm <= 0) return null;
  const preset: LengthPreset = { id: v.id, label: v.label, lengthMm: v.lengthMm };
  if (v.excludeForLocales !== undefined) {
    if (!Array.isArray(v.excludeForLocales) || !v.excludeForLocales.every((l) => typeof l === 'string')) return null;
    preset.excludeForLocales = [...(v.excludeForLocales as string[])];
  }
  return preset;
}

/** The stored list's valid entries; anything unusable gives the built-in list. */
export function parseStoredPresets(text: string | null): LengthPreset[] {
  if (text === null) return builtinCopy();
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return builtinCopy();
    const valid = parsed.map(validPreset).filter((p): p is LengthPreset => p !== null);
    return valid.length > 0 ? valid : builtinCopy();
  } catch {
    return builtinCopy();
  }
}

export function newLengthPresetId(): string {
  let tail = '';
  while (tail.length < 8) tail += Math.random().toString(36).slice(2);
  return `user.${tail.slice(0, 8)}`;
}

/** The presets offered in a language: its first two letters, Japanese when unknown. */
export function presetsForLanguage(presets: readonly LengthPreset[], language: string | undefined): LengthPreset[] {
  const code = (language || 'ja').slice(0, 2);
  return presets.filter((p) => !p.excludeForLocales?.includes(code));
}

interface LengthPresetsState {
  presets: LengthPreset[];
  addPreset: (preset: LengthPreset) => void;
  removePreset: (id: string) => void;
  resetToBuiltin: () => void;
}

export const useLengthPresetsStore = create<LengthPresetsState>()((set, get) => {
  const write = (presets: LengthPreset[]) => {
    writeStoredText(LENGTH_PRESETS_KEY, JSON.stringify(presets));
    set({ presets });
  };
  return {
    presets: parseStoredPresets(readStoredText(LENGTH_PRESETS_KEY)),
    addPreset: (preset) => write([...get().presets.filter((p) => p.id !== preset.id), { ...preset }]),
    removePreset: (id) => {
      const presets = get().presets.filter((p) => p.id !== id);
      if (presets.length !== get().presets.length) write(presets);
    },
    resetToBuiltin: () => write(builtinCopy()),
  };
});
