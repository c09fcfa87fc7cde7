// Texture caches: one decoded image per id for the whole run, cheap clones per mesh.
import {
  DataTexture,
  LinearFilter,
  LinearMipmapLinearFilter,
  NoColorSpace,
  RepeatWrapping,
  RGBAFormat,
  SRGBColorSpace,
  Texture,
  TextureLoader,
  type ColorSpace,
} from 'three';

export const TEXTURE_KIND_NAMES: Readonly<Record<number, string>> = Object.freeze({
  0: 'none',
  1: 'wood',
  2: 'glulam',
  3: 'veneer',
  4: 'osb',
  5: 'iron',
  6: 'plywood',
  7: 'rough',
});

interface TextureKind {
  bitmap: string;
  pbrFolder: string;
  /** Metres one image covers along the long axis and across it. */
  physicalSize: { long: number; short: number };
  rotationDeg: number;
}

const kind = (
  bitmap: string,
  folder: string,
  long: number,
  short: number,
  rotationDeg: number,
): TextureKind => ({
  bitmap: `/textures/${bitmap}`,
  pbrFolder: `/textures/wood/${folder}/`,
  physicalSize: { long, short },
  rotationDeg,
});

const KINDS: Readonly<Record<number, TextureKind>> = {
  1: kind('texWoodG.bmp', 'spf', 2, 1, 90),
  2: kind('texWoodS.bmp', 'glulam', 1, 1, 90),
  3: kind('texWoodR.bmp', 'veneer', 1, 1, 90),
  4: kind('texWoodB.bmp', 'osb', 1, 1, 90),
  5: kind('texIronA.bmp', 'iron', 0.3, 0.3, 0),
  6: kind('texPlywood.bmp', 'plywood', 2, 1, 90),
  7: kind('texRough.bmp', 'rough', 1, 1, 90),
};

let anisotropy = 1;
let rendererAnisotropy: number | null = null;
/** Cached originals and shared maps: never disposed with a mesh. */
const shared = new WeakSet<Texture>();

interface CacheEntry {
  texture: Texture;
  loaded: boolean;
  /** Clones made before the image arrived; they are marked for upload when it does. */
  waiting: Texture[];
}

const bitmapCache = new Map<number, CacheEntry>();
const pbrCache = new Map<number, { map: CacheEntry; normalMap: CacheEntry; roughnessMap: CacheEntry }>();

export const isSharedTexture = (t: Texture): boolean => shared.has(t);
export function markSharedTexture<T extends Texture>(t: T): T {
  shared.add(t);
  return t;
}

/** A one-pixel stand-in drawn until (or instead of) the image, so a face is never sampled black. */
function placeholder(fill: string): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 1;
  const ctx = canvas.getContext('2d');
  if (ctx) {
    ctx.fillStyle = fill;
    ctx.fillRect(0, 0, 1, 1);
  }
  return canvas;
}

function loadCached(url: string, colorSpace: ColorSpace, fill = '#ffffff'): CacheEntry {
  const texture = markSharedTexture(new Texture());
  texture.wrapS = texture.wrapT = RepeatWrapping;
  texture.minFilter = LinearMipmapLinearFilter;
  texture.magFilter = LinearFilter;
  texture.anisotropy = anisotropy;
  texture.colorSpace = colorSpace;
  const entry: CacheEntry = { texture, loaded: false, waiting: [] };
  // Without a page (unit tests, workers) there is nothing to decode with: the texture stays blank.
  if (typeof document === 'undefined') return entry;
  texture.image = placeholder(fill);
  texture.needsUpdate = true;
  new TextureLoader().load(
    url,
    (loaded) => {
      // The stand-in's storage cannot take another size: every texture drawn with it so far lets
      // its GPU copy go, so the next frame uploads the image into storage of the right size.
      for (const user of [texture, ...entry.waiting]) user.dispose();
      texture.image = loaded.image;
      texture.needsUpdate = true;
      entry.loaded = true;
      for (const clone of entry.waiting) clone.needsUpdate = true;
      entry.waiting = [];
    },
    undefined,
    () => {
      entry.waiting = [];
    },
  );
  return entry;
}

function cloneOf(entry: CacheEntry, repeatU: number, repeatV: number): Texture {
  const clone = entry.texture.clone();
  clone.repeat.set(repeatU, repeatV);
  clone.anisotropy = anisotropy;
  if (clone.image) clone.needsUpdate = true;
  if (!entry.loaded) entry.waiting.push(clone);
  return clone;
}

/** A clone of the cached bitmap texture with repeat (width × 4, height × 4); null for id 0 or an unknown id. */
export function getBitmapTexture(textureId: number, width: number, height: number): Texture | null {
  const kind = KINDS[textureId];
  if (!kind) return null;
  let entry = bitmapCache.get(textureId);
  if (!entry) {
    entry = loadCached(kind.bitmap, SRGBColorSpace);
    bitmapCache.set(textureId, entry);
  }
  return cloneOf(entry, width * 4, height * 4);
}

export interface WoodPbrTextures {
  map: Texture;
  normalMap: Texture;
  roughnessMap: Texture;
  physicalSize: { long: number; short: number };
}

export function getWoodPbrTextures(
  textureId: number,
  repeatU: number,
  repeatV: number,
): WoodPbrTextures | null {
  const kind = KINDS[textureId];
  if (!kind) return null;
  let set = pbrCache.get(textureId);
  if (!set) {
    set = {
      map: loadCached(`${kind.pbrFolder}color.jpg`, SRGBColorSpace),
      normalMap: loadCached(`${kind.pbrFolder}normal.jpg`, NoColorSpace, '#8080ff'),
      roughnessMap: loadCached(`${kind.pbrFolder}roughness.jpg`, NoColorSpace),
    };
    pbrCache.set(textureId, set);
  }
  const rotation = (kind.rotationDeg * Math.PI) / 180;
  const [map, normalMap, roughnessMap] = [set.map, set.normalMap, set.roughnessMap].map((entry) => {
    const t = cloneOf(entry, repeatU, repeatV);
    t.center.set(0.5, 0.5);
    t.rotation = rotation;
    return t;
  });
  return { map, normalMap, roughnessMap, physicalSize: { ...kind.physicalSize } };
}

export function textureThumbnailUrl(textureId: number): string | undefined {
  const kind = KINDS[textureId];
  return kind ? `${kind.pbrFolder}color.jpg` : undefined;
}

export function setTextureAnisotropy(n: number): void {
  anisotropy = Math.max(1, Number.isFinite(n) ? n : 1);
  rendererAnisotropy = anisotropy;
  for (const e of bitmapCache.values()) e.texture.anisotropy = anisotropy;
  for (const s of pbrCache.values())
    for (const e of [s.map, s.normalMap, s.roughnessMap]) e.texture.anisotropy = anisotropy;
}

/** The renderer's anisotropy once the viewport has set it, else 16. */
export const largestTextureAnisotropy = (): number => rendererAnisotropy ?? 16;

/** mulberry32: a small seeded generator returning numbers in [0, 1). */
export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const NOISE_SIZE = 256;
let roughNormalMap: DataTexture | null = null;

/** The shared procedural normal map of rough paint. */
export function getRoughNormalMap(): DataTexture {
  if (roughNormalMap) return roughNormalMap;
  const rnd = mulberry32(2654435769);
  const data = new Uint8Array(NOISE_SIZE * NOISE_SIZE * 4);
  for (let i = 0; i < NOISE_SIZE * NOISE_SIZE; i++) {
    const x = (rnd() * 2 - 1) * 0.6;
    const y = (rnd() * 2 - 1) * 0.6;
    const z = Math.sqrt(Math.max(0, 1 - x * x - y * y));
    data[i * 4] = Math.round((x * 0.5 + 0.5) * 255);
    data[i * 4 + 1] = Math.round((y * 0.5 + 0.5) * 255);
    data[i * 4 + 2] = Math.round((z * 0.5 + 0.5) * 255);
    data[i * 4 + 3] = 255;
  }
  const t = new DataTexture(data, NOISE_SIZE, NOISE_SIZE, RGBAFormat);
  t.colorSpace = NoColorSpace;
  t.wrapS = t.wrapT = RepeatWrapping;
  t.repeat.set(16, 16);
  t.needsUpdate = true;
  roughNormalMap = markSharedTexture(t);
  return t;
}
