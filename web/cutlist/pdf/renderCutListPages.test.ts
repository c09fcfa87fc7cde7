import { Group } from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { chooseMultisamples, layoutCutListPages, type PageItem } from './renderCutListPages';

const heading = (): PageItem => ({ Type: 'TitleLine', Objects: new Group() });
const stock = (BaseLength: number, BaseWidth: number): PageItem => ({
  Type: 'CutDiagram',
  Objects: new Group(),
  BaseLength,
  BaseWidth,
  PartsList: [],
});

// A4 portrait drawing area.
const W = 190;
const H = 265;

describe('layoutCutListPages', () => {
  it.each([
    [1.82, 1 + 0.4 + 0.82],
    [0.5, 1.4],
    [3.6, 4.0],
    [6, 6.4],
  ])('with a %f m bar spans %f m, the bar never running off the page', (length, span) => {
    const layout = layoutCutListPages([heading(), stock(length, 0.089)], W, H);
    expect(layout.spanM).toBeCloseTo(span, 9);
    expect(layout.scale).toBeCloseTo(W / span, 9);
    expect(DRAW_LEFT_PLUS(length) * layout.scale).toBeLessThanOrEqual(W);
  });

  it('uses one scale for every page and stacks rows with their gaps', () => {
    const items = [heading(), stock(1.82, 0.1), stock(1.82, 0.1), heading(), stock(0.9, 0.2)];
    const layout = layoutCutListPages(items, W, H);
    expect(layout.pages).toHaveLength(1);
    expect(layout.pages[0]!.map((r) => Number(r.top.toFixed(6)))).toEqual([0.05, 0.15, 0.33, 0.59, 0.69]);
    expect(layout.lastPageFilledM).toBeCloseTo(0.69 + 0.28, 9);
  });

  it('keeps every row, never leaves a heading last while rows remain and never makes an empty page', () => {
    // 1 m span: a page holds 265 / 190 * 1.4 = 1.95 m.
    const items = [
      heading(),
      stock(1, 0.9),
      heading(),
      stock(1, 0.9),
      heading(),
      stock(1, 0.9),
      stock(1, 0.9),
    ];
    const layout = layoutCutListPages(items, W, H);
    const flat = layout.pages.flat().map((r) => r.item);
    expect(flat).toEqual(items);
    for (const page of layout.pages) {
      expect(page.length).toBeGreaterThan(0);
      expect(page.at(-1)!.item.Type).toBe('CutDiagram');
      for (const row of page.slice(1))
        expect(row.top + (row.item.BaseWidth ?? 0.06)).toBeLessThanOrEqual(layout.heightM);
    }
  });

  it('leaves a heading on a fresh page when its first stock does not fit under it', () => {
    const tall = stock(1, 1.9);
    const items = [heading(), stock(1, 0.5), heading(), tall, heading(), stock(1, 0.3)];
    const layout = layoutCutListPages(items, W, H);
    expect(layout.pages.map((p) => p.map((r) => r.item.Type))).toEqual([
      ['TitleLine', 'CutDiagram'],
      ['TitleLine'],
      ['CutDiagram'],
      ['TitleLine', 'CutDiagram'],
    ]);
    expect(layout.pages[2]![0]!.item).toBe(tall);
  });
});

const DRAW_LEFT_PLUS = (length: number) => 0.1 + length;

describe('chooseMultisamples', () => {
  afterEach(() => vi.restoreAllMocks());
  it.each([
    [16, 8, 0],
    [8, 8, 0],
    [4, 4, 2],
    [2, 2, 3],
    [0, 0, 4],
  ])('MAX_SAMPLES %i gives %i with %i warnings', (max, samples, warnings) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(chooseMultisamples(max)).toBe(samples);
    expect(warn).toHaveBeenCalledTimes(warnings);
    if (samples > 0 && samples < 8) expect(String(warn.mock.calls.at(-1)![0])).toMatch(/にフォールバック$/);
  });
});
