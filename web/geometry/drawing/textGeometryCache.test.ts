import { readFileSync } from 'node:fs';
import type { BufferGeometry } from 'three';
import { TextGeometry } from 'three/addons/geometries/TextGeometry.js';
import { FontLoader } from 'three/addons/loaders/FontLoader.js';
import { describe, expect, it, vi } from 'vitest';
import { DrawingText } from './DrawingText';
import { FontManager } from './FontManager';
import {
  acquireText,
  buildTextGeometry,
  releaseText,
  sharedTextCount,
  TEXT_GLYPH_SIZE,
} from './textGeometryCache';

const roboto = new FontLoader().parse(JSON.parse(readFileSync('fonts/Roboto_Italic.json', 'utf8')));

function maxDifference(a: BufferGeometry, b: BufferGeometry, name: string): number {
  const x = a.getAttribute(name).array;
  const y = b.getAttribute(name).array;
  expect(x.length).toBe(y.length);
  let worst = 0;
  for (let i = 0; i < x.length; i++) worst = Math.max(worst, Math.abs(x[i] - y[i]));
  return worst;
}

describe('texts from extruded glyphs', () => {
  // Two-line and unknown-character texts included: the layout follows three.js's own.
  it.each(['1234', 'Remaining 614 mm', 'φ48.6×1820', 'Rail 12\nx2', '450.5', ' '])(
    '"%s" matches the text geometry of three.js',
    (text) => {
      const ours = buildTextGeometry(roboto, text);
      const theirs = new TextGeometry(text, {
        font: roboto,
        size: TEXT_GLYPH_SIZE,
        depth: 0.001,
        curveSegments: 8,
        bevelEnabled: false,
      });
      // Glyphs are extruded at the origin and moved, so only the last float bit may differ.
      expect(maxDifference(ours, theirs, 'position')).toBeLessThan(1e-5);
      expect(maxDifference(ours, theirs, 'normal')).toBeLessThan(1e-5);
      expect(maxDifference(ours, theirs, 'uv')).toBeLessThan(1e-5);
      expect(ours.groups).toEqual(theirs.groups);
    },
  );
});

describe('shared texts', () => {
  it('hands one geometry to equal texts and frees it with its last user', () => {
    const before = sharedTextCount(roboto);
    const a = acquireText(roboto, '910');
    const b = acquireText(roboto, '910');
    const c = acquireText(roboto, '1820');
    expect(b.geometry).toBe(a.geometry);
    expect(c.geometry).not.toBe(a.geometry);
    expect(sharedTextCount(roboto)).toBe(before + 2);
    const freed = vi.fn();
    a.geometry.addEventListener('dispose', freed);
    expect(releaseText(a.geometry)).toBe(true);
    expect(freed).not.toHaveBeenCalled();
    expect(a.geometry.getAttribute('position').count).toBeGreaterThan(0);
    releaseText(b.geometry);
    expect(freed).toHaveBeenCalledTimes(1);
    releaseText(c.geometry);
    expect(sharedTextCount(roboto)).toBe(before);
    // The same text asked again is built afresh, not the freed one.
    const again = acquireText(roboto, '910');
    expect(again.geometry).not.toBe(a.geometry);
    releaseText(again.geometry);
  });

  it('keeps a drawing text drawable when another text of the same words goes', () => {
    const fonts = FontManager.getInstance();
    fonts.FontEN = roboto;
    try {
      const one = new DrawingText();
      const two = new DrawingText();
      one.CreateText('600', 0x000000);
      two.CreateText('600', 0x000000);
      const count = two.mesh.geometry.getAttribute('position').count;
      one.Dispose();
      expect(two.mesh.geometry.getAttribute('position').count).toBe(count);
      expect(two.MeshSize().x).toBeGreaterThan(0);
      // Retyping lets go of the old words.
      const held = sharedTextCount(roboto);
      two.CreateText('700', 0x000000);
      expect(sharedTextCount(roboto)).toBe(held);
      two.Dispose();
      expect(sharedTextCount(roboto)).toBe(held - 1);
    } finally {
      fonts.FontEN = null;
    }
  });
});
