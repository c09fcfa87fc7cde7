// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
import { Mesh, type Object3D } from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { quietTextLibrary } from '../geometry/annotations/testing';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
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

describe('annotation and screw kinds', () => {
  it.each<[string, () => { id: string; createMesh(): Mesh }]>([
    ['screw', () => ScrewModel.fromPlain(createScrew())],
    [
      'dimension',
      () => DimensionModel.fromPlain(createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 })),
    ],
    ['protractor', () => ProtractorModel.fromPlain(createProtractor())],
    ['comment', () => CommentModel.fromPlain(createComment('c', { x: 0, y: 0, z: 0 }))],
    ['picture', () => PictureModel.fromPlain(createPicture('', 'image/png', 1))],
    ['text board', () => TextBoardModel.fromPlain(createTextBoard('t'))],
  ])('%s builds its mesh, tagged with its id', (_kind, make) => {
    const model = make();
    const mesh = model.createMesh();
    expect(mesh).toBeInstanceOf(Mesh);
    expect(mesh.userData.objectId).toBe(model.id);
    disposeObjectMesh(mesh);
  });
});

describe('rebuilds in place on the built meshes', () => {
  it("swaps a dimension's tagged parts for the new size and keeps the selection look", () => {
    const model = DimensionModel.fromPlain(createDimension({ x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 0.2 }));
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    model.setSelected(true);
    const oldText = mesh.userData.dimensionTextGroup;
    model.rebuildMeshInPlace(mesh, { x: 0.3, y: 0, z: 0.5 }, { x: 0, y: 0, z: 0.25 });
    expect(mesh.userData.dimensionTextGroup).not.toBe(oldText);
    expect(mesh.children.filter((c) => c.userData.isDimensionPart)).toHaveLength(7);
    expect((mesh.userData.dimensionSelectionPlane as Object3D).visible).toBe(true);
    expect(mesh.userData.dimensionTextGroup.position.x).toBeCloseTo(0.15 - 0.005 + 0.004, 9);
    disposeObjectMesh(mesh);
  });

  it("moves a picture's selection frame and a text board's frame to a new size", () => {
    const picture = PictureModel.fromPlain(createPicture('', 'image/png', 1));
    const pm = picture.createMesh();
    picture.rebuildMeshInPlace(pm, { x: 0.4, y: 0, z: 0.1 }, { x: 0, y: 0, z: 0 });
    const frame = pm.userData.pictureSelectionFrame as Mesh;
    const start = frame.geometry.getAttribute('instanceStart');
    expect(start.getX(0)).toBeCloseTo(-0.2, 6);
    expect(start.getZ(0)).toBeCloseTo(-0.05, 6);
    const board = TextBoardModel.fromPlain(createTextBoard('t'));
    const bm = board.createMesh();
    board.rebuildMeshInPlace(bm, { x: 0.6, y: 0, z: 0.2 }, { x: 0, y: 0, z: 0 });
    const edges = (bm.userData.textBoardFrame as Mesh).geometry.getAttribute('position');
    expect(edges.getX(0)).toBeCloseTo(-0.3, 6);
    expect(edges.getZ(0)).toBeCloseTo(-0.1, 6);
    expect(bm.userData.textBoardText.parent).toBe(bm);
    disposeObjectMesh(pm);
    disposeObjectMesh(bm);
  });

  it('rebuilds a screw without its dimension objects while dragging and keeps its box frame', () => {
    const model = ScrewModel.fromPlain(createScrew({ layout: 'layout4' }));
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    model.rebuildMeshInPlace(
      mesh,
      { x: 0.2, y: 0.0005, z: 0.1 },
      { x: 0, y: 0, z: 0 },
      { skipExpensive: true },
    );
    const dims: Object3D[] = [];
    mesh.traverse((o) => o.userData.isDimension && dims.push(o));
    expect(dims).toHaveLength(0);
    expect(mesh.children.some((c) => c.userData.isScrewBoxFrame)).toBe(true);
    disposeObjectMesh(mesh);
  });
});
