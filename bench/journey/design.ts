// The journey's design: rows of benches on a floor, their legs, rails and seats as stock lumber and
// boards, written out as a design file's text by the save path's own functions.
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { buildProjectDocument, stringifyProjectDocument } from '../../web/files/projectFile';
import { mulberry32 } from '../../web/geometry/textures';

export const CAMERA = { position: { x: 7, y: 6, z: 7 }, target: { x: 0, y: 0, z: 0 } };

const BAR = { x: 0.038, y: 0.038, z: 1.82 };
/** The floor's side the benches stand on, in metres. */
const AREA = 5;
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
/** A lumber turned a quarter about x: its length stands upright. */
const UPRIGHT = { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 };
/** Parts of one bench: four legs, two rails, one seat board. */
const PER_BENCH = 7;

/** `count` parts, seeded: the same design on every run. */
export function journeyParts(count: number, seed = 20261216): ModelPlain[] {
  const rnd = mulberry32(seed + count);
  const benches = Math.ceil(count / PER_BENCH);
  const side = Math.ceil(Math.sqrt(benches));
  const pitch = AREA / side;
  const parts: ModelPlain[] = [];
  for (let b = 0; b < benches && parts.length < count; b++) {
    const cx = ((b % side) / side - 0.5) * AREA + pitch / 2;
    const cz = (Math.floor(b / side) / side - 0.5) * AREA + pitch / 2;
    const length = Math.round((0.6 + rnd() * 0.25) * pitch * 1000) / 1000;
    const width = Math.round((0.35 + rnd() * 0.2) * pitch * 1000) / 1000;
    const height = 0.25 + Math.round(rnd() * 100) / 1000;
    const textureId = 1 + Math.floor(rnd() * 7);
    const bench = b + 1;
    const lumber = (name: string, long: number, x: number, y: number, z: number, upright: boolean) =>
      createLumber({
        partName: `${name} ${bench}`,
        size: { x: BAR.x, y: BAR.y, z: long },
        position: { x: cx + x, y, z: cz + z },
        quaternion: upright ? UPRIGHT : { x: 0, y: 0, z: 0, w: 1 },
        legacyStandardSize: BAR,
        textureId,
      }) as ModelPlain;
    for (const [sx, sz] of [
      [-1, -1],
      [1, -1],
      [-1, 1],
      [1, 1],
    ])
      parts.push(
        lumber('Leg', height, (sx * (width - BAR.x)) / 2, height / 2, (sz * (length - BAR.y)) / 2, true),
      );
    for (const sx of [-1, 1])
      parts.push(
        lumber('Rail', length - 2 * BAR.y, (sx * (width - BAR.x)) / 2, height - BAR.y / 2, 0, false),
      );
    parts.push(
      createBoard({
        partName: `Seat ${bench}`,
        size: { x: width, y: SHEET.y, z: length },
        position: { x: cx, y: height + SHEET.y / 2, z: cz },
        legacyStandardSize: SHEET,
        textureId,
      }) as ModelPlain,
    );
  }
  return parts.slice(0, count);
}

/** The design file's text of `count` parts, as a save writes it. */
export function journeyFileText(count: number): string {
  return stringifyProjectDocument(
    buildProjectDocument({
      objects: journeyParts(count),
      cameraPosition: CAMERA.position,
      cameraTarget: CAMERA.target,
      cutList: { cutWidthMm: 3, layouts: [] },
    }),
  );
}
