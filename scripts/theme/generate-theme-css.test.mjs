import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { CSS_PATH, buildThemeCss, readTables } from './generate-theme-css.mjs';

function rule(css, selector) {
  const start = css.indexOf(`${selector} {`);
  if (start < 0) return null;
  const body = css.slice(start + selector.length + 2, css.indexOf('}', start));
  return Object.fromEntries(
    body
      .split(';')
      .map((line) => line.trim())
      .filter(Boolean)
      .map((line) => line.split(/:\s*/)),
  );
}

describe('generated theme style sheet', () => {
  const css = buildThemeCss(readTables());

  it('is committed up to date (run node scripts/theme/generate-theme-css.mjs)', () => {
    expect(readFileSync(CSS_PATH, 'utf8')).toBe(css);
  });

  it('holds the light base values as theme variables and the dark ones under data-theme', () => {
    expect(rule(css, '@theme static')).toMatchObject({
      '--color-bg-app': '#f5f5f5',
      '--color-border-input': 'silver',
      '--color-tooltip-bg': '#2d2d30',
    });
    expect(rule(css, ':root')).toEqual({
      '--scrollbar-thumb': '#0000002e',
      '--scrollbar-thumb-hover': '#00000052',
      '--scrollbar-thumb-active': '#00000073',
    });
    expect(rule(css, ":root[data-theme='dark']")).toMatchObject({
      '--color-bg-panel': '#252526',
      '--color-severity-error-bg': '#e74856',
      '--scrollbar-thumb-active': '#ffffff73',
    });
    expect(Object.keys(rule(css, '@theme static'))).toHaveLength(40);
  });

  it.each([
    [
      ":root[data-primary='sky']",
      {
        '--color-accent': '#0284c7',
        '--color-statusbar-bg': '#0284c7',
        '--color-severity-info-bg': '#0284c7',
        '--color-selected-bg': '#e0f2fe',
        '--color-statusbar-selected': '#e0f2fe',
        '--color-selected-fg': '#0c4a6e',
      },
    ],
    [
      ":root[data-theme='dark'][data-primary='sky']",
      {
        '--color-accent': '#0ea5e9',
        '--color-severity-info-bg': '#0ea5e9',
        '--color-statusbar-bg': '#0369a1',
        '--color-statusbar-selected': '#bae6fd',
        '--color-selected-bg': '#0c4a6e',
        '--color-selected-fg': '#f0f9ff',
      },
    ],
    [":root[data-theme='dark'][data-primary='slate']", { '--color-selected-bg': '#1e293b' }],
    [
      ":root[data-accent='orange']",
      { '--color-accent2': '#ea580c', '--color-accent2-bg': '#ffedd5', '--color-accent2-fg': '#fff7ed' },
    ],
    [
      ":root[data-theme='dark'][data-accent='slate']",
      { '--color-accent2': '#64748b', '--color-accent2-bg': '#1e293b', '--color-accent2-fg': '#f8fafc' },
    ],
  ])('%s overrides its tokens with the right shades', (selector, expected) => {
    expect(rule(css, selector)).toMatchObject(expected);
  });

  it('overrides the same tokens in both themes, so a light hue rule never shows through in the dark', () => {
    for (const attribute of ['primary', 'accent']) {
      const light = Object.keys(rule(css, `:root[data-${attribute}='blue']`)).sort();
      const dark = Object.keys(rule(css, `:root[data-theme='dark'][data-${attribute}='blue']`)).sort();
      expect(dark).toEqual(light);
    }
  });
});
