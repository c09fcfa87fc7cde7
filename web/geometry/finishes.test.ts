import { Texture, type Material } from 'three';
import { describe, expect, it } from 'vitest';
import { PRESET_DIY_CATALOG, type Paint } from '../materials/paints';
import { applyDesaturation, createPaintMaterial, paintMaterialParams } from './finishes';
import {
  getBitmapTexture,
  getRoughNormalMap,
  getWoodPbrTextures,
  isSharedTexture,
  mulberry32,
  textureThumbnailUrl,
} from './textures';

const paint = (finish: Paint['finish']): Paint =>
  PRESET_DIY_CATALOG.paints.find((p) => p.finish === finish) ?? { ...PRESET_DIY_CATALOG.paints[0], finish };
const color = { r: 0.8, g: 0.5, b: 0.2 };

describe('paint materials', () => {
  it('shows an unpainted untextured face at 70 % of the record colour, a textured one at full colour', () => {
    const dim = paintMaterialParams(null, color, false).color.toArray();
    paintMaterialParams(null, { r: 0.56, g: 0.35, b: 0.14 }, true)
      .color.toArray()
      .forEach((v, i) => expect(dim[i]).toBeCloseTo(v, 12));
    const tex = new Texture();
    expect(createPaintMaterial(null, tex, color, true).map).toBe(tex);
    expect(createPaintMaterial(null, tex, color, false).map).toBeNull();
  });

  it('makes a transparent paint at opacity 0.5 see-through at 0.3 without depth writing', () => {
    const m = createPaintMaterial(paint('transparent'), null, color, false, 0.5);
    expect(m.opacity).toBeCloseTo(0.3, 12);
    expect(m.transparent).toBe(true);
    expect(m.depthWrite).toBe(false);
  });

  it.each([
    { finish: 'smooth' as const, grain: false },
    { finish: 'flat' as const, grain: false },
    { finish: 'wood' as const, grain: true },
  ])('keeps the grain of a textured face under a $finish paint: $grain', ({ finish, grain }) => {
    const pbr = getWoodPbrTextures(1, 1, 1)!;
    const m = createPaintMaterial(paint(finish), pbr.map, color, true, 1, pbr);
    expect(!!m.map).toBe(grain);
    expect(!!m.normalMap && m.normalMap === pbr.normalMap).toBe(grain);
    expect(!!m.roughnessMap).toBe(grain);
  });

  it('gives rough paint the shared procedural normal map', () => {
    const m = createPaintMaterial(paint('rough'), null, color, false);
    expect(m.normalMap).toBe(getRoughNormalMap());
    expect(m.normalScale.toArray()).toEqual([0.4, 0.4]);
    expect(isSharedTexture(m.normalMap!)).toBe(true);
  });

  it('clamps odd opacities and keeps polygon offset on', () => {
    expect(createPaintMaterial(null, null, color, false, NaN).opacity).toBe(1);
    expect(createPaintMaterial(null, null, color, false, 7).opacity).toBe(1);
    const m = createPaintMaterial(null, null, color, false, -1);
    expect(m.opacity).toBe(0);
    expect([m.polygonOffset, m.polygonOffsetFactor, m.polygonOffsetUnits]).toEqual([true, 1, 1]);
  });

  it('desaturates through one program per strength and leaves full strength alone', () => {
    const a = createPaintMaterial(null, null, color, false),
      b = createPaintMaterial(paint('flat'), null, color, false);
    expect(a.customProgramCacheKey()).toBe('sat=0.5000');
    expect(b.customProgramCacheKey()).toBe(a.customProgramCacheKey());
    const shader = { fragmentShader: 'x\n#include <dithering_fragment>\n' } as never as Parameters<
      Material['onBeforeCompile']
    >[0];
    a.onBeforeCompile(shader, undefined as never);
    expect(shader.fragmentShader).toContain('vec3(0.2126, 0.7152, 0.0722))), gl_FragColor.rgb, 0.5000)');
    const full = createPaintMaterial(null, null, color, false);
    const key = full.customProgramCacheKey;
    applyDesaturation(full, 1);
    expect(full.customProgramCacheKey).toBe(key);
  });
});

describe('textures', () => {
  it('clones the one cached image per id with the asked repeat', () => {
    const a = getBitmapTexture(1, 2, 0.5)!,
      b = getBitmapTexture(1, 1, 1)!;
    expect(a.repeat.toArray()).toEqual([8, 2]);
    expect(a).not.toBe(b);
    expect(a.source).toBe(b.source);
    expect(isSharedTexture(a)).toBe(false);
    expect(getBitmapTexture(0, 1, 1)).toBeNull();
    expect(getBitmapTexture(8, 1, 1)).toBeNull();
  });

  it('turns the wood sets by their rotation about the centre', () => {
    const spf = getWoodPbrTextures(1, 3, 4)!,
      iron = getWoodPbrTextures(5, 1, 1)!;
    expect(spf.map.rotation).toBeCloseTo(Math.PI / 2, 12);
    expect(spf.normalMap.center.toArray()).toEqual([0.5, 0.5]);
    expect(spf.roughnessMap.repeat.toArray()).toEqual([3, 4]);
    expect(spf.physicalSize).toEqual({ long: 2, short: 1 });
    expect(iron.map.rotation).toBe(0);
    expect(textureThumbnailUrl(6)).toBe('/textures/wood/plywood/color.jpg');
    expect(textureThumbnailUrl(0)).toBeUndefined();
  });

  it('makes the same procedural normal map every run', () => {
    const data = getRoughNormalMap().image.data as Uint8Array;
    const rnd = mulberry32(2654435769);
    const x = (rnd() * 2 - 1) * 0.6;
    expect(data[0]).toBe(Math.round((x * 0.5 + 0.5) * 255));
    expect(data[3]).toBe(255);
    expect(data.length).toBe(256 * 256 * 4);
  });
});
