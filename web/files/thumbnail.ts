// The picture of the view stored in a design file and shown on the recent-files tiles.
import * as THREE from 'three';
import { EditorViewport } from '../viewport/EditorViewport';
import { liftSelectionMarks } from '../viewport/selectionMarks';
import { cameraServices } from './viewportCamera';

export const THUMBNAIL_SIZE_PX = 512;

let renderer: THREE.WebGLRenderer | null = null;
let unavailable = false;

/** One renderer for the whole run; a failure to make it is final. */
function thumbnailRenderer(): THREE.WebGLRenderer | null {
  if (renderer || unavailable) return renderer;
  try {
    const canvas = document.createElement('canvas');
    canvas.width = THUMBNAIL_SIZE_PX;
    canvas.height = THUMBNAIL_SIZE_PX;
    renderer = new THREE.WebGLRenderer({
      canvas,
      antialias: true,
      alpha: false,
      preserveDrawingBuffer: true,
    });
    renderer.setPixelRatio(1);
    renderer.setSize(THUMBNAIL_SIZE_PX, THUMBNAIL_SIZE_PX, false);
    renderer.setClearColor(0xffffff, 1);
  } catch (error) {
    console.warn('[thumbnail] サムネイル用レンダラーを作れません', error);
    unavailable = true;
    renderer = null;
  }
  return renderer;
}

/** Draws the scene through the camera, square, and answers a data URL or the empty text. */
export function renderSceneThumbnail(
  scene: THREE.Scene,
  camera: THREE.PerspectiveCamera,
  type = 'image/webp',
  quality = 0.9,
): string {
  const target = thumbnailRenderer();
  if (!target) return '';
  const aspect = camera.aspect;
  try {
    camera.aspect = 1;
    camera.updateProjectionMatrix();
    target.render(scene, camera);
    const url = target.domElement.toDataURL(type, quality);
    return url.startsWith('data:image/') ? url : '';
  } catch (error) {
    console.warn('[thumbnail] サムネイル作成失敗', error);
    return '';
  } finally {
    camera.aspect = aspect;
    camera.updateProjectionMatrix();
  }
}

/** The design through the viewport's camera, without the marks of the selection and the hover. */
export function renderThumbnail(type = 'image/webp', quality = 0.9): string {
  const camera = cameraServices().camera;
  if (!camera || !thumbnailRenderer()) return '';
  const viewport = EditorViewport.getInstance();
  const restore = liftSelectionMarks(viewport);
  try {
    return renderSceneThumbnail(viewport.getScene(), camera, type, quality);
  } finally {
    restore();
  }
}
