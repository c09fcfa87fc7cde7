// Small pictures of part models for the shelf and the import panel, drawn off screen by one shared
// renderer. Calls wait their turn, so two thumbnails asked at once never share the canvas.
import {
  Color,
  DirectionalLight,
  HemisphereLight,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
  type Material,
  type Mesh,
  type Object3D,
  type Texture,
} from 'three';
import { createPolygonObject } from '../document/records';
import type { MeshMaterialRecord, Rgb } from '../document/recordTypes';
import { createPolygonMesh } from '../geometry/meshes/polygonMesh';
import type { DmeshData } from './dmesh';
import { boxCenter, vertexBox } from './partModelBox';
import { TAG } from './import/limits';

export interface ThumbnailOptions {
  width?: number;
  height?: number;
  /** A CSS colour; none gives a transparent picture. */
  background?: string;
  backgroundAlpha?: number;
}

export const DEFAULT_THUMBNAIL_COLOR: Rgb = { r: 0.7, g: 0.7, b: 0.75 };

let renderer: WebGLRenderer | null = null;
let queue: Promise<unknown> = Promise.resolve();

function sharedRenderer(): WebGLRenderer | null {
  if (renderer && !renderer.getContext().isContextLost()) return renderer;
  if (renderer) {
    renderer.dispose();
    renderer = null;
  }
  if (typeof document === 'undefined') return null;
  try {
    const canvas = document.createElement('canvas');
    renderer = new WebGLRenderer({ canvas, antialias: true, alpha: true, preserveDrawingBuffer: true });
    renderer.setPixelRatio(1);
    return renderer;
  } catch (error) {
    console.warn(`${TAG} no renderer for thumbnails:`, error);
    renderer = null;
    return null;
  }
}

async function loadImage(url: string): Promise<HTMLImageElement | null> {
  const image = new Image();
  image.src = url;
  try {
    await image.decode();
    return image;
  } catch {
    return null;
  }
}

/** Gives each texture its image before the one render, or takes away the texture that has none. */
async function settleTextures(mesh: Mesh, records: readonly MeshMaterialRecord[]): Promise<void> {
  const materials = (Array.isArray(mesh.material) ? mesh.material : [mesh.material]) as (Material &
    Record<string, Texture | null>)[];
  const slots: [keyof MeshMaterialRecord, string[]][] = [
    ['baseColorTextureDataUrl', ['map']],
    ['normalMapDataUrl', ['normalMap']],
    ['metallicRoughnessMapDataUrl', ['metalnessMap', 'roughnessMap']],
  ];
  await Promise.all(
    materials.map(async (material, i) => {
      const record = records[i];
      if (!record) return;
      for (const [field, keys] of slots) {
        const url = record[field];
        if (typeof url !== 'string' || !material[keys[0]]) continue;
        const image = await loadImage(url);
        for (const key of keys) {
          const texture = material[key];
          if (!texture) continue;
          if (image) {
            texture.image = image;
            texture.needsUpdate = true;
          } else {
            texture.dispose();
            material[key] = null;
            material.needsUpdate = true;
          }
        }
      }
    }),
  );
}

function disposeTree(root: Object3D): void {
  root.traverse((object) => {
    const mesh = object as Mesh;
    mesh.geometry?.dispose();
    const list = mesh.material ? (Array.isArray(mesh.material) ? mesh.material : [mesh.material]) : [];
    for (const material of list) {
      for (const value of Object.values(material)) if ((value as Texture | null)?.isTexture) (value as Texture).dispose();
      material.dispose();
    }
  });
}

async function render(record: DmeshData, color: Rgb, options: ThumbnailOptions): Promise<string> {
  const gl = sharedRenderer();
  if (!gl) return '';
  const width = Math.max(1, Math.round(options.width ?? 128));
  const height = Math.max(1, Math.round(options.height ?? 128));
  gl.setSize(width, height, false);
  if (options.background !== undefined) gl.setClearColor(new Color(options.background), options.backgroundAlpha ?? 1);
  else gl.setClearColor(0x000000, 0);

  const box = vertexBox(record.vertices);
  const centre = box ? boxCenter(box) : { x: 0, y: 0, z: 0 };
  const plain = createPolygonObject('__thumb__', record.vertices, record.faces, {
    name: '__thumb__',
    position: { x: -centre.x * 0.01, y: -centre.y * 0.01, z: -centre.z * 0.01 },
    color: { ...color },
  });
  if (record.materials) plain.materials = record.materials;
  const mesh = createPolygonMesh(plain);
  try {
    await settleTextures(mesh, record.materials ?? []);
    const scene = new Scene();
    scene.add(mesh);
    scene.add(new HemisphereLight(0xffffff, 0x444444, 1));
    const sun = new DirectionalLight(0xffffff, 1.2);
    sun.position.set(1, 2, 1);
    scene.add(sun);
    const diagonal = box
      ? Math.hypot(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z) * 0.01
      : 0;
    const distance = (Math.max(0.5 * diagonal, 0.05) / Math.sin((15 * Math.PI) / 180)) * 1.4;
    const camera = new PerspectiveCamera(30, width / height, 0.01, 1000);
    camera.position.copy(new Vector3(1, 0.7, 1).normalize().multiplyScalar(distance));
    camera.lookAt(0, 0, 0);
    gl.render(scene, camera);
    return gl.domElement.toDataURL('image/png');
  } finally {
    disposeTree(mesh);
  }
}

/** A PNG data URL of the part, or the empty text when no renderer can be made. */
export function renderPartThumbnail(
  record: DmeshData,
  color: Rgb = DEFAULT_THUMBNAIL_COLOR,
  options: ThumbnailOptions = {},
): Promise<string> {
  const turn = queue.then(() => render(record, color, options));
  queue = turn.catch(() => undefined);
  return turn;
}
