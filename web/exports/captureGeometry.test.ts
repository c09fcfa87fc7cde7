import { describe, expect, it } from 'vitest';
import {
  LOGO_FOR_DARK,
  LOGO_FOR_LIGHT,
  cropToCanvas,
  logoForLuminance,
  luminanceUnder,
  placeLogo,
} from './captureGeometry';

describe('cropToCanvas', () => {
  const css = { width: 800, height: 600 };
  it.each([
    {
      name: 'ratio 2',
      rect: { left: 10, top: 20, width: 100, height: 50 },
      pixels: { width: 1600, height: 1200 },
      crop: { sx: 20, sy: 40, sw: 200, sh: 100 },
    },
    {
      name: 'ratio 1',
      rect: { left: 10, top: 20, width: 100, height: 50 },
      pixels: css,
      crop: { sx: 10, sy: 20, sw: 100, sh: 50 },
    },
    {
      name: 'ratio 1.25 rounds each edge',
      rect: { left: 1, top: 1, width: 3, height: 3 },
      pixels: { width: 1000, height: 750 },
      crop: { sx: 1, sy: 1, sw: 4, sh: 4 },
    },
    {
      name: 'cut at the canvas edges',
      rect: { left: -50, top: 550, width: 100, height: 100 },
      pixels: css,
      crop: { sx: 0, sy: 550, sw: 50, sh: 50 },
    },
    { name: 'wholly outside', rect: { left: 900, top: 0, width: 50, height: 50 }, pixels: css, crop: null },
    { name: 'no width', rect: { left: 0, top: 0, width: 0, height: 50 }, pixels: css, crop: null },
    {
      name: 'under a pixel after scaling',
      rect: { left: 0, top: 0, width: 0.2, height: 50 },
      pixels: css,
      crop: null,
    },
  ])('$name', ({ rect, pixels, crop }) => {
    expect(cropToCanvas(rect, css, pixels)).toEqual(crop);
  });

  it('gives no crop for a canvas of no size', () => {
    expect(
      cropToCanvas({ left: 0, top: 0, width: 10, height: 10 }, { width: 0, height: 10 }, css),
    ).toBeNull();
  });
});

describe('placeLogo', () => {
  // The logo pictures are about 1500 × 308.
  it.each([
    { W: 200, H: 100, box: { x: 98, y: 74, w: 96, h: 20 } },
    { W: 150, H: 100, box: { x: 69, y: 79, w: 75, h: 15 } },
    { W: 1000, H: 600, box: { x: 769, y: 544, w: 220, h: 45 } },
    { W: 4000, H: 2000, box: { x: 3664, y: 1918, w: 320, h: 66 } },
    { W: 90, H: 100, box: null },
    { W: 200, H: 30, box: null },
  ])('in $W × $H', ({ W, H, box }) => {
    expect(placeLogo(W, H, 1500, 308)).toEqual(box);
  });

  it('stamps nothing without a logo size', () => {
    expect(placeLogo(400, 300, 0, 308)).toBeNull();
    expect(placeLogo(400, 300, 1500, Number.NaN)).toBeNull();
  });
});

describe('logo choice', () => {
  const solid = (value: number, n = 64) => new Uint8Array(n * n * 4).fill(value);
  it.each([
    [127, LOGO_FOR_DARK],
    [128, LOGO_FOR_LIGHT],
    [0, LOGO_FOR_DARK],
    [255, LOGO_FOR_LIGHT],
  ])('grey %i takes %s', (grey, logo) => {
    const box = { x: 8, y: 8, w: 40, h: 20 };
    expect(luminanceUnder(solid(grey), 64, box)).toBeCloseTo(grey, 6);
    expect(logoForLuminance(luminanceUnder(solid(grey), 64, box))).toBe(logo);
  });

  it('weighs the channels by Rec. 709 and reads only the box', () => {
    const rgba = new Uint8Array(16 * 16 * 4);
    for (let i = 0; i < rgba.length; i += 4) rgba.set([0, 255, 0, 255], i);
    // The left half is white; the box covers the green right half only.
    for (let y = 0; y < 16; y++) for (let x = 0; x < 8; x++) rgba.set([255, 255, 255, 255], (y * 16 + x) * 4);
    expect(luminanceUnder(rgba, 16, { x: 8, y: 0, w: 8, h: 16 })).toBeCloseTo(0.7152 * 255, 6);
    expect(luminanceUnder(rgba, 16, { x: 0, y: 0, w: 0, h: 0 })).toBe(255);
  });
});
