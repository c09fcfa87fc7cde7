// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
import {
  Quaternion,
  Vector3,
  type BufferGeometry,
  type Mesh,
  type Object3D,
  type PlaneGeometry,
} from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { quietTextLibrary } from '../geometry/annotations/testing';
import {
  CommentModel,
  DimensionModel,
  PictureModel,
  ProtractorModel,
  TextBoardModel,
} from './annotationModels';
import {
  createComment,
  createDimension,
  createPicture,
  createProtractor,
  createScrew,
  createTextBoard,
} from './records';
import { ScrewModel } from './ScrewModel';

beforeEach(quietTextLibrary);

const parts = (mesh: Object3D, tag: string) => mesh.children.filter((c) => c.userData[tag]);
const origin = { x: 0, y: 0, z: 0 };

function extentOf(geometry: BufferGeometry): Vector3 {
  geometry.computeBoundingBox();
  return geometry.boundingBox!.getSize(new Vector3());
}

describe('in-place rebuilds of annotations', () => {
  it('keeps a protractor at least 1 mm across and round', () => {
    const model = ProtractorModel.fromPlain(createProtractor());
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, { x: 0, y: 0, z: 0.5 }, origin);
    expect(model.size).toEqual({ x: 0.001, y: 0, z: 0.001 });
    expect(mesh.userData.objectSize.toArray()).toEqual([0.001, 0, 0.001]);
  });

  it('renews a dimension’s parts, keeping its selection plane’s visibility', () => {
    const model = DimensionModel.fromPlain(createDimension(origin, { x: 1, y: 0, z: 0 }));
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    model.setSelected(true);
    const old = parts(mesh, 'isDimensionPart');
    model.rebuildMeshInPlace(mesh, { x: 0.15, y: 0, z: 2 }, { x: 1, y: 0, z: 0 });
    const renewed = parts(mesh, 'isDimensionPart');
    expect(renewed).toHaveLength(old.length);
    expect(renewed.some((c) => old.includes(c))).toBe(false);
    const plane = mesh.userData.dimensionSelectionPlane as Object3D;
    expect(renewed).toContain(plane);
    expect(plane.visible).toBe(true);
    expect(renewed).toContain(mesh.userData.dimensionTextGroup);
    expect(model.getDistance()).toBe(2);
    expect(mesh.position.toArray()).toEqual([1, 0, 0]);
  });

  it('keeps a dimension’s value text during a drag and moves it to the new anchor', () => {
    const model = DimensionModel.fromPlain(createDimension(origin, { x: 1, y: 0, z: 0 }));
    const mesh = model.createMesh();
    const text = mesh.userData.dimensionTextGroup as Object3D;
    model.rebuildMeshInPlace(mesh, { x: 0.3, y: 0, z: 1 }, origin, { skipExpensive: true });
    expect(mesh.userData.dimensionTextGroup).toBe(text);
    expect(text.parent).toBe(mesh);
    expect(text.position.toArray()).toEqual(model.getTextAnchorLocal().toArray());
    expect(
      parts(mesh, 'isDimensionPart').filter((c) => c.children.some((t) => t.userData.isDimensionText)),
    ).toHaveLength(1);
  });

  it('renews a protractor, its decoration pointing at the new children', () => {
    const model = ProtractorModel.fromPlain(createProtractor());
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, { x: 0.6, y: 0, z: 0.6 }, origin);
    expect(parts(mesh, 'isProtractorPart')).toContain(mesh.userData.protractorSelectionDecor);
    expect(parts(mesh, 'isProtractorPart')).toContain(mesh.userData.protractorTextGroup);
    expect(model.size.x).toBe(0.6);
  });

  it('fits a picture’s quad and selection frame to the new size', () => {
    const model = PictureModel.fromPlain(createPicture('', 'image/png', 1, { contentRotation: 1 }));
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, { x: 0.4, y: 0, z: 0.2 }, { x: 0, y: 0.1, z: 0 });
    const quad = extentOf(mesh.geometry);
    expect([quad.x, quad.z]).toEqual([0.4, 0.2].map((v) => expect.closeTo(v, 6)));
    const frame = mesh.userData.pictureSelectionFrame as Mesh;
    expect(frame).toBeDefined();
    expect(mesh.userData.objectSize.toArray()).toEqual([0.4, 0, 0.2]);
  });

  it('fits a text board’s quad and frame, and lays its text out again only after a drag', () => {
    const model = TextBoardModel.fromPlain(createTextBoard('Shelf'));
    const mesh = model.createMesh();
    const text = mesh.userData.textBoardText as Object3D;
    model.rebuildMeshInPlace(mesh, { x: 0.6, y: 0, z: 0.3 }, origin, { skipExpensive: true });
    expect(mesh.userData.textBoardText).toBe(text);
    const frame = (mesh.userData.textBoardFrame as Mesh).geometry;
    const box = extentOf(frame);
    expect([box.x, box.z]).toEqual([expect.closeTo(0.6, 6), expect.closeTo(0.3, 6)]);
    model.rebuildMeshInPlace(mesh, { x: 0.6, y: 0, z: 0.3 }, origin);
    expect(mesh.userData.textBoardText).not.toBe(text);
    expect(text.parent).toBeNull();
    expect((mesh.userData.textBoardText as Object3D).parent).not.toBeNull();
  });
});

describe('in-place rebuild of screws', () => {
  it('takes the children of a fresh build and keeps its frame look', () => {
    const model = ScrewModel.fromPlain(createScrew({ layout: 'layout4' }));
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    model.setSelected(true);
    const old = [...mesh.children];
    model.rebuildMeshInPlace(mesh, { x: 0.2, y: 0.0005, z: 0.2 }, origin, { skipExpensive: true });
    expect(mesh.children.some((c) => old.includes(c))).toBe(false);
    const frame = mesh.children.find((c) => c.userData.isScrewBoxFrame)!;
    expect(frame.visible).toBe(true);
    expect(model.size.x).toBe(0.2);
    expect(mesh.userData.objectSize.toArray()).toEqual([0.2, 0.0005, 0.2]);
  });
});

describe('comment hover frame', () => {
  it('frames the text pick plane, laid into the comment’s plane', () => {
    const model = CommentModel.fromPlain(createComment('Glue here', { x: 1, y: 0.5, z: 0 }));
    const mesh = model.createMesh();
    mesh.scale.set(2, 2, 2);
    mesh.updateMatrixWorld(true);
    const group = mesh.userData.commentTextGroup as Object3D;
    const pick = group.children.find((c) => c.userData.isCommentTextPick) as Mesh;
    const { width, height } = (pick.geometry as PlaneGeometry).parameters;
    const rect = model.getHoverRect(mesh)!;
    expect([rect.width, rect.height]).toEqual([width * 2, height * 2]);
    expect(rect.center.toArray()).toEqual(pick.getWorldPosition(new Vector3()).toArray());
    const expected = pick
      .getWorldQuaternion(new Quaternion())
      .multiply(new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), Math.PI / 2));
    expect(Math.abs(rect.quaternion.dot(expected))).toBeCloseTo(1, 9);
  });
});
