// A comment: a text with a leader to the point it explains. The container holds the text; the
// leader, its arrow marker and two handles live beside it in the scene (the viewport adds them).
import {
  BoxGeometry,
  BufferGeometry,
  DoubleSide,
  Group,
  Line,
  LineBasicMaterial,
  Mesh,
  MeshBasicMaterial,
  PlaneGeometry,
  Vector3,
  type Object3D,
} from 'three';
import type { CommentPlain, ModelPlain } from '../../document/recordTypes';
import { createText3D, type Text3D } from '../textShapes';
import { invisibleMesh, makeUnpickable, rgbHex } from './common';

export const COMMENT_SELECTION_COLOR = 0xcc0000;
export const COMMENT_HANDLE_COLORS = { arrow: 0xaa3333, middle: 0x33aa33, text: 0x3355aa } as const;
export type CommentHandleName = keyof typeof COMMENT_HANDLE_COLORS;
const FIRST_PICK_SIZE = 0.01;
const CONTAINER_SIZE = 0.02;
const TINY = 1e-6;

function unitBox(color: number): Mesh {
  const box = new Mesh(new BoxGeometry(1, 1, 1), new MeshBasicMaterial({ color }));
  box.scale.setScalar(TINY);
  return box;
}

/** Block bounds of a laid-out text, or null before its first layout. */
export function textBlockBounds(
  text: Text3D,
): { width: number; height: number; cx: number; cy: number } | null {
  const info = (text as Text3D & { textRenderInfo?: { blockBounds?: number[] } | null }).textRenderInfo;
  const b = info?.blockBounds;
  if (!b || b.length < 4) return null;
  return { width: b[2] - b[0], height: b[3] - b[1], cx: (b[0] + b[2]) / 2, cy: (b[1] + b[3]) / 2 };
}

function fitToText(plane: Mesh, text: Text3D, margin: number): void {
  const bounds = textBlockBounds(text);
  if (!bounds) return;
  const s = text.fontSize;
  plane.geometry.dispose();
  plane.geometry = new PlaneGeometry(bounds.width + margin * s, bounds.height + margin * s);
  plane.position.x = bounds.cx;
  plane.position.y = bounds.cy;
}

export function createCommentMesh(plain: ModelPlain): Mesh {
  const p = plain as CommentPlain;
  const text = createText3D(p.text, {
    fontSize: p.fontSize * 0.001,
    color: rgbHex(p.color),
    anchorX: 'left',
    anchorY: 'bottom',
    billboard: false,
  });

  const pick = invisibleMesh(new PlaneGeometry(FIRST_PICK_SIZE, FIRST_PICK_SIZE), true);
  pick.userData.isCommentTextPick = true;
  const selection = makeUnpickable(
    new Mesh(
      new PlaneGeometry(FIRST_PICK_SIZE, FIRST_PICK_SIZE),
      new MeshBasicMaterial({
        color: COMMENT_SELECTION_COLOR,
        transparent: true,
        opacity: 0.4,
        side: DoubleSide,
        depthWrite: false,
      }),
    ),
  );
  selection.position.z = -0.0001;
  selection.visible = false;
  selection.userData.isCommentSelectionRect = true;
  // Every layout, the first and any later one, resizes the pick and selection planes.
  text.addEventListener('synccomplete' as never, () => {
    fitToText(pick, text, 0.4);
    fitToText(selection, text, 0.2);
  });

  const textGroup = new Group();
  textGroup.userData.isCommentTextGroup = true;
  textGroup.add(selection, text, pick);

  const leader = makeUnpickable(
    new Line(
      new BufferGeometry().setFromPoints([new Vector3(), new Vector3()]),
      new LineBasicMaterial({ color: 0x000000 }),
    ),
  );
  leader.userData.isCommentLeader = true;
  const marker = unitBox(0x000000);
  marker.userData.isCommentArrowMarker = true;
  const handles = {} as Record<CommentHandleName, Mesh>;
  for (const name of Object.keys(COMMENT_HANDLE_COLORS) as CommentHandleName[]) {
    const handle = unitBox(COMMENT_HANDLE_COLORS[name]);
    handle.visible = false;
    handle.name = name;
    handle.userData.isCommentHandle = true;
    handles[name] = handle;
  }

  const container = makeUnpickable(
    invisibleMesh(new BoxGeometry(CONTAINER_SIZE, CONTAINER_SIZE, CONTAINER_SIZE)),
  );
  container.position.set(p.position.x, p.position.y, p.position.z);
  container.quaternion.set(p.quaternion.x, p.quaternion.y, p.quaternion.z, p.quaternion.w);
  container.scale.set(1, 1, 1);
  container.castShadow = false;
  container.receiveShadow = false;
  container.add(textGroup, handles.text);

  const overlay: Object3D[] = [leader, marker, handles.arrow, handles.middle];
  for (const o of overlay) o.userData.commentContainer = container;
  Object.assign(container.userData, {
    objectId: p.id,
    isComment: true,
    commentBillboard: p.billboard,
    commentFontSizePx: p.fontSize,
    commentTextGroup: textGroup,
    commentSelectionRect: selection,
    commentMarkers: [marker],
    commentLeader: leader,
    commentHandles: handles,
    overlayChildren: overlay,
  });
  return container;
}
