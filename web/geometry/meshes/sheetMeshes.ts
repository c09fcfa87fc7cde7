import {
  BufferAttribute,
  BufferGeometry,
  DoubleSide,
  LineSegments,
  Mesh,
  RepeatWrapping,
  SRGBColorSpace,
  Texture,
} from 'three';
import type { ModelPlain, SlantCut, Vec3 } from '../../document/recordTypes';
import { clampSlantCuts, slantCutBreakpointsX, slantCutOutline, slantCutZRangeAtX } from '../slantCuts';
import { largestTextureAnisotropy } from '../textures';
import {
  addFacelessEdges,
  createAabbContainer,
  edgeLineMaterial,
  expectType,
  finishObjectMesh,
} from './common';
import { resolvePaint } from '../../materials/paintStore';
import { paintedOrRecordMaterial, recordColorMaterial } from './tubeMesh';

export interface WaveProfile {
  pitch: number;
  depth: number;
  segmentsPerWave: number;
  shape: 'sine' | 'trapezoidal';
}

export function waveProfileParams(subType: string, sizeY?: number): WaveProfile {
  if (subType === 'sineLarge') return { pitch: 0.0762, depth: 0.018, segmentsPerWave: 64, shape: 'sine' };
  if (subType === 'trapezoidal') {
    const depth = sizeY !== undefined && Number.isFinite(sizeY) && sizeY > 0 ? sizeY : 0.015;
    return { pitch: 0.15, depth, segmentsPerWave: 4, shape: 'trapezoidal' };
  }
  return { pitch: 0.032, depth: 0.009, segmentsPerWave: 64, shape: 'sine' };
}

export interface ProfilePoint {
  x: number;
  y: number;
}

// No sheet comes near this many waves (16 m of the finest profile); a wider one read from a file
// draws this many stretched waves, so its point count stays bounded by the waves and not the width.
const MAX_PROFILE_WAVES = 500;

export function waveProfilePoints(width: number, profile: WaveProfile): ProfilePoint[] {
  const h = profile.depth / 2,
    x0 = -width / 2,
    p = Math.max(profile.pitch, width / MAX_PROFILE_WAVES);
  const pts: ProfilePoint[] = [];
  if (profile.shape === 'sine') {
    const n = Math.max(2, Math.ceil(width / (p / profile.segmentsPerWave)) + 1);
    for (let i = 0; i < n; i++) {
      const x = x0 + (width * i) / (n - 1);
      pts.push({ x, y: h * Math.sin((2 * Math.PI * (x - x0)) / p) });
    }
  } else {
    const pattern: [number, number][] = [
      [0, h],
      [0.175 * p, h],
      [0.325 * p, -h],
      [0.675 * p, -h],
      [0.825 * p, h],
    ];
    outer: for (let start = 0; start < width; start += p) {
      for (const [dx, y] of pattern) {
        pts.push({ x: x0 + start + dx, y });
        if (start + dx > width) break outer;
      }
    }
  }
  const last = pts[pts.length - 1];
  if (!last || last.x < x0 + width) pts.push({ x: x0 + width, y: last ? last.y : 0 });
  return pts;
}

interface SheetPoint extends ProfilePoint {
  zBack: number;
  zFront: number;
}

function cutProfile(points: ProfilePoint[], size: Vec3, cuts: SlantCut[]): SheetPoint[] {
  const uncut = points.map((p) => ({ ...p, zBack: -size.z / 2, zFront: size.z / 2 }));
  const yCuts = cuts.filter((c) => c.axis === 'y');
  if (yCuts.length === 0) return uncut;
  const pts = points.map((p) => ({ ...p }));
  for (const bx of slantCutBreakpointsX(size, yCuts)) {
    for (let i = 1; i < pts.length; i++) {
      const a = pts[i - 1],
        b = pts[i];
      if (bx > a.x && bx < b.x) {
        if (bx - a.x > 1e-9) pts.splice(i, 0, { x: bx, y: a.y + ((b.y - a.y) * (bx - a.x)) / (b.x - a.x) });
        break;
      }
    }
  }
  const kept = pts
    .map((p) => ({ ...p, ...slantCutZRangeAtX(p.x, size, yCuts) }))
    .filter((p) => p.zFront >= p.zBack - 1e-9);
  return kept.length < 2 ? uncut : kept;
}

export function buildWaveSheetGeometry(size: Vec3, subType: string, slantCuts?: SlantCut[]): BufferGeometry {
  const profile = waveProfileParams(subType, size.y);
  const pts = cutProfile(waveProfilePoints(size.x, profile), size, clampSlantCuts(slantCuts, size));
  const n = pts.length,
    W = size.x;
  const pos = new Float32Array(n * 2 * 3),
    nor = new Float32Array(n * 2 * 3),
    uv = new Float32Array(n * 2 * 2);
  pts.forEach((p, i) => {
    const prev = pts[Math.max(0, i - 1)],
      next = pts[Math.min(n - 1, i + 1)];
    const dx = next.x - prev.x,
      dy = next.y - prev.y;
    const len = Math.hypot(dx, dy);
    let nx = len > 1e-9 ? -dy / len : 0,
      ny = len > 1e-9 ? dx / len : 1;
    if (ny < 0) [nx, ny] = [-nx, -ny];
    for (const row of [0, 1]) {
      const v = row * n + i;
      pos.set([p.x, p.y, row === 0 ? p.zBack : p.zFront], v * 3);
      nor.set([nx, ny, 0], v * 3);
      uv.set([p.x / W + 0.5, row], v * 2);
    }
  });
  const index: number[] = [];
  for (let i = 0; i + 1 < n; i++) index.push(i, n + i, n + i + 1, i, n + i + 1, i + 1);
  let g = new BufferGeometry();
  g.setAttribute('position', new BufferAttribute(pos, 3));
  g.setAttribute('normal', new BufferAttribute(nor, 3));
  g.setAttribute('uv', new BufferAttribute(uv, 2));
  g.setIndex(index);
  if (profile.shape === 'trapezoidal') {
    const flat = g.toNonIndexed();
    g.dispose();
    g = flat;
    g.computeVertexNormals();
  }
  g.userData.profileEnds = pts.map((p) => [p.x, p.y, p.zBack, p.zFront]);
  return g;
}

export function createWaveBoardMesh(plain: ModelPlain): Mesh {
  expectType('createWaveBoardMesh', plain, 'waveBoard');
  const sheet = buildWaveSheetGeometry(plain.size, plain.subType, plain.slantCuts);
  const material = paintedOrRecordMaterial(plain, { roughness: 0.75, metalness: 0.1 });
  material.side = DoubleSide;
  const root = createAabbContainer(plain.size);
  const mesh = new Mesh(sheet, material);
  mesh.castShadow = mesh.receiveShadow = true;
  root.add(mesh);
  root.userData.outlineGeometry = sheet;
  const ends = sheet.userData.profileEnds as number[][];
  const seg: number[] = [];
  for (let i = 0; i + 1 < ends.length; i++) {
    const [x0, y0, b0, f0] = ends[i],
      [x1, y1, b1, f1] = ends[i + 1];
    seg.push(x0, y0, b0, x1, y1, b1, x0, y0, f0, x1, y1, f1);
  }
  const lineGeometry = new BufferGeometry();
  lineGeometry.setAttribute('position', new BufferAttribute(new Float32Array(seg), 3));
  const profileLines = new LineSegments(lineGeometry, edgeLineMaterial(plain.color));
  profileLines.userData.isEdgeLine = true;
  profileLines.userData.isWaveProfileEdge = true;
  root.add(profileLines);
  return finishObjectMesh(root, plain);
}

// ---------------------------------------------------------------------------------------------
// Wire mesh

const WIRE_PATTERNS: Readonly<Record<string, { url: string; tile: number }>> = {
  hex: { url: '/textures/wire_mesh_hex.png', tile: 0.2 },
  square: { url: '/textures/wire_mesh_square.png', tile: 0.3 },
  diamond: { url: '/textures/wire_mesh_diamond.png', tile: 0.25 },
};

const patternImages = new Map<string, Promise<HTMLImageElement>>();
const loadedPatterns = new Map<string, HTMLImageElement>();

function loadPatternImage(name: string): Promise<HTMLImageElement> {
  let pending = patternImages.get(name);
  if (!pending) {
    const url = (WIRE_PATTERNS[name] ?? WIRE_PATTERNS.hex).url;
    pending = new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => {
        loadedPatterns.set(name, img);
        resolve(img);
      };
      img.onerror = () => reject(new Error(`cannot load ${url}`));
      img.src = url;
    });
    patternImages.set(name, pending);
  }
  return pending;
}

export function wireMeshPatternTexture(subType: string): Texture {
  const t = new Texture();
  t.wrapS = t.wrapT = RepeatWrapping;
  t.anisotropy = largestTextureAnisotropy();
  t.colorSpace = SRGBColorSpace;
  if (typeof Image === 'undefined') return t;
  const ready = loadedPatterns.get(subType);
  if (ready) {
    t.image = ready;
    t.needsUpdate = true;
    return t;
  }
  loadPatternImage(subType).then(
    (img) => {
      t.image = img;
      t.needsUpdate = true;
    },
    (err: unknown) => console.warn(`[wireMeshTextures] failed to load ${subType}:`, err),
  );
  return t;
}

export function buildWireSheetGeometry(size: Vec3, slantCuts?: SlantCut[]): BufferGeometry {
  const W = size.x,
    L = size.z;
  const cuts = clampSlantCuts(slantCuts, size);
  let outline = cuts.length > 0 ? slantCutOutline(size, cuts) : [];
  if (outline.length < 3)
    outline = [
      { x: -W / 2, z: -L / 2 },
      { x: W / 2, z: -L / 2 },
      { x: W / 2, z: L / 2 },
      { x: -W / 2, z: L / 2 },
    ];
  const pos: number[] = [],
    nor: number[] = [],
    uv: number[] = [];
  for (let k = 1; k + 1 < outline.length; k++) {
    // Wound to face +y.
    for (const p of [outline[0], outline[k + 1], outline[k]]) {
      pos.push(p.x, 0, p.z);
      nor.push(0, 1, 0);
      uv.push(p.x / W + 0.5, 0.5 - p.z / L);
    }
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new BufferAttribute(new Float32Array(pos), 3));
  g.setAttribute('normal', new BufferAttribute(new Float32Array(nor), 3));
  g.setAttribute('uv', new BufferAttribute(new Float32Array(uv), 2));
  return g;
}

export function createWireMeshMesh(plain: ModelPlain): Mesh {
  expectType('createWireMeshMesh', plain, 'wireMesh');
  const pattern = WIRE_PATTERNS[plain.subType] ?? WIRE_PATTERNS.hex;
  const c =
    plain.cellSize !== undefined && Number.isFinite(plain.cellSize) && plain.cellSize > 0
      ? plain.cellSize
      : pattern.tile;
  const texture = wireMeshPatternTexture(plain.subType);
  texture.repeat.set(plain.size.x / c, plain.size.z / c);
  const paint = resolvePaint(plain.defaultPaintId);
  const material = recordColorMaterial(
    paint ? paint.color : plain.color,
    { roughness: 0.4, metalness: 0.9 },
    plain.opacity,
  );
  material.map = texture;
  material.alphaMap = texture;
  material.alphaTest = 0.1;
  material.side = DoubleSide;
  const sheet = buildWireSheetGeometry(plain.size, plain.slantCuts);
  const root = createAabbContainer(plain.size);
  const mesh = new Mesh(sheet, material);
  mesh.castShadow = mesh.receiveShadow = true;
  root.add(mesh);
  root.userData.outlineGeometry = sheet;
  addFacelessEdges(root, sheet, plain.color);
  return finishObjectMesh(root, plain);
}
