import { create } from 'zustand';
import tables from './themeTables.json';
import { EditorViewport } from '../../viewport/EditorViewport';

export type ThemeName = 'light' | 'dark';
export type ThemeColor =
  | 'blue'
  | 'sky'
  | 'cyan'
  | 'indigo'
  | 'violet'
  | 'purple'
  | 'fuchsia'
  | 'pink'
  | 'rose'
  | 'orange'
  | 'teal'
  | 'slate';

export interface ThemeColorEntry {
  value: ThemeColor;
  /** Shown as it stands in both languages. */
  label: string;
  swatch: string;
}

export const THEME_COLORS = tables.themeColors as readonly ThemeColorEntry[];

export interface ThemeViewColors {
  background: number;
  gridCenter: number;
  gridMain: number;
  gridSub: number;
  /** Red, green, blue fractions. */
  axisX: [number, number, number];
  axisZ: [number, number, number];
}

function hexToInt(hex: string): number {
  return Number.parseInt(hex.slice(1), 16);
}

function viewColors(theme: ThemeName): ThemeViewColors {
  const c = tables.viewColors[theme];
  return {
    background: hexToInt(c.background),
    gridCenter: hexToInt(c.gridCenter),
    gridMain: hexToInt(c.gridMain),
    gridSub: hexToInt(c.gridSub),
    axisX: c.axisX as [number, number, number],
    axisZ: c.axisZ as [number, number, number],
  };
}

/** The 3D view's colours of each theme. */
export const THEME_VIEW_COLORS: Record<ThemeName, ThemeViewColors> = {
  light: viewColors('light'),
  dark: viewColors('dark'),
};

export const THEME_STORAGE_KEY = 'brenv4.theme';
export const PRIMARY_COLOR_STORAGE_KEY = 'brenv4.primaryColor';
export const ACCENT_COLOR_STORAGE_KEY = 'brenv4.accentColor';
export const DEFAULT_PRIMARY_COLOR: ThemeColor = 'sky';
export const DEFAULT_ACCENT_COLOR: ThemeColor = 'orange';

export function isThemeColor(value: unknown): value is ThemeColor {
  return THEME_COLORS.some((c) => c.value === value);
}

function readStorage(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function writeStorage(key: string, value: string): void {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    // Storage full or blocked: the choice lives for this run only.
  }
}

function systemPrefersDark(): boolean {
  try {
    return globalThis.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
  } catch {
    return false;
  }
}

export function readStoredThemeState(): {
  theme: ThemeName;
  primaryColor: ThemeColor;
  accentColor: ThemeColor;
} {
  const storedTheme = readStorage(THEME_STORAGE_KEY);
  const storedPrimary = readStorage(PRIMARY_COLOR_STORAGE_KEY);
  const storedAccent = readStorage(ACCENT_COLOR_STORAGE_KEY);
  return {
    theme:
      storedTheme === 'light' || storedTheme === 'dark'
        ? storedTheme
        : systemPrefersDark()
          ? 'dark'
          : 'light',
    primaryColor: isThemeColor(storedPrimary) ? storedPrimary : DEFAULT_PRIMARY_COLOR,
    accentColor: isThemeColor(storedAccent) ? storedAccent : DEFAULT_ACCENT_COLOR,
  };
}

/** The 3D view's colours; the page colours change even when the viewport fails. */
function applyViewColors(theme: ThemeName): void {
  try {
    const colors = THEME_VIEW_COLORS[theme];
    const viewport = EditorViewport.getInstance();
    viewport.setBackgroundColor(colors.background);
    viewport.setGridColor(colors.gridCenter, colors.gridMain, colors.gridSub);
    viewport.setAxesColor(colors.axisX, colors.axisZ);
  } catch (error) {
    console.warn('[App] viewport colours not applied', error);
  }
}

/** Puts the theme on the document element and the 3D view, and stores it. */
export function applyTheme(theme: ThemeName, primaryColor: ThemeColor, accentColor: ThemeColor): void {
  const root = globalThis.document?.documentElement;
  if (root) {
    if (theme === 'dark') root.setAttribute('data-theme', 'dark');
    else root.removeAttribute('data-theme');
    root.setAttribute('data-primary', primaryColor);
    root.setAttribute('data-accent', accentColor);
  }
  applyViewColors(theme);
  writeStorage(THEME_STORAGE_KEY, theme);
  writeStorage(PRIMARY_COLOR_STORAGE_KEY, primaryColor);
  writeStorage(ACCENT_COLOR_STORAGE_KEY, accentColor);
}

export interface ThemeState {
  theme: ThemeName;
  primaryColor: ThemeColor;
  accentColor: ThemeColor;
  setTheme: (theme: ThemeName) => void;
  toggleTheme: () => void;
  setPrimaryColor: (color: ThemeColor) => void;
  setAccentColor: (color: ThemeColor) => void;
}

export const useThemeStore = create<ThemeState>()((set, get) => {
  const update = (patch: Partial<Pick<ThemeState, 'theme' | 'primaryColor' | 'accentColor'>>) => {
    set(patch);
    const { theme, primaryColor, accentColor } = get();
    applyTheme(theme, primaryColor, accentColor);
  };
  return {
    ...readStoredThemeState(),
    setTheme: (theme) => {
      if (theme !== get().theme) update({ theme });
    },
    toggleTheme: () => update({ theme: get().theme === 'dark' ? 'light' : 'dark' }),
    setPrimaryColor: (primaryColor) => {
      if (isThemeColor(primaryColor) && primaryColor !== get().primaryColor) update({ primaryColor });
    },
    setAccentColor: (accentColor) => {
      if (isThemeColor(accentColor) && accentColor !== get().accentColor) update({ accentColor });
    },
  };
});

/** Applies the stored (or default) theme once; the entry module calls it at load. */
export function applyStoredTheme(): void {
  const { theme, primaryColor, accentColor } = useThemeStore.getState();
  applyTheme(theme, primaryColor, accentColor);
}
