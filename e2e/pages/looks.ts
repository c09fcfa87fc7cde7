// Parts drawn with their selection, hover and folder looks, for the browser tests.
import { Texture, Vector3, type Mesh } from 'three';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { createBoard, createCylinder, createLumber, createTube } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import type { SceneModel } from '../../web/document/SceneModel';
import { createTestScene } from './testScene';

const { renderer, scene, camera } = createTestScene({ antialias: false, ambient: 1.2, sun: 2.2 });
camera.position.set(0.62, 0.9, 1.6);
camera.lookAt(new Vector3(0.62, 0, 0));

const FOLDER = { r: 0.2, g: 0.75, b: 0.35 };
let shown: { model: SceneModel; mesh: Mesh }[] = [];

function place(plain: ModelPlain, x: number): { model: SceneModel; mesh: Mesh } {
  const model = modelFromPlain({ ...plain, position: { x, y: plain.size.y / 2, z: 0 } } as ModelPlain)!;
  const mesh = model.createMesh();
  model.attachMesh(mesh);
  scene.add(mesh);
  const entry = { model, mesh };
  shown.push(entry);
  return entry;
}

function clear(): void {
  for (const { model, mesh } of shown) {
    model.detachMesh();
    disposeObjectMesh(mesh);
  }
  shown = [];
}

const short = { x: 0.089, y: 0.089, z: 0.5 };

const api = {
  /** plain, primary, secondary, hovered, folder tint, folder tint + selected, every look undone; a pipe and a board selected. */
  row(): void {
    clear();
    const parts = Array.from({ length: 7 }, (_, i) => place(createLumber({ size: short }), i * 0.15).model);
    parts[1].setSelected(true);
    parts[2].setPrimary(false);
    parts[2].setSelected(true);
    parts[3].setHovered(true);
    parts[4].setFolderTint(FOLDER);
    parts[5].setFolderTint(FOLDER);
    parts[5].setSelected(true);
    parts[6].setFolderTint(FOLDER);
    parts[6].setSelected(true);
    parts[6].setHovered(true);
    parts[6].setSelected(false);
    parts[6].setFolderTint(null);
    parts[6].setHovered(false);
    place(createTube({ size: { x: 0.05, y: 0.05, z: 0.5 } }), 1.05).model.setSelected(true);
    place(createBoard({ size: { x: 0.12, y: 0.012, z: 0.5 } }), 1.2).model.setSelected(true);
    renderer.render(scene, camera);
  },
  /** A wood dowel beside a lumber of the same wood, lying along the view, for the grain direction. */
  rodBeside(): void {
    clear();
    place(createLumber({ size: { x: 0.089, y: 0.038, z: 0.9 }, textureId: 1 }), 0.45);
    place(createCylinder({ size: { x: 0.06, y: 0.06, z: 0.9 }, textureId: 1 }), 0.75);
    camera.position.set(0.6, 0.35, 0.75);
    camera.lookAt(new Vector3(0.6, 0, 0));
    renderer.render(scene, camera);
  },
  render(): void {
    renderer.render(scene, camera);
  },
  /** True once every texture the shown parts sample holds its image, not the one-pixel stand-in. */
  imagesLoaded(): boolean {
    return shown.every(({ mesh }) =>
      (Array.isArray(mesh.material) ? mesh.material : [mesh.material]).every((material) =>
        Object.values(material).every(
          (value: unknown) =>
            !(value instanceof Texture) || ((value.image as { width?: number } | null)?.width ?? 0) > 1,
        ),
      ),
    );
  },
  /** One part; `events` run in order, then the frame is drawn and its pixels summed. */
  single(events: string[]): number {
    clear();
    const { model } = place(createLumber({ size: short }), 0.45);
    for (const e of events) {
      if (e === 'select') model.setSelected(true);
      if (e === 'deselect') model.setSelected(false);
      if (e === 'hover') model.setHovered(true);
      if (e === 'unhover') model.setHovered(false);
      if (e === 'tint') model.setFolderTint(FOLDER);
      if (e === 'untint') model.setFolderTint(null);
      if (e === 'render') renderer.render(scene, camera);
    }
    renderer.render(scene, camera);
    const gl = renderer.getContext();
    const w = gl.drawingBufferWidth;
    const h = gl.drawingBufferHeight;
    const pixels = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let sum = 0;
    for (let i = 0; i < pixels.length; i += 1) sum = (sum * 31 + pixels[i]) % 2147483647;
    return sum;
  },
};

window.looksPage = api;
document.body.dataset.ready = 'true';

declare global {
  interface Window {
    looksPage: typeof api;
  }
}
