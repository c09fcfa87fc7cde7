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

describe('screw rebuilds while dragging', () => {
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
