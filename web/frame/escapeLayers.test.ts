// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { openEscapeLayerCount, pushEscapeLayer } from './escapeLayers';

const offs: (() => void)[] = [];
afterEach(() => {
  while (offs.length) offs.pop()!();
});

const escape = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }));

describe('Escape layers', () => {
  it('gives the key to the topmost layer, and a mode view below every other layer whenever it came', () => {
    const got: string[] = [];
    const layer = (name: string, base = false) => {
      const off = pushEscapeLayer(() => got.push(name), { base });
      offs.push(off);
      return off;
    };
    const closeMenu = layer('menu');
    layer('sheet', true);
    escape();
    expect(got).toEqual(['menu']);
    closeMenu();
    const closeDialog = layer('dialog');
    escape();
    closeDialog();
    escape();
    expect(got).toEqual(['menu', 'dialog', 'sheet']);
    // A second mode view stacks over the first one, still under ordinary layers.
    layer('print', true);
    const closeField = layer('field');
    escape();
    closeField();
    escape();
    expect(got).toEqual(['menu', 'dialog', 'sheet', 'field', 'print']);
    expect(openEscapeLayerCount()).toBe(2);
  });
});
