// A text board: a coloured horizontal quad with a centred text and an optional frame.
import {
  BufferGeometry,
  DoubleSide,
  Float32BufferAttribute,
  Group,
  LineBasicMaterial,
  LineSegments,
  Matrix4,
  Mesh,
  MeshBasicMaterial,
} from 'three';
import type { ModelPlain, TextBoardPlain } from '../../document/recordTypes';
import { finishObjectMesh } from '../meshes/common';
import { createText3D } from '../textShapes';
import { layFlat, recordColor, rgbHex } from './common';
import { contentRotationDeg, createContentQuadGeometry } from './contentQuad';

export const TEXT_BOARD_FRAME_COLOR = 0x333333;
/** About 12 degrees of slant for italic text. */
export const ITALIC_SHEAR = Math.tan(0.21);
const TEXT_SCALE = 0.001 * 0.75;

export function italicShearMatrix(): Matrix4 {
  return new Matrix4().set(1, ITALIC_SHEAR, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

export function textBoardFramePoints(width: number, height: number): number[] {
  const w = width / 2;
  const h = height / 2;
  const c: Array<[number, number]> = [
    [-w, -h],
    [w, -h],
    [w, h],
    [-w, h],
  ];
  const out: number[] = [];
  for (let i = 0; i < 4; i += 1) {
    const [ax, az] = c[i];
    const [bx, bz] = c[(i + 1) % 4];
    out.push(ax, 0, az, bx, 0, bz);
  }
  return out;
}

export function createTextBoardMesh(plain: ModelPlain): Mesh {
  const p = plain as TextBoardPlain;
  const bg = p.backgroundColor;
  const alpha = Number.isFinite(bg.a) ? Math.min(1, Math.max(0, bg.a)) : 1;
  const mesh = new Mesh(
    createContentQuadGeometry(p.size.x, p.size.z),
    new MeshBasicMaterial({
      color: recordColor(bg),
      transparent: alpha < 1,
      opacity: alpha,
      side: DoubleSide,
      polygonOffset: true,
      polygonOffsetFactor: -1,
      polygonOffsetUnits: -1,
    }),
  );
  mesh.userData.isTextBoard = true;

  const text = createText3D(p.text, {
    fontSize: p.fontSize * TEXT_SCALE,
    color: rgbHex(p.color),
    bold: p.bold,
    italic: p.italic,
  });
  text.material = new MeshBasicMaterial({ side: DoubleSide });
  (text as typeof text & { depthOffset: number }).depthOffset = -4;
  text.frustumCulled = false;
  const rotationDeg = contentRotationDeg(p.contentRotation);
  if (p.italic) {
    // The shear must act in the text's own plane, so the pose moves to a wrapper.
    const wrap = new Group();
    wrap.userData.textBoardItalicWrap = true;
    wrap.position.set(0, 0.001, 0);
    layFlat(wrap, rotationDeg);
    text.matrixAutoUpdate = false;
    text.matrix.copy(italicShearMatrix());
    wrap.add(text);
    mesh.add(wrap);
  } else {
    text.position.set(0, 0.001, 0);
    layFlat(text, rotationDeg);
    mesh.add(text);
  }
  mesh.userData.textBoardText = text;

  const frameGeometry = new BufferGeometry();
  frameGeometry.setAttribute(
    'position',
    new Float32BufferAttribute(textBoardFramePoints(p.size.x, p.size.z), 3),
  );
  const frame = new LineSegments(frameGeometry, new LineBasicMaterial({ color: TEXT_BOARD_FRAME_COLOR }));
  frame.renderOrder = 1;
  frame.visible = p.frameVisible;
  frame.userData.isTextBoardFrame = true;
  mesh.add(frame);
  mesh.userData.textBoardFrame = frame;
  return finishObjectMesh(mesh, plain);
}
