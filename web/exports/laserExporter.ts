// Cutting files for one board of the cut list: each part's outline as the sheet lays it out.
import type { Path64 } from 'clipper2-ts';
import * as THREE from 'three';
import { cutListPartName, isOneDimensionalPart } from '../cutlist/classification';
import type { CutListManager } from '../cutlist/CutListManager';
import {
  CutListBase,
  CutListConstants,
  cloneAtIdentityPose,
  type CutListParts,
} from '../cutlist/CutListItems';
import type { BoardPlain, LumberPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { downloadBytes } from '../files/browserFiles';
import { saveTextFile } from '../files/fileDialogs';
import { isDesktopShell } from '../files/platform';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { lumberBoardSolid } from '../geometry/meshes/lumberMesh';
import { i18n } from '../i18n/index';
import {
  UNITS_PER_MM,
  forgetKeptOffsets,
  layoutShift,
  offsetOutlines,
  offsetRings,
  outlinesFromRings,
  ringsInOrder,
  sortRings,
  uniteTriangles,
  type LaserOutline,
  type PartBox,
  type PartRings,
  type Point,
} from './laserGeometry';
import { writeLaserDxf, writeLaserSvg, type LaserEntity } from './laserWriters';
import { collectSolidMeshes } from './stlExport';

export { offsetOutlines, writeLaserDxf, writeLaserSvg };
export type { LaserEntity, LaserOutline };

const MM = CutListConstants.MM_MUTUAL_THREEJS_UNITS_COEF;
/** Metres to the integer grid of 1/1000 mm. */
const GRID_PER_METRE = 1_000_000;

export interface LaserSheet {
  displayName: string;
  rawName: string;
  serial: number;
  svgWidthMm: number;
  svgHeightMm: number;
  base: CutListBase;
}

export interface LaserParams {
  marginMm: number;
  kerfMm: number;
}

export type LaserFormat = 'svg' | 'dxf';

export interface LaserSheetStats {
  partCount: number;
  totalCutLengthMm: number;
  hasOverflow: boolean;
  overflowCount: number;
}

export const LASER_MARGIN = { min: 0, max: 20, step: 1, initial: 5 } as const;
export const LASER_KERF = { min: 0, max: 0.5, step: 0.01, initial: 0.15 } as const;

/** The outlines grow by half the kerf: the beam burns half its width on each side of the line. */
export const kerfCompensationMm = (kerfMm: number): number => kerfMm / 2;

/** The sheet goods of the cut list, in its order, named with a running number when names repeat. */
export function listLaserSheets(manager: Pick<CutListManager, 'ItemList'>): LaserSheet[] {
  const found: { base: CutListBase; rawName: string }[] = [];
  for (const item of manager.ItemList) {
    if (!(item instanceof CutListBase) || !item.HasParts) continue;
    let stock: SceneModel;
    try {
      stock = item.BaseObject;
    } catch {
      continue;
    }
    if (isOneDimensionalPart(stock)) continue;
    found.push({ base: item, rawName: cutListPartName(stock) });
  }
  const totals = new Map<string, number>();
  for (const f of found) totals.set(f.rawName, (totals.get(f.rawName) ?? 0) + 1);
  const seen = new Map<string, number>();
  return found.map(({ base, rawName }) => {
    const serial = (seen.get(rawName) ?? 0) + 1;
    seen.set(rawName, serial);
    return {
      displayName: (totals.get(rawName) ?? 0) >= 2 ? `${rawName} (${serial})` : rawName,
      rawName,
      serial,
      svgWidthMm: Math.round(base.BaseLength * MM),
      svgHeightMm: Math.round(base.BaseWidth * MM),
      base,
    };
  });
}

/** The part's corners seen through its thickness: x = -(local z), y = local x, on the integer grid. */
function projectedTriangles(root: THREE.Object3D): number[] {
  root.updateMatrixWorld(true);
  const meshes: THREE.Mesh[] = [];
  collectSolidMeshes(root, meshes);
  const out: number[] = [];
  const v = new THREE.Vector3();
  for (const mesh of meshes) {
    const position = mesh.geometry.getAttribute('position');
    if (!position) continue;
    const index = mesh.geometry.index;
    const count = index ? index.count : position.count;
    for (let i = 0; i + 2 < count; i += 3) {
      for (let k = 0; k < 3; k++) {
        const j = index ? index.getX(i + k) : i + k;
        v.fromBufferAttribute(position, j).applyMatrix4(mesh.matrixWorld);
        out.push(Math.round(-v.z * GRID_PER_METRE), Math.round(v.x * GRID_PER_METRE));
      }
    }
  }
  return out;
}

/**
 * Lumber and boards, projected as `projectedTriangles` does: their mesh is this solid at the root,
 * triangle for triangle and in the same order, and whatever the part's pose, so the rings come
 * without building the mesh, its materials and edge lines. Null for every other kind.
 */
function lumberTriangles(object: SceneModel): number[] | null {
  if (object.type !== 'lumber' && object.type !== 'board') return null;
  const { positions, index } = lumberBoardSolid(object.toPlain() as LumberPlain | BoardPlain);
  const out = new Array<number>(index.length * 2);
  for (let i = 0; i < index.length; i++) {
    const j = index[i] * 3;
    out[2 * i] = Math.round(-positions[j + 2] * GRID_PER_METRE);
    out[2 * i + 1] = Math.round(positions[j] * GRID_PER_METRE);
  }
  return out;
}

/** The cleaned integer rings of a part seen along its thickness, about its own origin. */
function extractPartRings(object: SceneModel): PartRings {
  const solid = lumberTriangles(object);
  return solid ? sortRings(uniteTriangles(solid)) : partRingsFromMesh(object);
}

/** The same rings from the part's drawn mesh: what every kind but lumber and boards is made of. */
export function partRingsFromMesh(object: SceneModel): PartRings {
  // The cut list's parts are copies at the identity pose already; others are copied there.
  const p = object.position;
  const q = object.quaternion;
  const atIdentity = p.x === 0 && p.y === 0 && p.z === 0 && q.x === 0 && q.y === 0 && q.z === 0 && q.w === 1;
  const mesh = (atIdentity ? object : cloneAtIdentityPose(object)).createMesh();
  try {
    return sortRings(uniteTriangles(projectedTriangles(mesh)));
  } finally {
    disposeObjectMesh(mesh);
  }
}

/**
 * Rings of the cut list's parts, kept by the part's own copy: the preview, both files of a
 * sheet and every kerf change would otherwise build each part's mesh again. The cut list gives
 * a changed part a new copy and never changes one, so a kept answer cannot go stale.
 */
let ringsKept = new WeakMap<SceneModel, PartRings>();

function keptPartRings(object: SceneModel): PartRings {
  let rings = ringsKept.get(object);
  if (!rings) {
    rings = extractPartRings(object);
    ringsKept.set(object, rings);
  }
  return rings;
}

/** Drops the kept rings and offsets, so that the next files work everything out anew. */
export function forgetKeptOutlines(): void {
  ringsKept = new WeakMap();
  forgetKeptOffsets();
}

/** Outlines of a part seen along its thickness, in millimetres about its own origin. */
export function extractPartOutlines(object: SceneModel): LaserOutline[] {
  return outlinesFromRings(extractPartRings(object));
}

/** Where a part lies on the board in millimetres, mirrored across the width as the sheet draws it. */
export function partBoxMm(part: CutListParts): PartBox {
  const size = part.PartsObject.size;
  return {
    x: part.RelativeLocation.y * MM,
    y: part.placedX() * MM,
    width: size.z * MM,
    height: size.x * MM,
  };
}

/** An integer ring in millimetres on the board: mirrored as the sheet draws it, then moved. */
const placeRing = (ring: Path64, flipX: boolean, flipY: boolean, dx: number, dy: number): Point[] => {
  const placed = new Array<Point>(ring.length);
  for (let i = 0; i < ring.length; i++) {
    const x = ring[i].x / UNITS_PER_MM;
    const y = ring[i].y / UNITS_PER_MM;
    placed[i] = [(flipX ? -x : x) + dx, (flipY ? -y : y) + dy];
  }
  // A single mirror turns the ring round; turn it back so outlines and holes keep their sense.
  return flipX !== flipY ? placed.reverse() : placed;
};

interface PlacedSheet {
  entities: LaserEntity[];
  overflowCount: number;
  partCount: number;
}

function placeSheet(sheet: LaserSheet, params: LaserParams): PlacedSheet {
  const parts = sheet.base.PartsList;
  if (parts.length === 0) return { entities: [], overflowCount: 0, partCount: 0 };
  const boxes = parts.map(partBoxMm);
  const shift = layoutShift(boxes, sheet.svgWidthMm, sheet.svgHeightMm, params.marginMm);
  const entities: LaserEntity[] = [];
  const distance = kerfCompensationMm(params.kerfMm);
  parts.forEach((part, i) => {
    let rings: PartRings;
    try {
      rings = keptPartRings(part.PartsObject);
    } catch (error) {
      console.warn('[laserExporter] extractPartOutlines failed for', part.ID, error);
      return;
    }
    if (rings.outers.length === 0) return;
    const box = boxes[i];
    const cx = box.x + box.width / 2 + shift.dx;
    const cy = box.y + box.height / 2 + shift.dy;
    // Mirrored along the length flips the drawing's x, mirrored across the width its y.
    for (const ring of ringsInOrder(offsetRings(rings, distance)))
      entities.push({
        type: 'polyline',
        closed: true,
        points: placeRing(ring, part.ReverseLR, part.ReverseTB, cx, cy),
      });
  });
  return { entities, overflowCount: shift.overflowing.filter(Boolean).length, partCount: parts.length };
}

export function placeSheetOutlines(sheet: LaserSheet, params: LaserParams): LaserEntity[] {
  return placeSheet(sheet, params).entities;
}

export function laserCutLength(entities: readonly LaserEntity[]): number {
  let total = 0;
  for (const e of entities) {
    if (e.type === 'line') {
      total += Math.hypot(e.x2 - e.x1, e.y2 - e.y1);
      continue;
    }
    const p = e.points;
    for (let i = 1; i < p.length; i++) total += Math.hypot(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);
    if (e.closed && p.length >= 2)
      total += Math.hypot(p[0][0] - p[p.length - 1][0], p[0][1] - p[p.length - 1][1]);
  }
  return total;
}

export function laserSheetStatsFromPlaced(placed: PlacedSheet): LaserSheetStats {
  return {
    partCount: placed.partCount,
    totalCutLengthMm: Math.round(laserCutLength(placed.entities)),
    hasOverflow: placed.overflowCount > 0,
    overflowCount: placed.overflowCount,
  };
}

export function laserSheetStats(sheet: LaserSheet, params: LaserParams): LaserSheetStats {
  return laserSheetStatsFromPlaced(placeSheet(sheet, params));
}

/** The entities and the statistics of one placement, for the dialog's preview. */
export function placeSheetWithStats(
  sheet: LaserSheet,
  params: LaserParams,
): { entities: LaserEntity[]; stats: LaserSheetStats } {
  const placed = placeSheet(sheet, params);
  return { entities: placed.entities, stats: laserSheetStatsFromPlaced(placed) };
}

const cleanName = (text: string): string => text.replace(/[\\/:*?"<>|]/g, '_').trim();

export function laserFileName(
  drawingTitle: string,
  sheet: Pick<LaserSheet, 'rawName' | 'displayName' | 'serial'>,
  format: LaserFormat,
): string {
  const title = cleanName(drawingTitle) || i18n.t('common.untitled');
  const board = cleanName(sheet.rawName) || i18n.t('objects.defaultMaterial');
  const serial = /\(\d+\)$/.test(sheet.displayName) ? `_ ${sheet.serial}` : '';
  return `${title}_ ${board}${serial}.${format}`;
}

export function laserFileText(sheet: LaserSheet, params: LaserParams, format: LaserFormat): string {
  const entities = placeSheetOutlines(sheet, params);
  const size = { widthMm: sheet.svgWidthMm, heightMm: sheet.svgHeightMm };
  return format === 'svg' ? writeLaserSvg(entities, size) : writeLaserDxf(entities, size);
}

/**
 * Saves a cutting file: the host's save dialog on the desktop (null when cancelled), a download
 * in a browser (answering the file name).
 */
export async function saveLaserFile(
  text: string,
  fileName: string,
  format: LaserFormat,
): Promise<string | null> {
  if (!isDesktopShell()) {
    const type = format === 'svg' ? 'image/svg+xml;charset=utf-8' : 'application/dxf';
    downloadBytes(text, fileName, type, 1000);
    return fileName;
  }
  const base = fileName.endsWith(`.${format}`) ? fileName.slice(0, -format.length - 1) : fileName;
  const filter = format === 'svg' ? i18n.t('dialog.fileFilterSvg') : i18n.t('dialog.fileFilterDxf');
  return saveTextFile(text, base, filter, [format]);
}
