import {
  BoxGeometry,
  Mesh,
  MeshBasicMaterial,
  Object3D,
  Quaternion,
  Vector3,
  type MeshStandardMaterial,
} from 'three';
import { describe, expect, it } from 'vitest';
import { collectSolidPlanes, findSolidVertices } from '../geometry/planeSolid';
import { CommentModel, DimensionModel, PictureModel, ProtractorModel } from './annotationModels';
import { ExtrudeModel } from './ExtrudeModel';
import { BooleanModel, PolygonModel, featureSnapVertices } from './meshModels';
import { modelFromPlain } from './modelFromPlain';
import { BoardModel, CylinderModel, LumberModel, xzRotatedCutAngles } from './partModels';
import { TubeModel, WaveBoardModel } from './profileModels';
import {
  createBoard,
  createBooleanObject,
  createComment,
  createCylinder,
  createDimension,
  createExtrude,
  createLumber,
  createPicture,
  createPolygonObject,
  createProtractor,
  createScrew,
  createSteelProfile,
  createTextBoard,
  createTube,
  createWaveBoard,
  createWireMesh,
} from './records';
import type { BoardPlain, EdgeCut, ModelPlain, Vec3 } from './recordTypes';
import { ScrewModel } from './ScrewModel';

const near = (a: Vector3, b: Vec3) => {
  expect(a.x).toBeCloseTo(b.x, 9);
  expect(a.y).toBeCloseTo(b.y, 9);
  expect(a.z).toBeCloseTo(b.z, 9);
};

function placedMesh(position: Vec3, quaternion = new Quaternion()): Object3D {
  const o = new Object3D();
  o.position.set(position.x, position.y, position.z);
  o.quaternion.copy(quaternion);
  return o;
}

describe('box questions', () => {
  it('gives 26 distinct snap points of a unit box, ending with the face centres', () => {
    const model = LumberModel.fromPlain(createLumber({ size: { x: 1, y: 1, z: 1 } }));
    const points = model.getSnapVertices(placedMesh({ x: 0, y: 0, z: 0 }));
    expect(new Set(points.map((p) => p.toArray().join())).size).toBe(26);
    expect(points.slice(-6).map((p) => p.toArray())).toEqual([
      [0, 0, 0.5],
      [0, 0, -0.5],
      [0, 0.5, 0],
      [0, -0.5, 0],
      [0.5, 0, 0],
      [-0.5, 0, 0],
    ]);
  });

  it('carries snap edges by the mesh and floor corners by the record', () => {
    const turn = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 2);
    const model = LumberModel.fromPlain(
      createLumber({
        size: { x: 2, y: 4, z: 6 },
        position: { x: 10, y: 0, z: 0 },
        quaternion: { x: turn.x, y: turn.y, z: turn.z, w: turn.w },
      }),
    );
    const edges = model.getSnapEdges(placedMesh({ x: 0, y: 5, z: 0 }))!;
    expect(edges).toHaveLength(12);
    near(edges[0][0], { x: -1, y: 3, z: -3 });
    near(edges[0][1], { x: 1, y: 3, z: -3 });
    const floor = model.getFloorPlacementVertices();
    expect(floor).toHaveLength(8);
    near(floor[0], { x: 10 - 3, y: -2, z: 1 });
    expect(model.applyVerticalOffset(0.5)).toEqual({ position: { x: 10, y: 0.5, z: 0 } });
  });

  it.each<[string, ModelPlain, [boolean, boolean, boolean, boolean], boolean]>([
    ['lumber', createLumber(), [true, true, true, true], false],
    ['cylinder', createCylinder(), [true, true, true, true], true],
    ['tube', createTube(), [false, false, true, true], false],
    ['wave board', createWaveBoard(), [true, true, true, true], false],
    ['wire mesh', createWireMesh(), [true, true, true, true], false],
    ['steel profile', createSteelProfile(), [false, false, true, true], false],
    [
      'dimension',
      createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }),
      [true, false, true, true],
      true,
    ],
    ['protractor', createProtractor(), [true, false, false, false], true],
    ['circle extrude', createExtrude({ extrudeShape: 'circle' }), [true, true, true, true], true],
    ['square extrude', createExtrude(), [true, true, true, true], false],
  ])('%s shows its resize handles', (_label, record, [xPlus, xMinus, zPlus, zMinus], symmetricX) => {
    expect(modelFromPlain(record)!.getResizeHandleConfig()).toEqual({
      visibleHandles: { xPlus, xMinus, zPlus, zMinus },
      symmetricAxes: { x: symmetricX, z: false },
    });
  });

  it.each<[string, ModelPlain, boolean, boolean, boolean, boolean]>([
    ['lumber', createLumber(), true, true, true, false],
    ['screw', createScrew(), false, true, true, false],
    ['dimension', createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }), false, true, true, true],
    ['comment', createComment('c', { x: 0, y: 0, z: 0 }), false, false, true, true],
    ['picture', createPicture('', 'image/png', 1), false, true, true, false],
    ['text board', createTextBoard('t'), false, true, true, false],
    ['part model', createPolygonObject('A.dmesh', [], []), true, false, true, false],
    ['processed solid', createBooleanObject([], [], []), true, false, true, false],
    ['extrude', createExtrude(), true, true, false, false],
  ])(
    '%s: folder colour, shape edit, edge cuts, recursive picking',
    (_label, record, folder, shape, edge, recursive) => {
      const model = modelFromPlain(record)!;
      expect([
        model.isFolderColorTarget(),
        model.isShapeEditable(),
        model.isEdgeCutEditable(),
        model.needsRecursiveRaycast(),
      ]).toEqual([folder, shape, edge, recursive]);
    },
  );
});

describe('parts', () => {
  it('rebuilds a lumber part in place at a new size, keeping materials during drags', () => {
    const model = LumberModel.fromPlain(
      createLumber({ edgeCuts: [{ edgeIndex: 8, mode: 'round', faceADist: 0.005, faceBDist: 0.005 }] }),
    );
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    const materials = mesh.material;
    model.rebuildMeshInPlace(
      mesh,
      { x: 0.089, y: 0.089, z: 0.6 },
      { x: 1, y: 0.0445, z: 0 },
      { skipExpensive: true },
    );
    mesh.geometry.computeBoundingBox();
    expect(mesh.geometry.boundingBox!.max.z).toBeCloseTo(0.3, 6);
    expect(mesh.material).toBe(materials);
    expect(mesh.userData.objectSize.toArray()).toEqual([0.089, 0.089, 0.6]);
    near(mesh.position, { x: 1, y: 0.0445, z: 0 });
    model.rebuildMeshInPlace(mesh, { x: 0.089, y: 0.089, z: 0.6 }, { x: 1, y: 0.0445, z: 0 });
    expect(mesh.material).not.toBe(materials);
    expect(model.size.z).toBe(1.82);
  });

  it('keeps a selected part tinted across a material rebuild and restores the new materials', () => {
    const model = LumberModel.fromPlain(createLumber());
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    model.setSelected(true);
    model.rebuildMeshInPlace(mesh, { x: 0.089, y: 0.089, z: 1 }, { x: 0, y: 0, z: 0 });
    const fresh = (mesh.material as MeshStandardMaterial[])[0];
    expect(fresh.color.getHex()).toBe(0xff8888);
    model.setSelected(false);
    expect(fresh.color.getHex()).not.toBe(0xff8888);
  });

  it('resizes a cylinder by its width and length, never by its height', () => {
    const model = CylinderModel.fromPlain(createCylinder());
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, { x: 0.1, y: 0.5, z: 0.4 }, { x: 0, y: 0.05, z: 0 });
    expect(model.size).toEqual({ x: 0.1, y: 0.1, z: 0.4 });
    expect(mesh.userData.objectSize.toArray()).toEqual([0.1, 0.1, 0.4]);
    expect(model.getSnapEdges(placedMesh({ x: 0, y: 0, z: 0 }))).toHaveLength(64);
  });

  it('clears a part back to a plain box', () => {
    const model = LumberModel.fromPlain(
      createLumber({
        cutAngles: [45],
        edgeCuts: [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }],
      }),
    );
    model.clearShapeMods();
    expect(model.toPlain()).not.toHaveProperty('edgeCuts');
    expect(model.cutAngles).toEqual([0, 0, 0, 0, 0, 0, 0, 0]);
  });

  it('rebuilds a pipe as a round section of the new width', () => {
    const model = TubeModel.fromPlain(createTube());
    const mesh = model.createMesh();
    const oldChildren = [...mesh.children];
    model.rebuildMeshInPlace(mesh, { x: 0.06, y: 0.01, z: 2 }, { x: 0, y: 0.03, z: 0 });
    expect(model.size).toEqual({ x: 0.06, y: 0.06, z: 2 });
    expect(mesh.children.some((c) => oldChildren.includes(c))).toBe(false);
    expect(mesh.children.length).toBe(oldChildren.length);
    expect(mesh.userData.outlineGeometry).toBeDefined();
  });

  it('keeps the box edges of a corrugated sheet and renews its profile', () => {
    const model = WaveBoardModel.fromPlain(createWaveBoard());
    const mesh = model.createMesh();
    const boxEdges = mesh.children.filter((c) => c.userData.isEdgeLine && !c.userData.isWaveProfileEdge);
    const profile = mesh.children.filter((c) => !boxEdges.includes(c));
    model.rebuildMeshInPlace(mesh, { x: 0.5, y: 0.02, z: 1 }, { x: 0, y: 0, z: 0 });
    expect(mesh.children.filter((c) => boxEdges.includes(c))).toEqual(boxEdges);
    expect(mesh.children.some((c) => profile.includes(c))).toBe(false);
    expect(mesh.children.filter((c) => c.userData.isEdgeLine && !c.userData.isWaveProfileEdge)).toHaveLength(
      boxEdges.length,
    );
  });

  it.each([
    ['steel profile', () => createSteelProfile()],
    ['wire mesh', () => createWireMesh()],
  ])('refits the box edges of a %s and renews the edges of its profile', (_label, make) => {
    const model = modelFromPlain(make())!;
    const mesh = model.createMesh();
    const boxEdges = mesh.children.filter((c) => c.userData.isAabbEdge);
    const profileEdges = mesh.children.filter((c) => c.userData.isFacelessEdge);
    model.rebuildMeshInPlace(mesh, { x: 0.05, y: 0.05, z: 2 }, { x: 0, y: 0, z: 0 });
    expect(mesh.children.filter((c) => c.userData.isAabbEdge)).toEqual(boxEdges);
    const renewed = mesh.children.filter((c) => c.userData.isFacelessEdge);
    expect(renewed).toHaveLength(profileEdges.length);
    expect(renewed.some((c) => profileEdges.includes(c))).toBe(false);
    const box = (boxEdges[0] as Mesh).geometry;
    box.computeBoundingBox();
    expect(box.boundingBox!.max.z).toBeCloseTo(1, 6);
  });

  it('shows the edges of profile parts only while selected', () => {
    const model = TubeModel.fromPlain(createTube());
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    const edge = mesh.children.find((c) => c.userData.isEdgeLine)!;
    expect(edge.visible).toBe(false);
    model.setSelected(true);
    expect(edge.visible).toBe(true);
    model.setSelected(false);
    expect(edge.visible).toBe(false);
  });
});

describe('quarter turn of a board', () => {
  /** World-space corners of the solid a record describes. */
  function worldCorners(plain: BoardPlain): number[][] {
    const { points } = findSolidVertices(collectSolidPlanes(plain.size, plain.edgeCuts, plain.cutAngles));
    const q = new Quaternion(plain.quaternion.x, plain.quaternion.y, plain.quaternion.z, plain.quaternion.w);
    const out: number[][] = [];
    for (let i = 0; i < points.length; i += 3) {
      const v = new Vector3(points[i], points[i + 1], points[i + 2])
        .applyQuaternion(q)
        .add(plain.position as Vector3);
      out.push([v.x, v.y, v.z].map((c) => Math.round(c * 1e7) / 1e7 + 0));
    }
    return out.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
  }

  const tilted = new Quaternion().setFromAxisAngle(new Vector3(1, 2, 3).normalize(), 0.7);
  const cut = (edgeIndex: number, a = 0.004, b = 0.009, mode: EdgeCut['mode'] = 'cut'): EdgeCut => ({
    edgeIndex,
    mode,
    faceADist: a,
    faceBDist: b,
  });
  const angles = (i: number, v: number) => Object.assign([0, 0, 0, 0, 0, 0, 0, 0], { [i]: v });

  it.each<[string, number[], EdgeCut[]]>([
    ['a plain board', [0, 0, 0, 0, 0, 0, 0, 0], []],
    ...Array.from(
      { length: 8 },
      (_, i) => [`cut angle ${i} at +20`, angles(i, 20), []] as [string, number[], EdgeCut[]],
    ),
    ...Array.from(
      { length: 8 },
      (_, i) => [`cut angle ${i} at -15`, angles(i, -15), []] as [string, number[], EdgeCut[]],
    ),
    ...Array.from(
      { length: 12 },
      (_, i) => [`an uneven cut on edge ${i}`, angles(0, 0), [cut(i)]] as [string, number[], EdgeCut[]],
    ),
    ['a mitre and a bevel on one end', [30, 10, 0, 0, 0, 0, 0, 0], []],
    ['mitres at both ends', [30, 0, -20, 0, 0, 0, 0, 0], []],
    [
      'side angles with edge cuts',
      [0, 0, 0, 0, 10, 5, -10, 0],
      [cut(0), cut(3, 0.002, 0.002, 'chamfer45'), cut(9)],
    ],
  ])('%s keeps its solid where it was', (_label, cutAngles, edgeCuts) => {
    const board = createBoard({
      size: { x: 0.3, y: 0.018, z: 0.9 },
      position: { x: 1, y: 2, z: 3 },
      quaternion: { x: tilted.x, y: tilted.y, z: tilted.z, w: tilted.w },
      cutAngles,
      edgeCuts,
    });
    const turned = BoardModel.computeXZRotated(board);
    expect(turned.size).toEqual({ x: 0.9, y: 0.018, z: 0.3 });
    expect(worldCorners(turned)).toEqual(worldCorners(board));
  });

  it('moves edge 0 to edge 10 with its distances exchanged and drops invalid edges', () => {
    const board = createBoard({
      edgeCuts: [
        cut(0, 0.001, 0.002),
        { edgeIndex: 12, mode: 'cut', faceADist: 1, faceBDist: 1 },
        { edgeIndex: 1.5, mode: 'cut', faceADist: 1, faceBDist: 1 },
      ],
    });
    const turned = BoardModel.computeXZRotated(board);
    expect(turned.size).toEqual({ x: 1.82, y: 0.012, z: 0.3 });
    expect(turned.edgeCuts).toEqual([{ edgeIndex: 10, mode: 'cut', faceADist: 0.002, faceBDist: 0.001 }]);
    expect(turned.id).toBe(board.id);
    expect(BoardModel.computeXZRotated(createBoard())).not.toHaveProperty('edgeCuts');
  });

  it('turns about the part’s own up direction and comes back after four turns', () => {
    let board = createBoard({
      cutAngles: [1, 2, 3, 4, 5, 6, 7, 8],
      quaternion: { x: tilted.x, y: tilted.y, z: tilted.z, w: tilted.w },
    });
    const start = board;
    for (let i = 0; i < 4; i += 1) board = BoardModel.computeXZRotated(board);
    expect(board.cutAngles).toEqual(start.cutAngles);
    const q = new Quaternion(board.quaternion.x, board.quaternion.y, board.quaternion.z, board.quaternion.w);
    expect(Math.abs(q.dot(tilted))).toBeCloseTo(1, 9);
    expect(xzRotatedCutAngles([0, 0, 0, 0, 0, 0, 0, 0]).every((a) => Object.is(a, 0))).toBe(true);
  });
});

describe('annotations', () => {
  it('drags a comment by its handles', () => {
    const comment = CommentModel.fromPlain(
      createComment('Glue', { x: 0, y: 0.5, z: 0 }, { arrowPoint: { x: 1, y: 0, z: 0 } }),
    );
    const d = { x: 0.1, y: 0, z: 0 };
    expect(comment.computeHandleDragResult('middle', d, comment.position, comment.arrowPoint)).toEqual({
      position: { x: 0.1, y: 0.5, z: 0 },
      arrowPoint: { x: 1.1, y: 0, z: 0 },
    });
    expect(CommentModel.computeHandleDragResult('arrow', d, comment.position, comment.arrowPoint)).toEqual({
      position: { x: 0, y: 0.5, z: 0 },
      arrowPoint: { x: 1.1, y: 0, z: 0 },
    });
    expect(CommentModel.computeHandleDragResult('text', d, comment.position, comment.arrowPoint)).toEqual({
      position: { x: 0.1, y: 0.5, z: 0 },
      arrowPoint: { x: 1, y: 0, z: 0 },
    });
    near(comment.getMiddlePoint(), { x: 0.5, y: 0.25, z: 0 });
  });

  it('places a comment on the floor by its arrow tip and anchors the manipulator by the handle', () => {
    const comment = CommentModel.fromPlain(
      createComment('Glue', { x: 0, y: 0.5, z: 0 }, { arrowPoint: { x: 1, y: 0.2, z: 0 } }),
    );
    expect(comment.getFloorPlacementVertices().map((v) => v.toArray())).toEqual([[1, 0.2, 0]]);
    expect(comment.applyVerticalOffset(-0.2)).toEqual({
      position: { x: 0, y: 0.3, z: 0 },
      arrowPoint: { x: 1, y: 0, z: 0 },
    });
    expect(
      comment.getManipulatorAnchor({ toolMode: 'rotate', activeCommentHandle: 'arrow' }).toArray(),
    ).toEqual([0, 0.5, 0]);
    expect(
      comment.getManipulatorAnchor({ toolMode: 'move', activeCommentHandle: 'arrow' }).toArray(),
    ).toEqual([1, 0.2, 0]);
    expect(comment.getManipulatorAnchor({ toolMode: 'move', activeCommentHandle: 'text' }).toArray()).toEqual(
      [0, 0.5, 0],
    );
    expect(comment.getManipulatorAnchor({ toolMode: 'move' }).toArray()).toEqual([0.5, 0.35, 0]);
    expect(comment.getHoverRect(new Object3D())).toBeNull();
  });

  it('measures a dimension along its local z', () => {
    const dim = DimensionModel.fromPlain(createDimension({ x: 0, y: 0, z: 0 }, { x: 2, y: 0, z: 0 }));
    near(dim.getStartPoint(), { x: 0, y: 0, z: 0 });
    near(dim.getEndPoint(), { x: 2, y: 0, z: 0 });
    expect(dim.getDistance()).toBeCloseTo(2, 12);
    expect(dim.getSnapVertices(placedMesh({ x: 0, y: 0, z: 0 })).map((v) => v.toArray())).toEqual([
      [0, 0, -1],
      [0, 0, 1],
      [0.075, 0, -1],
      [0.075, 0, 1],
    ]);
    expect(dim.getResizeSnapSources(placedMesh({ x: 0, y: 0, z: 0 }), 0)!.map((v) => v.toArray())).toEqual([
      [0.075, 0, 0],
    ]);
    expect(dim.getResizeSnapSources(placedMesh({ x: 0, y: 0, z: 0 }), 3)).toBeNull();
    expect(dim.getSnapEdges()).toBeNull();
  });

  it.each([
    ['top', 0.075 - 0.005 + 0.004],
    ['topCenter', 0.075 - 0.0025 + 0.004],
    ['bottom', 0.075 - 0.0025 - 0.004],
    ['bottomCenter', 0.075 - 0.0025 - 0.004],
  ] as const)('puts the value of a %s dimension at its anchor', (valuePosition, x) => {
    const dim = DimensionModel.fromPlain(
      createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }, { valuePosition }),
    );
    const anchor = dim.getTextAnchorLocal();
    expect(anchor.x).toBeCloseTo(x, 12);
    expect([anchor.y, anchor.z]).toEqual([0.0006, 0]);
  });

  it('bounds a protractor arc and snaps to its centre and ends', () => {
    const p = ProtractorModel.fromPlain(createProtractor({ angle: 90, size: { x: 2, y: 0, z: 2 } }));
    const rect = p.getHoverRect(placedMesh({ x: 0, y: 0, z: 0 }));
    expect(rect.width).toBeCloseTo(1, 9);
    expect(rect.height).toBeCloseTo(1, 9);
    near(rect.center, { x: 0.5, y: 0, z: 0.5 });
    const snaps = p.getSnapVertices(placedMesh({ x: 0, y: 0, z: 0 }));
    near(snaps[2], { x: 0, y: 0, z: 1 });
    const anchor = p.getTextAnchorLocal();
    near(anchor, { x: 1.1 * Math.SQRT1_2, y: 0.0001, z: 1.1 * Math.SQRT1_2 });
  });

  it('shows and hides the selection decorations of annotations', () => {
    const mesh = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
    const plane = new Object3D();
    mesh.userData.dimensionSelectionPlane = plane;
    mesh.userData.pictureSelectionFrame = plane;
    const dim = DimensionModel.fromPlain(createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }));
    dim.attachMesh(mesh);
    dim.setSelected(true);
    expect(plane.visible).toBe(true);
    dim.setSelected(false);
    expect(plane.visible).toBe(false);
    const picture = PictureModel.fromPlain(createPicture('', 'image/png', 1));
    picture.applySelectionVisual(mesh, true);
    expect(plane.visible).toBe(true);
  });
});

describe('screws', () => {
  it('shows only the box frame for selection and hover, never tinting the fasteners', () => {
    const screw = ScrewModel.fromPlain(createScrew());
    const fastener = new MeshBasicMaterial({ color: 0xc0c0c0 });
    const mesh = new Mesh(new BoxGeometry(), fastener);
    const frame = new Mesh(new BoxGeometry(), new MeshBasicMaterial({ color: 0 }));
    frame.userData.isScrewBoxFrame = true;
    frame.visible = false;
    mesh.add(frame);
    screw.attachMesh(mesh);
    screw.setHovered(true);
    expect([frame.visible, (frame.material as MeshBasicMaterial).color.getHex()]).toEqual([true, 0xffcc00]);
    screw.setSelected(true);
    expect([frame.visible, (frame.material as MeshBasicMaterial).color.getHex()]).toEqual([true, 0xff2020]);
    screw.setSelected(false);
    screw.setHovered(false);
    expect(frame.visible).toBe(false);
    expect(fastener.color.getHex()).toBe(0xc0c0c0);
    expect(screw.getManipulatorAnchor().toArray()).toEqual([0, 0, 0]);
  });
});

describe('3D printer parts', () => {
  const resized = (shape: Parameters<typeof createExtrude>[0], size: Vec3) => {
    const model = ExtrudeModel.fromPlain(createExtrude(shape));
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, size, { x: 0, y: 0, z: 0 });
    return { model, mesh };
  };

  it.each<[string, Parameters<typeof createExtrude>[0], Vec3, Vec3]>([
    [
      'a sphere by width',
      { extrudeShape: 'sphere' },
      { x: 0.05, y: 0.02, z: 0.04 },
      { x: 0.05, y: 0.05, z: 0.05 },
    ],
    [
      'a sphere by depth',
      { extrudeShape: 'sphere' },
      { x: 0.02, y: 0.02, z: 0.07 },
      { x: 0.07, y: 0.07, z: 0.07 },
    ],
    [
      'a circle by height',
      { extrudeShape: 'circle' },
      { x: 0.02, y: 0.04, z: 0.04 },
      { x: 0.04, y: 0.04, z: 0.04 },
    ],
    [
      'a panel keeping its thickness',
      { extrudeShape: 'panel' },
      { x: 0.1, y: 0.5, z: 0.2 },
      { x: 0.1, y: 0.02, z: 0.2 },
    ],
    [
      'a pipe never narrower than its hole',
      { extrudeShape: 'pipe', holeDiameter: 0.03 },
      { x: 0.01, y: 0.02, z: 0.04 },
      { x: 0.032, y: 0.032, z: 0.04 },
    ],
    [
      'a round hole with the default hole',
      { extrudeShape: 'roundHole' },
      { x: 0.01, y: 0.02, z: 0.04 },
      { x: 0.022, y: 0.022, z: 0.04 },
    ],
    ['a square to nothing', {}, { x: 0, y: 0.02, z: -1 }, { x: 0.001, y: 0.001, z: 0.001 }],
  ])('resizes %s', (_label, shape, size, expected) => {
    const { model, mesh } = resized(shape, size);
    expect(model.size.x).toBeCloseTo(expected.x, 12);
    expect(model.size.y).toBeCloseTo(expected.y, 12);
    expect(model.size.z).toBeCloseTo(expected.z, 12);
    expect(mesh.userData.objectSize.toArray()).toEqual([model.size.x, model.size.y, model.size.z]);
  });

  it('brings a text’s width into line with the proportions its mesh reports', () => {
    const model = ExtrudeModel.fromPlain(
      createExtrude({ extrudeShape: 'text', text: 'ABCD', size: { x: 0.05, y: 0.02, z: 0.01 } }),
    );
    const mesh = new Mesh(new BoxGeometry(), new MeshBasicMaterial());
    mesh.userData.textAspectRatio = 4;
    model.attachMesh(mesh);
    expect(model.textAspectRatio).toBe(4);
    expect(model.syncTextSizeWithAspect()).toBe(true);
    expect(model.size.x).toBeCloseTo(0.08, 12);
    expect(model.syncTextSizeWithAspect()).toBe(false);
  });

  it('resizes a text by width with its proportions, or by depth alone', () => {
    const model = ExtrudeModel.fromPlain(
      createExtrude({
        extrudeShape: 'text',
        text: 'AB',
        textAspectRatio: 2,
        size: { x: 0.04, y: 0.02, z: 0.01 },
      }),
    );
    const mesh = model.createMesh();
    model.rebuildMeshInPlace(mesh, { x: 0.1, y: 0.02, z: 0.01 }, { x: 0, y: 0, z: 0 });
    expect(model.size).toEqual({ x: 0.1, y: 0.05, z: 0.01 });
    model.rebuildMeshInPlace(mesh, { x: 0.1, y: 0.05, z: 0.03 }, { x: 0, y: 0, z: 0 });
    expect(model.size).toEqual({ x: 0.1, y: 0.05, z: 0.03 });
    expect(mesh.userData.isExtrudeTextFallback).toBe(true);
  });

  it('snaps round shapes to their rims', () => {
    const mesh = placedMesh({ x: 0, y: 0, z: 0 });
    expect(ExtrudeModel.fromPlain(createExtrude({ extrudeShape: 'circle' })).getSnapEdges(mesh)).toHaveLength(
      64,
    );
    expect(ExtrudeModel.fromPlain(createExtrude({ extrudeShape: 'cone' })).getSnapEdges(mesh)).toHaveLength(
      32,
    );
    expect(ExtrudeModel.fromPlain(createExtrude()).getSnapEdges(mesh)).toHaveLength(12);
  });
});

describe('mesh-based kinds', () => {
  it('snaps a processed cube to its corners and edges, never to points on its flat faces', () => {
    const cube = new Mesh(new BoxGeometry(1, 1, 1), new MeshBasicMaterial());
    cube.position.set(5, 0, 0);
    const corners = featureSnapVertices(cube);
    expect(corners).toHaveLength(8);
    for (const p of corners)
      expect([Math.abs(p.x - 5), Math.abs(p.y), Math.abs(p.z)]).toEqual([0.5, 0.5, 0.5]);
    expect(BooleanModel.fromPlain(createBooleanObject([], [], [])).getSnapVertices(cube)).toHaveLength(8);
    const subdivided = featureSnapVertices(
      new Mesh(new BoxGeometry(1, 1, 1, 3, 3, 3), new MeshBasicMaterial()),
    );
    expect(subdivided).toHaveLength(8 + 12 * 2);
    for (const p of subdivided)
      expect([p.x, p.y, p.z].filter((c) => Math.abs(Math.abs(c) - 0.5) < 1e-9).length).toBeGreaterThanOrEqual(
        2,
      );
    expect(featureSnapVertices(new Mesh())).toEqual([]);
  });

  it('adds a part model’s own snap points, given in centimetres', () => {
    const model = PolygonModel.fromPlain(
      createPolygonObject('A.dmesh', [], [], { snapVertices: [{ x: 10, y: 0, z: -5 }] }),
    );
    const points = model.getSnapVertices(placedMesh({ x: 1, y: 0, z: 0 }));
    expect(points).toHaveLength(27);
    near(points[26], { x: 1.1, y: 0, z: -0.05 });
    expect(model.getManipulatorAnchor().toArray()).toEqual([0, 0, 0]);
  });
});
