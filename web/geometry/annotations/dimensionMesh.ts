// A length dimension: extension lines, the dimension line, arrow heads and the value text, in the
// local x-z plane. The measured length runs along z; x is the offset from the measured points.
import { DoubleSide, Group, Mesh, MeshBasicMaterial, Vector3, type Object3D } from 'three';
import type { DimensionPlain, ModelPlain } from '../../document/recordTypes';
import { finishObjectMesh } from '../meshes/common';
import { createLengthText3D } from '../textShapes';
import {
  ANNOTATION_LIFT,
  TEXT_LIFT,
  horizontalPlane,
  invisibleMesh,
  layFlat,
  makeUnpickable,
  recordColor,
  rgbHex,
} from './common';
import { createFatLineSegments } from './fatLines';

export const DIMENSION_SELECTION_COLOR = 0xff3333;
export const ARROW_SCALE = 0.003;
const MIN_PICK = 0.02;

export type ArrowVariant = 'inside' | 'outside';

/** Where the dimension line stands off the measured points. */
export function dimensionLineX(width: number, valuePosition: string): number {
  return width / 2 - (valuePosition === 'top' ? 0.005 : 0.0025);
}

/** The gap the centred value positions leave in the middle of the dimension line. */
export function dimensionTextGap(length: number, valuePosition: string): number {
  return valuePosition === 'topCenter' || valuePosition === 'bottomCenter'
    ? Math.min(0.15 * length, 0.03)
    : 0;
}

const isBottom = (valuePosition: string): boolean =>
  valuePosition === 'bottom' || valuePosition === 'bottomCenter';

export function dimensionTextX(width: number, valuePosition: string): number {
  const xd = dimensionLineX(width, valuePosition);
  return isBottom(valuePosition) ? xd - 0.004 : xd + 0.004;
}

/**
 * The head at end e (+1 at +z) pointing in direction d: d = 1 sits inside the extension lines,
 * d = -1 outside with a tail.
 */
export function arrowHeadPoints(e: number, d: number): Vector3[] {
  const tip = new Vector3(0, 0, 0);
  const points = [tip, new Vector3(1, 0, -4 * e * d), tip, new Vector3(-1, 0, -4 * e * d)];
  if (d === -1) points.push(tip, new Vector3(0, 0, 6 * e));
  return points;
}

const tagPart = <T extends Object3D>(o: T): T => {
  o.userData.isDimensionPart = true;
  return o;
};

export function createDimensionMesh(plain: ModelPlain): Mesh {
  const p = plain as DimensionPlain;
  const w = p.size.x;
  const L = p.size.z;
  const y0 = ANNOTATION_LIFT;
  const xd = dimensionLineX(w, p.valuePosition);
  const g = dimensionTextGap(L, p.valuePosition);
  const color = recordColor(p.color);

  const root = makeUnpickable(invisibleMesh(horizontalPlane(Math.max(w, MIN_PICK), Math.max(L, MIN_PICK))));
  root.userData.isDimension = true;

  const pick = tagPart(invisibleMesh(horizontalPlane(Math.max(w / 2, MIN_PICK), Math.max(L, MIN_PICK))));
  pick.position.set(w / 4, 0, 0);
  pick.userData.isDimensionClickPick = true;

  const selection = tagPart(
    new Mesh(
      horizontalPlane(w / 2, L),
      new MeshBasicMaterial({
        color: DIMENSION_SELECTION_COLOR,
        transparent: true,
        opacity: 0.45,
        side: DoubleSide,
        depthTest: false,
        depthWrite: false,
      }),
    ),
  );
  selection.position.set(w / 4, y0, 0);
  selection.renderOrder = 1;
  selection.visible = false;
  selection.userData.isDimensionSelectionPlane = true;

  const half = L / 2;
  const extension = tagPart(
    createFatLineSegments(
      [
        new Vector3(0, y0, half),
        new Vector3(w / 2, y0, half),
        new Vector3(0, y0, -half),
        new Vector3(w / 2, y0, -half),
      ],
      color,
      p.lineWidth,
      p.auxLinePattern,
    ),
  );
  const line = tagPart(
    createFatLineSegments(
      [
        new Vector3(xd, y0, half),
        new Vector3(xd, y0, g / 2),
        new Vector3(xd, y0, -g / 2),
        new Vector3(xd, y0, -half),
      ],
      color,
      p.lineWidth,
      p.linePattern,
    ),
  );

  const arrowGroups: Group[] = [];
  if (p.arrowType !== 'none') {
    for (const e of [1, -1]) {
      const group = tagPart(new Group());
      group.position.set(xd, y0, e * half);
      group.scale.setScalar(ARROW_SCALE);
      const variants: Array<[ArrowVariant, number, boolean]> =
        p.arrowType === 'inside'
          ? [
              ['inside', 1, true],
              ['outside', -1, false],
            ]
          : [['outside', -1, true]];
      for (const [variant, d, visible] of variants) {
        const head = createFatLineSegments(arrowHeadPoints(e, d), color, p.lineWidth, 0);
        head.userData.arrowVariant = variant;
        head.visible = visible;
        group.add(head);
      }
      arrowGroups.push(group);
    }
  }

  const text = createLengthText3D(L, p.symbol, {
    fontSize: p.fontSize * 0.001,
    decimals: 1,
    trimTrailingZeros: true,
    color: rgbHex(p.color),
  });
  layFlat(text, isBottom(p.valuePosition) ? 90 : -90);
  text.visible = p.textVisible;
  text.userData.isDimensionText = true;
  const textGroup = tagPart(new Group());
  textGroup.position.set(dimensionTextX(w, p.valuePosition), y0 + TEXT_LIFT, 0);
  textGroup.add(text);

  root.add(pick, selection, extension, line, ...arrowGroups, textGroup);
  root.userData.dimensionTextGroup = textGroup;
  root.userData.dimensionArrowGroups = arrowGroups;
  root.userData.dimensionSelectionPlane = selection;
  return finishObjectMesh(root, plain);
}
