// Surface finishes: the material a paint (or no paint) gives a face.
import { Color, MeshStandardMaterial, SRGBColorSpace, Vector2, type Material, type Texture } from 'three';
import type { Rgb } from '../document/recordTypes';
import type { Paint, PaintFinish } from '../materials/paints';
import { getRoughNormalMap, type WoodPbrTextures } from './textures';

export const FINISH_PARAMS: Readonly<
  Record<PaintFinish, { roughness: number; metalness: number; opacity: number }>
> = Object.freeze({
  flat: { roughness: 0.85, metalness: 0, opacity: 1 },
  smooth: { roughness: 0.3, metalness: 0.05, opacity: 1 },
  rough: { roughness: 0.7, metalness: 0.6, opacity: 1 },
  wood: { roughness: 0.85, metalness: 0, opacity: 1 },
  transparent: { roughness: 0.2, metalness: 0, opacity: 0.6 },
});

export const PRIMARY_SELECTION_TINT = 0xff8888;
export const PRIMARY_SELECTION_OPACITY = 0.7;
export const SELECTION_TINT = 0xffbbbb;
export const SELECTION_OPACITY = 0.5;
export const SELECTION_HIGHLIGHT_COLOR = 0xff2020;
export const HOVER_EMISSIVE_COLOR = 0xffcc00;
export const HOVER_EMISSIVE_INTENSITY = 0.4;
export const HOVER_HIGHLIGHT_HEX = 0xffcc00;

let selectionTintSuppressed = false;
export function setSelectionTintSuppressed(flag: boolean): void {
  selectionTintSuppressed = flag;
}
export const isSelectionTintSuppressed = (): boolean => selectionTintSuppressed;

const PAINT_SATURATION = 0.5;
const NO_PAINT_DIMMING = 0.7;

/** Mixes the output colour toward its luminance; equal strengths share one program. */
export function applyDesaturation(material: Material, strength: number): void {
  if (strength >= 0.999) return;
  const s = strength.toFixed(4);
  material.onBeforeCompile = (shader) => {
    shader.fragmentShader = shader.fragmentShader.replace(
      '#include <dithering_fragment>',
      `gl_FragColor.rgb = mix(vec3(dot(gl_FragColor.rgb, vec3(0.2126, 0.7152, 0.0722))), gl_FragColor.rgb, ${s});\n#include <dithering_fragment>`,
    );
  };
  material.customProgramCacheKey = () => `sat=${s}`;
}

export interface PaintMaterialParams {
  color: Color;
  roughness: number;
  metalness: number;
  opacity: number;
  transparent: boolean;
  useMap: boolean;
  usePbr: boolean;
  roughNormal: boolean;
}

/** What a paint (or its absence) asks of a face, before any three.js object is made. */
export function paintMaterialParams(
  paint: Paint | null,
  color: Rgb,
  textured: boolean,
  opacity?: number,
): PaintMaterialParams {
  const a = opacity === undefined || !Number.isFinite(opacity) ? 1 : Math.min(1, Math.max(0, opacity));
  if (!paint) {
    const k = textured ? 1 : NO_PAINT_DIMMING;
    return {
      color: new Color().setRGB(color.r * k, color.g * k, color.b * k, SRGBColorSpace),
      roughness: 0.7,
      metalness: 0,
      opacity: a,
      transparent: a < 1,
      useMap: textured,
      usePbr: textured,
      roughNormal: false,
    };
  }
  const f = FINISH_PARAMS[paint.finish] ?? FINISH_PARAMS.flat;
  const o = f.opacity * a;
  return {
    color: new Color().setRGB(paint.color.r, paint.color.g, paint.color.b, SRGBColorSpace),
    roughness: f.roughness,
    metalness: f.metalness,
    opacity: o,
    transparent: o < 1,
    // Paint hides the grain, except a wood stain.
    useMap: paint.finish === 'wood' && textured,
    usePbr: paint.finish === 'wood' && textured,
    roughNormal: paint.finish === 'rough',
  };
}

export function createPaintMaterial(
  paint: Paint | null,
  texture: Texture | null,
  color: Rgb,
  textured: boolean,
  opacity?: number,
  pbrMaps?: WoodPbrTextures | null,
): MeshStandardMaterial {
  const p = paintMaterialParams(paint, color, textured, opacity);
  const m = new MeshStandardMaterial({
    color: p.color,
    roughness: p.roughness,
    metalness: p.metalness,
    opacity: p.opacity,
    transparent: p.transparent,
    depthWrite: !p.transparent,
    polygonOffset: true,
    polygonOffsetFactor: 1,
    polygonOffsetUnits: 1,
  });
  if (p.useMap && texture) m.map = texture;
  if (p.usePbr && pbrMaps) {
    m.normalMap = pbrMaps.normalMap;
    m.roughnessMap = pbrMaps.roughnessMap;
  }
  if (p.roughNormal) {
    m.normalMap = getRoughNormalMap();
    m.normalScale = new Vector2(0.4, 0.4);
  }
  applyDesaturation(m, PAINT_SATURATION);
  return m;
}
