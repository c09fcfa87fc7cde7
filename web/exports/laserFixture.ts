// Test designs for the laser export: boards, a plate with a cut-out and an L-shaped plate as
// processed parts made of overlapping boxes (the outline union does not care that they overlap).
import { CutListBase, CutListParts } from '../cutlist/CutListItems';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createBooleanObject } from '../document/records';
import type { BoardPlain, BooleanPlain, MeshFace, ModelPlain, Vec3 } from '../document/recordTypes';
import { listLaserSheets, type LaserSheet } from './laserExporter';

const mm = (v: number) => v / 1000;

/** A box in part coordinates, millimetres: x across the width, z along the length, y the thickness. */
export interface FixtureBox {
  x0: number;
  x1: number;
  z0: number;
  z1: number;
}

const THICKNESS_MM = 12;

function boxSolid(boxes: readonly FixtureBox[]): { vertices: Vec3[]; faces: MeshFace[] } {
  const vertices: Vec3[] = [];
  const faces: MeshFace[] = [];
  const h = mm(THICKNESS_MM) / 2;
  for (const b of boxes) {
    const o = vertices.length;
    for (const y of [-h, h])
      for (const [x, z] of [
        [b.x0, b.z0],
        [b.x1, b.z0],
        [b.x1, b.z1],
        [b.x0, b.z1],
      ])
        vertices.push({ x: mm(x), y, z: mm(z) });
    const quads = [
      [0, 3, 2, 1],
      [4, 5, 6, 7],
      [0, 1, 5, 4],
      [1, 2, 6, 5],
      [2, 3, 7, 6],
      [3, 0, 4, 7],
    ];
    for (const [a, b2, c, d] of quads) {
      faces.push({ indices: [o + a, o + b2, o + c] });
      faces.push({ indices: [o + a, o + c, o + d] });
    }
  }
  return { vertices, faces };
}

const SHEET = { x: 0.91, y: mm(THICKNESS_MM), z: 1.82 };

export function fixtureBoard(
  name: string,
  widthMm: number,
  lengthMm: number,
  extra: Partial<BoardPlain> = {},
): BoardPlain {
  return createBoard({
    name,
    size: { x: mm(widthMm), y: mm(THICKNESS_MM), z: mm(lengthMm) },
    legacyStandardSize: { ...SHEET },
    ...extra,
  });
}

/** A processed board made of boxes, centred on its own origin like every part. */
export function fixtureProcessedBoard(name: string, boxes: readonly FixtureBox[]): BooleanPlain {
  const x0 = Math.min(...boxes.map((b) => b.x0));
  const x1 = Math.max(...boxes.map((b) => b.x1));
  const z0 = Math.min(...boxes.map((b) => b.z0));
  const z1 = Math.max(...boxes.map((b) => b.z1));
  const cx = (x0 + x1) / 2;
  const cz = (z0 + z1) / 2;
  const centred = boxes.map((b) => ({ x0: b.x0 - cx, x1: b.x1 - cx, z0: b.z0 - cz, z1: b.z1 - cz }));
  const { vertices, faces } = boxSolid(centred);
  return createBooleanObject(
    vertices,
    faces,
    [{ type: 'board', standardSize: { ...SHEET }, color: { r: 0.8, g: 0.7, b: 0.5 }, commentText: name }],
    { name, size: { x: mm(x1 - x0), y: mm(THICKNESS_MM), z: mm(z1 - z0) } },
  );
}

/** A 200 × 100 mm plate (100 across, 200 along) with a 60 × 30 mm cut-out in its middle. */
export const frameBoxes = (): FixtureBox[] => [
  { x0: 0, x1: 100, z0: 0, z1: 70 },
  { x0: 0, x1: 100, z0: 130, z1: 200 },
  { x0: 0, x1: 35, z0: 0, z1: 200 },
  { x0: 65, x1: 100, z0: 0, z1: 200 },
];

/** An L: 300 along by 60 across, and a foot 60 along by 150 across at the start of the length. */
export const lBoxes = (): FixtureBox[] => [
  { x0: 0, x1: 60, z0: 0, z1: 300 },
  { x0: 0, x1: 150, z0: 0, z1: 60 },
];

/** A part laid on a fixture sheet: its corner on the board in millimetres and its mirror flags. */
export interface FixturePlacement {
  plain: ModelPlain;
  x: number;
  z: number;
  tb?: boolean;
  lr?: boolean;
}

/** One board holding the parts where they are given, as the cut list would have laid them. */
export function fixtureSheet(parts: readonly FixturePlacement[]): LaserSheet {
  const made = parts.map((p) => {
    const part = new CutListParts(modelFromPlain(p.plain)!);
    part.RelativeLocation.set(p.x / 1000, p.z / 1000);
    part.setReverse(p.tb ?? false, p.lr ?? false);
    return part;
  });
  const base = new CutListBase(made[0].PartsObject, 0.003);
  for (const part of made) base.AddCutListPart(part, false);
  for (const part of made) part.BaseWidth = base.BaseWidth;
  return listLaserSheets({ ItemList: [base] })[0];
}
