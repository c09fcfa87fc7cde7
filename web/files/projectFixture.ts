// A design holding every kind with its optional members, for the file tests, the benchmark and
// the browser pages.
import { LAYER_COLORS } from '../document/layers';
import type { Layer } from '../document/layers';
import type { ModelPlain, PicturePlain, PolygonPlain } from '../document/recordTypes';
import {
  createComment,
  createDimension,
  createLumber,
  createPicture,
  createProtractor,
  createScrew,
  createTextBoard,
} from '../document/records';
import { modelFromPlain } from '../document/modelFromPlain';
import { samplePartRecords } from '../geometry/meshes/fixtures';
import type { BuildProjectInput, MovableGroupRecord, SnapRecord } from './projectFile';

const ID = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;

export function fixtureLayers(): Layer[] {
  return [
    {
      id: 0,
      name: '棚',
      visible: true,
      locked: false,
      color: { ...LAYER_COLORS[0] },
      colorMode: false,
      parentId: null,
    },
    {
      id: 1,
      name: '脚',
      visible: false,
      locked: true,
      color: { ...LAYER_COLORS[1] },
      colorMode: true,
      parentId: 0,
    },
  ];
}

/** One record of every kind; ids, display numbers and optional members set. */
export function fixtureObjects(): ModelPlain[] {
  const parts = Object.values(samplePartRecords());
  const lumber = createLumber({
    defaultPaintId: 'paint-1',
    faceOverrides: { '+X': 'paint-2' },
    noAggregated: true,
    dummy: true,
    partName: '天板',
    layerId: 1,
    standardRef: { setId: 'set', standardId: 'std', name: '2x4', snapshotAt: '2026-01-01T00:00:00.000Z' },
    unitPrice: 398,
    specificGravity: 0.45,
    brandName: 'SPF',
    remarks: '節あり',
    opacity: 0.8,
  });
  const polygons = parts.filter((p): p is PolygonPlain => p.type === 'polygon');
  const polygon = polygons[0];
  const twin: PolygonPlain = {
    ...polygon,
    materials: [{ name: 'oak', baseColor: { r: 1, g: 0.5, b: 0 }, doubleSided: true }],
  };
  const picture = createPicture('eJxjYGBgAAAABAAB', 'image/png', 1.5, { partName: 'photo' });
  const emptyPicture: PicturePlain = { ...createPicture('', 'image/png', 1), imageBase64: '' };
  const records: ModelPlain[] = [
    lumber,
    ...parts,
    { ...polygon, weightG: 120, unitPrice: 50, snapVertices: [{ x: 0, y: 0, z: 0 }], noOutline: true },
    twin,
    createScrew(),
    createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }),
    createProtractor(),
    createComment('メモ', { x: 0, y: 0.5, z: 0 }),
    picture,
    emptyPicture,
    { ...picture, partName: 'same image' },
    createTextBoard('看板'),
  ];
  // Through the object classes, so the records carry their members in the order a save writes them.
  return records.map((record, i) => {
    const numbered = { ...record, id: ID(i + 1), displayId: i + 1 } as ModelPlain;
    return modelFromPlain(numbered)?.toPlain() ?? numbered;
  });
}

export function fixtureMovableGroups(): MovableGroupRecord[] {
  return [
    {
      id: 'root',
      name: '',
      kind: 'rotate',
      axisPosition: { x: 0, y: 0, z: 0 },
      axisQuaternion: { x: 0, y: 0, z: 0, w: 1 },
      rotateMax: 90,
      rotateCurrent: 0,
      moveMax: 0.5,
      moveCurrent: 0,
      targetObjectIds: [],
      parentGroupId: null,
      order: 0,
      playTrigger: 'afterPrevious',
      playDelaySec: 0,
      playDurationSec: 1.2,
      playMode: 'roundTrip',
      playRepeat: 1,
    },
    {
      id: 'door',
      name: '扉',
      kind: 'rotate',
      axisPosition: { x: 0.2, y: 0, z: 0 },
      axisQuaternion: { x: 0, y: 0, z: 0, w: 1 },
      rotateMax: -110,
      rotateCurrent: 0,
      moveMax: 0.5,
      moveCurrent: 0,
      targetObjectIds: [ID(1)],
      parentGroupId: 'root',
      order: 0,
      playTrigger: 'withPrevious',
      playDelaySec: 0.5,
      playDurationSec: 2,
      playMode: 'once',
      playRepeat: 0,
      triggerSnapId: 1,
    },
  ];
}

export function fixtureSnaps(): SnapRecord[] {
  return [
    {
      id: 1,
      name: '正面',
      camera: {
        position: { x: 0, y: 1, z: 4 },
        target: { x: 0, y: 0.5, z: 0 },
        fov: 45,
        presetView: 'front',
        isOrthographic: true,
        zoom: 2,
        orthoFrustum: { left: -1, right: 1, top: 1, bottom: -1 },
        partsLabelDisplayMode: 'none',
        showShadow: true,
        showFloor: true,
        drawMode: 'shaded',
        isWalkthrough: false,
      },
      visibleLayerIds: [0, 1],
    },
  ];
}

export function fixtureProjectInput(): BuildProjectInput {
  return {
    objects: fixtureObjects(),
    cameraPosition: { x: 1, y: 2, z: 3 },
    cameraTarget: { x: 0, y: 0.25, z: 0 },
    layers: fixtureLayers(),
    snaps: fixtureSnaps(),
    cutList: {
      cutWidthMm: 2,
      packingMode: 'shelf',
      layouts: [
        { baseId: 1, partsId: ID(1), x: 0.1, z: 0.2, reverseTB: true, reverseLR: true },
        { baseId: 2, partsId: ID(2), x: 0, z: 0 },
      ],
      baseOverrides: [{ standardKey: 'spf-2x4', baseId: 1, customLengthMm: 1820 }],
      cutCountOverride: 7,
    },
    paint: {
      snapshot: {
        id: 'snapshot',
        name: 'snapshot',
        isPreset: false,
        createdAt: '2026-01-01T00:00:00.000Z',
        updatedAt: '2026-01-01T00:00:00.000Z',
        paints: [
          {
            id: 'paint-1',
            name: 'ウォルナット',
            color: { r: 0.3529, g: 0.2314, b: 0.1412 },
            finish: 'wood',
            specs: [],
          },
        ],
      },
    },
    thumbnail: 'data:image/webp;base64,UklGRg==',
    annotationTextSize: 'large',
    movableGroups: fixtureMovableGroups(),
  };
}
