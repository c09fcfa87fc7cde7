import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { applyWebViewZoom, interfaceLanguage, notify, t } from './links';
import {
  readStoredBoolean,
  readStoredChoice,
  readStoredNumber,
  readStoredText,
  writeStoredText,
} from './storage';

export const UI_ZOOM_LEVELS = [0.9, 1, 1.1, 1.25] as const;
export const GRID_SUBDIVISIONS = [2, 4, 5, 10] as const;
export const GRID_PITCH_MIN_MM = 25;
export const GRID_PITCH_MAX_MM = 5000;
export const METRIC_GRID_PITCHES_MM = [250, 500, 1000, 2000, 5000] as const;
export const IMPERIAL_GRID_PITCHES_MM = [25.4, 50.8, 152.4, 304.8, 609.6] as const;
export const PAPER_SIZES = ['a4', 'letter'] as const;
export const PIXEL_RATIO_STEPS = [0.75, 1, 1.25, 1.5, 1.75, 2] as const;
export const AUTO_SAVE_MAX_SIZE_LIMIT_MB = 5000;

export type UnitSetting = 'auto' | 'metric' | 'imperial';
export type PaperSize = (typeof PAPER_SIZES)[number];
export type GraphicsQuality = 'auto' | 'manual';
export type ViewNavStyle = 'trackpad' | 'mouse';
export type GridSubDiv = (typeof GRID_SUBDIVISIONS)[number];

const UNIT_SETTINGS: readonly UnitSetting[] = ['auto', 'metric', 'imperial'];

/** Index of the highest pixel-ratio step the device reaches (ratios above 2 count as 2). */
export function pixelRatioStepForDevice(ratio?: number): number {
  const device =
    ratio ?? (typeof window !== 'undefined' && window.devicePixelRatio > 0 ? window.devicePixelRatio : 1);
  const limit = Math.min(device, 2) + 0.000001;
  let step = 0;
  PIXEL_RATIO_STEPS.forEach((value, index) => {
    if (value <= limit) step = index;
  });
  return step;
}

export interface SettingsValues {
  snapEnabled: boolean;
  outlineEnabled: boolean;
  overlapCheckOnSave: boolean;
  gridPitchMm: number;
  gridSubDiv: GridSubDiv;
  gridSnapEnabled: boolean;
  lightFollowEnabled: boolean;
  text3dFontFamily: string;
  text3dLocalFontDisplayName: string;
  uiZoom: number;
  sfxEnabled: boolean;
  sfxVolume: number;
  lengthUnit: UnitSetting;
  weightUnit: UnitSetting;
  volumeUnit: UnitSetting;
  lastPaperSize: PaperSize;
  welcomeShowOnStartup: boolean;
  graphicsQuality: GraphicsQuality;
  manualPixelRatioStep: number;
  viewNavStyle: ViewNavStyle | null;
  autoSaveEnabled: boolean;
  autoSaveIntervalMin: number;
  autoSaveMaxGenerations: number;
  autoSaveMaxSizeMb: number;
}

interface SettingDef<T> {
  key: string;
  /** The stored value when its text is acceptable, else undefined. */
  read: (key: string) => T | undefined;
  fallback: () => T;
  /** What a setter makes of the value it is given. */
  fit: (value: T) => T;
  encode: (value: T) => string;
}

const keep = <T>(value: T): T => value;

function flag(name: string, fallback: boolean): SettingDef<boolean> {
  return {
    key: `brenv4.${name}`,
    read: readStoredBoolean,
    fallback: () => fallback,
    fit: keep,
    encode: String,
  };
}

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** A number setting: clamped (and rounded when whole), a non-finite value giving the default. */
function numberSetting(
  name: string,
  min: number,
  max: number,
  fallback: () => number,
  whole: boolean,
): SettingDef<number> {
  const fit = (value: number): number => {
    if (!Number.isFinite(value)) return fallback();
    return clamp(whole ? Math.round(value) : value, min, max);
  };
  return {
    key: `brenv4.${name}`,
    read: (key) => {
      const stored = readStoredNumber(key);
      return stored === undefined ? undefined : fit(stored);
    },
    fallback,
    fit,
    encode: String,
  };
}

function choice<T extends string>(name: string, choices: readonly T[], fallback: () => T): SettingDef<T> {
  return {
    key: `brenv4.${name}`,
    read: (key) => readStoredChoice(key, choices),
    fallback,
    fit: keep,
    encode: String,
  };
}

function defaultPaperSize(): PaperSize {
  const language =
    interfaceLanguage() || (typeof navigator !== 'undefined' ? (navigator.language ?? '') : '');
  return language.toLowerCase().startsWith('en') ? 'letter' : 'a4';
}

const fitZoom = (value: number): number => (UI_ZOOM_LEVELS.some((z) => z === value) ? value : 1);

export const SETTING_DEFS: { [K in keyof SettingsValues]: SettingDef<SettingsValues[K]> } = {
  snapEnabled: flag('snapEnabled', true),
  outlineEnabled: flag('outlineEnabled', false),
  overlapCheckOnSave: flag('overlapCheckOnSave', true),
  gridPitchMm: numberSetting('gridPitchMm', GRID_PITCH_MIN_MM, GRID_PITCH_MAX_MM, () => 1000, false),
  gridSubDiv: {
    key: 'brenv4.gridSubDiv',
    read: (key) => {
      const stored = readStoredNumber(key);
      return GRID_SUBDIVISIONS.find((d) => d === stored);
    },
    fallback: () => 5,
    fit: keep,
    encode: String,
  },
  gridSnapEnabled: flag('gridSnapEnabled', false),
  lightFollowEnabled: flag('lightFollowEnabled', false),
  text3dFontFamily: {
    key: 'brenv4.text3dFontFamily',
    read: (key) => readStoredText(key) || undefined,
    fallback: () => '',
    fit: keep,
    encode: keep,
  },
  text3dLocalFontDisplayName: {
    key: 'brenv4.text3dLocalFontDisplayName',
    read: (key) => readStoredText(key) ?? undefined,
    fallback: () => '',
    fit: keep,
    encode: keep,
  },
  uiZoom: {
    key: 'brenv4.uiZoom',
    read: (key) => {
      const stored = readStoredNumber(key);
      return stored === undefined ? undefined : fitZoom(stored);
    },
    fallback: () => 1,
    fit: fitZoom,
    encode: String,
  },
  sfxEnabled: flag('sfxEnabled', true),
  sfxVolume: numberSetting('sfxVolume', 0, 1, () => 0.5, false),
  lengthUnit: choice('lengthUnit', UNIT_SETTINGS, () => 'auto'),
  weightUnit: choice('weightUnit', UNIT_SETTINGS, () => 'auto'),
  volumeUnit: choice('volumeUnit', UNIT_SETTINGS, () => 'auto'),
  lastPaperSize: choice('paperSize', PAPER_SIZES, defaultPaperSize),
  welcomeShowOnStartup: flag('welcomeShowOnStartup', true),
  graphicsQuality: choice<GraphicsQuality>('graphicsQuality', ['auto', 'manual'], () => 'auto'),
  manualPixelRatioStep: numberSetting(
    'manualPixelRatioStep',
    0,
    PIXEL_RATIO_STEPS.length - 1,
    () => pixelRatioStepForDevice(),
    true,
  ),
  viewNavStyle: {
    key: 'brenv4.viewNavStyle',
    read: (key) => readStoredChoice<ViewNavStyle>(key, ['trackpad', 'mouse']),
    fallback: () => null,
    fit: keep,
    encode: (value) => value ?? '',
  },
  autoSaveEnabled: flag('autoSaveEnabled', true),
  autoSaveIntervalMin: numberSetting('autoSaveIntervalMin', 1, 30, () => 10, true),
  autoSaveMaxGenerations: numberSetting('autoSaveMaxGenerations', 1, 20, () => 5, true),
  autoSaveMaxSizeMb: numberSetting('autoSaveMaxSizeMb', 50, AUTO_SAVE_MAX_SIZE_LIMIT_MB, () => 500, true),
};

type SettingName = keyof SettingsValues;
type Setters = { [K in SettingName as `set${Capitalize<K>}`]: (value: SettingsValues[K]) => void };

export type SettingsState = SettingsValues &
  Setters & {
    /** Address of the local font loaded for 3D text; never stored. */
    text3dLocalFontUrl: string | null;
    setText3dLocalFontUrl: (url: string | null) => void;
  };

function readSetting<K extends SettingName>(name: K): SettingsValues[K] {
  const def = SETTING_DEFS[name];
  return def.read(def.key) ?? def.fallback();
}

/** Every setting read once from storage, validated, with its default where the text is unusable. */
export function readAllSettings(): SettingsValues {
  const values = {} as Record<SettingName, unknown>;
  for (const name of Object.keys(SETTING_DEFS) as SettingName[]) values[name] = readSetting(name);
  return values as unknown as SettingsValues;
}

const AFTER_CHANGE: { [K in SettingName]?: (value: SettingsValues[K]) => void } = {
  snapEnabled: (on) => notify(t(on ? 'notify.snapEnabled' : 'notify.snapDisabled'), { severity: 'info' }),
  uiZoom: (zoom) => void applyWebViewZoom(zoom).catch(() => undefined),
};

function capitalize(name: string): string {
  return name.charAt(0).toUpperCase() + name.slice(1);
}

export const useSettingsStore = create<SettingsState>()(
  subscribeWithSelector((set, get) => {
    const setters = {} as Record<string, (value: never) => void>;
    for (const name of Object.keys(SETTING_DEFS) as SettingName[]) {
      const def = SETTING_DEFS[name] as SettingDef<unknown>;
      setters[`set${capitalize(name)}`] = (value: unknown) => {
        const next = def.fit(value);
        if (Object.is(next, get()[name])) return;
        set({ [name]: next } as Partial<SettingsState>);
        writeStoredText(def.key, def.encode(next));
        (AFTER_CHANGE[name] as ((v: unknown) => void) | undefined)?.(next);
      };
    }
    return {
      ...readAllSettings(),
      ...(setters as unknown as Setters),
      text3dLocalFontUrl: null,
      setText3dLocalFontUrl: (url) => {
        const previous = get().text3dLocalFontUrl;
        if (previous === url) return;
        if (previous?.startsWith('blob:')) URL.revokeObjectURL(previous);
        set({ text3dLocalFontUrl: url });
      },
    };
  }),
);

void applyWebViewZoom(useSettingsStore.getState().uiZoom).catch(() => undefined);
