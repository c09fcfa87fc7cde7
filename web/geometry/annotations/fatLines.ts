// Screen-space wide lines: their width is in pixels whatever the distance.
import { Color, type ColorRepresentation, type Vector3 } from 'three';
import { LineMaterial } from 'three/addons/lines/LineMaterial.js';
import { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/addons/lines/LineSegmentsGeometry.js';

/** The resolution fat lines start with; the viewport sets the canvas size every frame. */
export const FAT_LINE_RESOLUTION = { width: 1024, height: 768 } as const;
export const FAT_LINE_DASH = 0.005;
export const FAT_LINE_GAP = 0.003;

export function flatPoints(points: readonly Vector3[]): number[] {
  const out: number[] = [];
  for (const p of points) out.push(p.x, p.y, p.z);
  return out;
}

/**
 * The points taken in pairs as segments, widthPx pixels wide; any pattern but 0 is dashed.
 */
export function createFatLineSegments(
  points: readonly Vector3[],
  color: ColorRepresentation,
  widthPx: number,
  pattern = 0,
): LineSegments2 {
  const geometry = new LineSegmentsGeometry().setPositions(flatPoints(points));
  const dashed = pattern !== 0;
  const material = new LineMaterial({
    color: new Color(color),
    linewidth: widthPx,
    worldUnits: false,
    dashed,
    dashSize: FAT_LINE_DASH,
    gapSize: FAT_LINE_GAP,
  });
  material.resolution.set(FAT_LINE_RESOLUTION.width, FAT_LINE_RESOLUTION.height);
  const line = new LineSegments2(geometry, material);
  if (dashed) line.computeLineDistances();
  return line;
}

/** Gives a fat line new points: a fresh geometry, so no buffer of the old size stays behind. */
export function replaceFatLinePoints(line: LineSegments2, points: readonly Vector3[]): void {
  const old = line.geometry;
  line.geometry = new LineSegmentsGeometry().setPositions(flatPoints(points));
  old.dispose();
  if ((line.material as LineMaterial).dashed) line.computeLineDistances();
}
