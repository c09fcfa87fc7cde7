// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import {
  byteSizeText,
  hexColorToRgb,
  IMPORT_PANEL_WIDTH_KEY,
  materialSummary,
  nameWithoutExtension,
  readImportPanelWidth,
} from './importPanelModel';

afterEach(() => localStorage.clear());

describe('panel width from storage', () => {
  it.each([
    { stored: null, width: 480 },
    { stored: '1000', width: 720 },
    { stored: '100', width: 360 },
    { stored: '500', width: 500 },
    { stored: 'x', width: 480 },
    { stored: 'Infinity', width: 480 },
    { stored: '', width: 480 },
  ])('$stored → $width', ({ stored, width }) => {
    if (stored !== null) localStorage.setItem(IMPORT_PANEL_WIDTH_KEY, stored);
    expect(readImportPanelWidth()).toBe(width);
  });
});

describe('derived values', () => {
  it.each([
    ['#FF8000', { r: 1, g: 128 / 255, b: 0 }],
    ['#b5b5bb', { r: 181 / 255, g: 181 / 255, b: 187 / 255 }],
    ['#fff', { r: 0.7, g: 0.7, b: 0.7 }],
    ['red', { r: 0.7, g: 0.7, b: 0.7 }],
  ])('colour %s', (text, rgb) => expect(hexColorToRgb(text)).toEqual(rgb));

  it.each([
    ['bracket.v2.stl', 'bracket.v2'],
    ['part.glb', 'part'],
    ['noext', 'noext'],
    ['.hidden', '.hidden'],
  ])('default name of %s', (file, name) => expect(nameWithoutExtension(file)).toBe(name));

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 * 1024, '1.0 MB'],
    [5.25 * 1024 * 1024, '5.3 MB'],
  ])('size %d', (n, text) => expect(byteSizeText(n)).toBe(text));

  it('counts non-empty texture URLs and their characters', () => {
    const base = { baseColor: { r: 1, g: 1, b: 1 }, doubleSided: false };
    expect(
      materialSummary([
        { ...base, baseColorTextureDataUrl: 'data:abc', normalMapDataUrl: '' },
        { ...base, metallicRoughnessMapDataUrl: 'data:x' },
        base,
      ]),
    ).toEqual({ matCount: 3, texCount: 2, size: 14 });
    expect(materialSummary(undefined)).toEqual({ matCount: 0, texCount: 0, size: 0 });
  });
});
