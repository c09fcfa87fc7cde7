// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

async function loadStore() {
  vi.resetModules();
  return import('./themeStore');
}

function prefersDark(dark: boolean): void {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: dark && query.includes('dark'), media: query }));
}

beforeEach(() => {
  localStorage.clear();
  for (const name of ['data-theme', 'data-primary', 'data-accent'])
    document.documentElement.removeAttribute(name);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe('useThemeStore start values', () => {
  it.each([
    { stored: {}, dark: true, expected: ['dark', 'sky', 'orange'] },
    { stored: {}, dark: false, expected: ['light', 'sky', 'orange'] },
    {
      stored: { 'brenv4.theme': 'light', 'brenv4.primaryColor': 'teal', 'brenv4.accentColor': 'rose' },
      dark: true,
      expected: ['light', 'teal', 'rose'],
    },
    {
      stored: { 'brenv4.theme': 'Dark', 'brenv4.primaryColor': 'red', 'brenv4.accentColor': '' },
      dark: false,
      expected: ['light', 'sky', 'orange'],
    },
  ])('stored $stored with a dark preference $dark gives $expected', async ({ stored, dark, expected }) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    prefersDark(dark);
    const { useThemeStore } = await loadStore();
    const { theme, primaryColor, accentColor } = useThemeStore.getState();
    expect([theme, primaryColor, accentColor]).toEqual(expected);
  });

  it('applies the stored state to the document element once asked', async () => {
    localStorage.setItem('brenv4.theme', 'dark');
    localStorage.setItem('brenv4.primaryColor', 'slate');
    const { applyStoredTheme } = await loadStore();
    applyStoredTheme();
    const root = document.documentElement;
    expect([
      root.getAttribute('data-theme'),
      root.getAttribute('data-primary'),
      root.getAttribute('data-accent'),
    ]).toEqual(['dark', 'slate', 'orange']);
    expect(localStorage.getItem('brenv4.accentColor')).toBe('orange');
  });
});

describe('useThemeStore actions', () => {
  it('setTheme and the colour setters apply and store only on change; toggleTheme always applies', async () => {
    prefersDark(false);
    const { useThemeStore } = await loadStore();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const { setTheme, toggleTheme, setPrimaryColor, setAccentColor } = useThemeStore.getState();

    setTheme('light');
    setPrimaryColor('sky');
    setAccentColor('orange');
    expect(setItem).not.toHaveBeenCalled();
    expect(document.documentElement.hasAttribute('data-primary')).toBe(false);

    setTheme('dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(localStorage.getItem('brenv4.theme')).toBe('dark');
    toggleTheme();
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
    expect(localStorage.getItem('brenv4.theme')).toBe('light');

    setPrimaryColor('violet');
    setAccentColor('teal');
    expect(document.documentElement.getAttribute('data-primary')).toBe('violet');
    expect(document.documentElement.getAttribute('data-accent')).toBe('teal');
    expect(localStorage.getItem('brenv4.accentColor')).toBe('teal');
  });

  it('keeps working for the run when storage throws', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    prefersDark(true);
    const { useThemeStore } = await loadStore();
    expect(useThemeStore.getState().theme).toBe('dark');
    useThemeStore.getState().toggleTheme();
    expect(useThemeStore.getState().theme).toBe('light');
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
  });

  it('holds the twelve colours in order and the view colours of each theme', async () => {
    const { THEME_COLORS, THEME_VIEW_COLORS } = await loadStore();
    expect(THEME_COLORS.map((c) => c.value)).toEqual([
      'blue',
      'sky',
      'cyan',
      'indigo',
      'violet',
      'purple',
      'fuchsia',
      'pink',
      'rose',
      'orange',
      'teal',
      'slate',
    ]);
    expect(THEME_COLORS[1]).toEqual({ value: 'sky', label: 'スカイ', swatch: '#0284c7' });
    expect(THEME_VIEW_COLORS.light.background).toBe(0xe8e8e8);
    expect(THEME_VIEW_COLORS.dark).toMatchObject({
      background: 0x2d2d30,
      gridCenter: 0x808080,
      gridMain: 0x555555,
      gridSub: 0x3a3a3a,
      axisX: [0.4, 0.08, 0.08],
    });
  });
});
