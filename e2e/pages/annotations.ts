// A bare scene that builds, renders and frees annotation and screw meshes, for the browser tests.
import { BoxGeometry, Group, Mesh, MeshStandardMaterial, Raycaster, Vector2, Vector3, type Object3D } from 'three';
import type { LineMaterial } from 'three/addons/lines/LineMaterial.js';
import { deflate } from 'pako';
import type { ModelPlain, ScrewLayout } from '../../web/document/recordTypes';
import {
  createComment,
  createDimension,
  createPicture,
  createProtractor,
  createScrew,
  createTextBoard,
} from '../../web/document/records';
import { bytesToBase64 } from '../../web/files/base64';
import { createCommentMesh, textBlockBounds } from '../../web/geometry/annotations/commentMesh';
import { createDimensionMesh } from '../../web/geometry/annotations/dimensionMesh';
import { createPictureMesh } from '../../web/geometry/annotations/pictureMesh';
import { createProtractorMesh } from '../../web/geometry/annotations/protractorMesh';
import { createTextBoardMesh } from '../../web/geometry/annotations/textBoardMesh';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { createScrewMesh } from '../../web/geometry/screws/screwMesh';
import { SCREW_LAYOUTS } from '../../web/geometry/screws/screwStandards';
import type { Text3D } from '../../web/geometry/textShapes';
import { useSettingsStore } from '../../web/state/settingsStore';
import { createTestScene } from './testScene';

useSettingsStore.setState({ lengthUnit: 'metric' });

const { renderer, scene, camera } = createTestScene({
  ambient: 1.4,
  sun: 2,
  sunPosition: [1, 3, 2],
  near: 0.001,
  far: 50,
});

/** A small picture drawn here, stored the way a picture record stores its image. */
function sampleImageBase64(): string {
  const c = document.createElement('canvas');
  c.width = 160;
  c.height = 100;
  const g = c.getContext('2d')!;
  g.fillStyle = '#2f6fb0';
  g.fillRect(0, 0, 160, 100);
  g.fillStyle = '#f2c14e';
  g.fillRect(0, 0, 80, 50);
  g.fillStyle = '#ffffff';
  g.font = 'bold 40px sans-serif';
  g.fillText('UP', 92, 88);
  const b64 = c.toDataURL('image/png').split(',')[1];
  const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
  return bytesToBase64(deflate(bytes));
}
const SAMPLE_IMAGE = sampleImageBase64();

const dimension = (length: number, offset: number, overrides: object = {}) => {
  const d = createDimension({ x: 0, y: 0, z: -length / 2 }, { x: 0, y: 0, z: length / 2 }, overrides);
  return { ...d, size: { x: offset, y: 0, z: length } };
};

const screw = (layout: ScrewLayout, orientation: 'horizontal' | 'vertical') =>
  createScrew({ layout, orientation, size: { x: 0.09, y: 0.0005, z: 0.06 }, screwLength: 0.03 });

/** One record of every annotation kind and variant, and every screw pattern both ways. */
const SAMPLES: Record<string, () => ModelPlain> = {
  dimension: () => dimension(0.3, 0.08),
  dimensionOutsideDashed: () =>
    dimension(0.2, 0.06, {
      arrowType: 'outside',
      linePattern: 1,
      auxLinePattern: 1,
      valuePosition: 'bottom',
    }),
  protractor: () => createProtractor({ angle: 60 }),
  protractorReflex: () => createProtractor({ angle: 270, arrowType: 'outside', linePattern: 1 }),
  comment: () => createComment('Glue and clamp', { x: 0, y: 0.05, z: 0 }),
  picture: () => createPicture('', 'image/png', 1),
  pictureImage: () => createPicture(SAMPLE_IMAGE, 'image/png', 1.6, { size: { x: 0.24, y: 0, z: 0.15 } }),
  textBoard: () => createTextBoard('Shelf A'),
  textBoardItalic: () => createTextBoard('Tools', { italic: true, bold: true, contentRotation: 1 }),
};
for (const layout of SCREW_LAYOUTS)
  for (const orientation of ['horizontal', 'vertical'] as const)
    SAMPLES[`screw-${layout}-${orientation}`] = () => screw(layout, orientation);

const BUILDERS: Record<string, (plain: ModelPlain) => Mesh> = {
  dimension: createDimensionMesh,
  protractor: createProtractorMesh,
  comment: createCommentMesh,
  picture: createPictureMesh,
  textBoard: createTextBoardMesh,
  screw: (p) => createScrewMesh(p),
};
const build = (plain: ModelPlain): Mesh => BUILDERS[plain.type](plain);

let shown: Mesh[] = [];

/** A mesh and the objects it keeps beside itself (a comment's leader, marker and handles). */
function put(mesh: Mesh): Mesh {
  scene.add(mesh);
  for (const o of (mesh.userData.overlayChildren as Object3D[] | undefined) ?? []) scene.add(o);
  shown.push(mesh);
  return mesh;
}

function clear(): void {
  shown.forEach(disposeObjectMesh);
  shown.forEach((m) => m.removeFromParent());
  shown = [];
  for (const o of [...scene.children]) if (o.userData.isBoard) disposeObjectMesh(o);
}

function textsOf(root: Object3D): Text3D[] {
  const out: Text3D[] = [];
  const visit = (o: Object3D) =>
    o.traverse((c) => {
      if ('textRenderInfo' in c) out.push(c as unknown as Text3D);
    });
  visit(root);
  return out;
}

const laidOut = (t: Text3D): Promise<void> =>
  new Promise((resolve) => {
    if ((t as Text3D & { textRenderInfo: unknown }).textRenderInfo) return resolve();
    t.addEventListener('synccomplete' as never, () => resolve());
  });

async function settleTexts(roots: Object3D[]): Promise<void> {
  await Promise.all(roots.flatMap(textsOf).map(laidOut));
}

const TEXT_SCALE = 0.75;

/** World size of one screen pixel at a point, for the perspective camera. */
function pixelSize(at: Vector3): number {
  const h = renderer.getSize(new Vector2()).y;
  return (2 * at.distanceTo(camera.position) * Math.tan(((camera.fov / 2) * Math.PI) / 180)) / h;
}

/** What the viewport does each frame: fat-line resolution and annotation sizes in pixels. */
function upkeep(): void {
  camera.updateMatrixWorld();
  scene.updateMatrixWorld(true);
  const size = renderer.getSize(new Vector2());
  scene.traverse((o) => {
    const m = (o as Mesh).material as LineMaterial | undefined;
    if (m && (m as { isLineMaterial?: boolean }).isLineMaterial) m.resolution.copy(size);
    const w = () => pixelSize(o.getWorldPosition(new Vector3()));
    if (o.userData.isDimension || o.userData.isProtractor) {
      const px = w();
      for (const child of o.children) {
        if (child.type !== 'Group' || child.userData.isProtractorSelectionDecor) continue;
        const holdsText = child.children.some(
          (c) => c.userData.isDimensionText || c.userData.isProtractorText,
        );
        child.scale.setScalar(holdsText ? 1000 * px * TEXT_SCALE : 4 * px);
      }
    }
    if (o.userData.isComment)
      (o.userData.commentTextGroup as Object3D).scale.setScalar(1000 * w() * TEXT_SCALE);
  });
}

function render(): void {
  upkeep();
  renderer.render(scene, camera);
}

function look(from: Vector3, at = new Vector3()): void {
  camera.position.copy(from);
  camera.lookAt(at);
  camera.updateProjectionMatrix();
}

const at = (plain: ModelPlain, x: number, y = 0, z = 0): ModelPlain => ({ ...plain, position: { x, y, z } });

/** Places a comment's leader and handles as the viewport does. */
function placeComment(mesh: Mesh, arrow: Vector3, selected: boolean): void {
  const start = mesh.position.clone();
  const leader = mesh.userData.commentLeader as Mesh;
  leader.geometry.setFromPoints([start, arrow]);
  const [marker] = mesh.userData.commentMarkers as Object3D[];
  marker.position.copy(arrow);
  marker.scale.setScalar(6 * pixelSize(arrow));
  const handles = mesh.userData.commentHandles as Record<string, Object3D>;
  handles.arrow.position.copy(arrow);
  handles.middle.position.copy(start).add(arrow).multiplyScalar(0.5);
  for (const h of Object.values(handles)) {
    h.scale.setScalar(12 * pixelSize(h === handles.text ? start : h.position));
    h.visible = selected;
  }
  (mesh.userData.commentSelectionRect as Object3D).visible = selected;
}

function board(width: number, depth: number, x: number, z = 0): void {
  const b = new Mesh(
    new BoxGeometry(width, 0.018, depth),
    new MeshStandardMaterial({ color: 0xd9b98a, transparent: true, opacity: 0.55, roughness: 0.8 }),
  );
  b.position.set(x, -0.009, z);
  b.userData.isBoard = true;
  scene.add(b);
}

const scenes: Record<string, () => void> = {
  dimensions: () => {
    put(build(at(SAMPLES.dimension(), -0.3)));
    put(build(at(SAMPLES.dimensionOutsideDashed(), -0.12)));
    put(build(at({ ...dimension(0.1, 0.06, { valuePosition: 'topCenter', symbol: 'W' }) }, 0.02)));
    const sel = put(
      build(at(dimension(0.25, 0.06, { valuePosition: 'bottomCenter', arrowType: 'none' }), 0.16)),
    );
    (sel.userData.dimensionSelectionPlane as Object3D).visible = true;
    look(new Vector3(-0.05, 0.62, 0.22), new Vector3(-0.05, 0, 0));
  },
  protractors: () => {
    put(build(at(SAMPLES.protractor(), -0.3)));
    const sel = put(build(at(createProtractor({ angle: 45, arrowType: 'outside' }), 0.02)));
    (sel.userData.protractorSelectionDecor as Object3D).visible = true;
    put(build(at(SAMPLES.protractorReflex(), 0.34)));
    look(new Vector3(0.02, 0.85, 0.35), new Vector3(0.02, 0, 0));
  },
  comments: () => {
    const a = put(build(createComment('Glue and clamp', { x: -0.12, y: 0.08, z: 0 })));
    placeComment(a, new Vector3(-0.2, 0, 0.02), false);
    const b = put(
      build(createComment('Sand to 240\n2 coats of oil', { x: 0.05, y: 0.1, z: 0 }, { fontSize: 22 })),
    );
    placeComment(b, new Vector3(0.02, 0, 0.03), true);
    look(new Vector3(-0.02, 0.14, 0.42), new Vector3(-0.02, 0.06, 0));
  },
  pictures: () => {
    const logo = put(build(at(SAMPLES.picture(), -0.27)));
    (logo.userData.pictureSelectionFrame as Object3D).visible = true;
    put(build(at(SAMPLES.pictureImage(), 0)));
    put(
      build(
        at(
          createPicture(SAMPLE_IMAGE, 'text/html', 1.6, {
            size: { x: 0.15, y: 0, z: 0.24 },
            contentRotation: 1,
          }),
          0.24,
        ),
      ),
    );
    look(new Vector3(0, 0.95, 0.15));
  },
  textBoards: () => {
    put(build(at(SAMPLES.textBoard(), -0.34)));
    put(build(at(SAMPLES.textBoardItalic(), 0)));
    put(
      build(
        at(
          createTextBoard('Paint: walnut', {
            color: { r: 0.7, g: 0.1, b: 0.1 },
            backgroundColor: { r: 1, g: 0.9, b: 0.4, a: 0.5 },
            frameVisible: false,
            fontSize: 40,
          }),
          0.34,
        ),
      ),
    );
    look(new Vector3(0, 1.05, 0.15));
  },
};
for (const orientation of ['horizontal', 'vertical'] as const)
  scenes[`screws-${orientation}`] = () => {
    SCREW_LAYOUTS.forEach((layout, i) => {
      const x = ((i % 4) - 1.5) * 0.17;
      const z = i < 4 ? -0.08 : 0.08;
      board(0.09, 0.06, x, z);
      put(build(at(screw(layout, orientation), x, 0, z)));
    });
    look(new Vector3(0, 0.66, 0.32), new Vector3(0, 0, 0.01));
  };

function memory(): { geometries: number; textures: number } {
  return { geometries: renderer.info.memory.geometries, textures: renderer.info.memory.textures };
}

function pickAt(objects: Object3D[], point: Vector3): Object3D[] {
  camera.updateMatrixWorld();
  scene.updateMatrixWorld(true);
  const ndc = point.clone().project(camera);
  const ray = new Raycaster();
  ray.setFromCamera(new Vector2(ndc.x, ndc.y), camera);
  return ray.intersectObjects(objects, true).map((h) => h.object);
}

declare global {
  interface Window {
    annoPage: typeof api;
  }
}

const api = {
  kinds: Object.keys(SAMPLES),
  scenes: Object.keys(scenes),
  memory,
  async show(name: string): Promise<void> {
    clear();
    scenes[name]();
    await settleTexts(shown);
    // Pictures load their images as images; give them a moment.
    await new Promise((r) => setTimeout(r, 200));
    render();
  },
  /** Builds, draws and frees `count` meshes of one sample, `batch` at a time. */
  async cycle(kind: string, count: number, batch = 10): Promise<void> {
    clear();
    look(new Vector3(0, 0.6, 0.3));
    // Memory, not looks: a small canvas keeps the software renderer quick.
    renderer.setSize(320, 200);
    // One mesh of the kind stays while the batches come and go: it keeps the kind's shader
    // programs, which software WebGL would otherwise compile anew for every batch. It goes last,
    // so whatever a batch leaves behind still shows in the counts.
    const keep = new Group();
    const resident = build(SAMPLES[kind]());
    keep.add(resident, ...((resident.userData.overlayChildren as Object3D[] | undefined) ?? []));
    scene.add(keep);
    await settleTexts([resident]);
    for (let done = 0; done < count; done += batch) {
      const meshes = Array.from({ length: Math.min(batch, count - done) }, () => put(build(SAMPLES[kind]())));
      await settleTexts(meshes);
      render();
      clear();
    }
    render();
    disposeObjectMesh(resident);
    keep.removeFromParent();
    render();
    renderer.setSize(window.innerWidth, window.innerHeight);
  },
  /** A comment's pick plane and selection rectangle before and after its text layout. */
  async commentLayout(): Promise<{
    before: { pick: number[]; hitAtTextCentre: boolean };
    after: { pick: number[]; rect: number[]; centre: number[]; bounds: number[]; hitAtTextCentre: boolean };
    fontSize: number;
  }> {
    clear();
    const mesh = put(build(createComment('A long comment line\nand a second', { x: 0, y: 0.05, z: 0 })));
    look(new Vector3(0, 0.05, 0.5), new Vector3(0, 0.05, 0));
    const group = mesh.userData.commentTextGroup as Object3D;
    const [rect, text, pick] = group.children as [Mesh, Text3D, Mesh];
    const size = (m: Mesh) => {
      const p = (m.geometry as unknown as { parameters: { width: number; height: number } }).parameters;
      return [p.width, p.height];
    };
    // The text's middle, well away from where the 0.01 m first pick plane sits.
    const probe = mesh.localToWorld(new Vector3(0.08, 0.03, 0));
    const before = { pick: size(pick), hitAtTextCentre: pickAt([mesh], probe).includes(pick) };
    await settleTexts([mesh]);
    const bounds = textBlockBounds(text)!;
    const after = {
      pick: size(pick),
      rect: size(rect),
      centre: [pick.position.x, pick.position.y, rect.position.x, rect.position.y],
      bounds: [bounds.width, bounds.height, bounds.cx, bounds.cy],
      hitAtTextCentre: pickAt([mesh], mesh.localToWorld(new Vector3(bounds.cx, bounds.cy, 0))).includes(pick),
    };
    return { before, after, fontSize: text.fontSize };
  },
  /** The canvas an empty picture of 0.2 by 0.3 m letterboxes the logo onto, once it has loaded. */
  async logoLetterbox(contentRotation: number): Promise<{ width: number; height: number }> {
    clear();
    const mesh = put(
      build(createPicture('', 'image/png', 1, { size: { x: 0.2, y: 0, z: 0.3 }, contentRotation })),
    );
    const texture = (mesh.material as MeshStandardMaterial).map!;
    for (let i = 0; i < 100 && (texture.image as HTMLCanvasElement).width <= 1; i++)
      await new Promise((r) => setTimeout(r, 30));
    const { width, height } = texture.image as HTMLCanvasElement;
    return { width, height };
  },
  /** Which tagged children a ray through a dimension's middle finds, and whether the root is among them. */
  dimensionPick(): { pickTag: boolean; rootHit: boolean } {
    clear();
    const mesh = put(build(dimension(0.3, 0.08)));
    look(new Vector3(0, 0.6, 0.01));
    const hits = pickAt([mesh], mesh.localToWorld(new Vector3(0.02, 0, 0.05)));
    return { pickTag: hits.some((h) => h.userData.isDimensionClickPick), rootHit: hits.includes(mesh) };
  },
};
window.annoPage = api;
document.body.dataset.ready = 'true';
