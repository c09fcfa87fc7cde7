// The scene made ready for one print render, and put back exactly as it was afterwards.
import { Color, GridHelper, LineSegments, Vector3, type Object3D, type Scene } from 'three';
import { EditorViewport } from '../../viewport/EditorViewport';
import { applyVisibleLayerIds, getVisibleLayerIds } from '../../viewport/snapViews';
import type { PrintCamera } from './printViewCamera';
import type { PrintSource } from './printSources';

const EDGE_ON = 0.01;
const FLAT_ANNOTATION_FLAGS = ['isDimension', 'isProtractor', 'isPicture', 'isTextBoard'] as const;

/** What the preparation needs of the editor's viewport (the real one unless a test hands another). */
export interface PrintSceneHost {
  scene: Scene;
  meshes(): Iterable<Object3D>;
  applyAllObjectVisibilities(): void;
  applySceneStateForRender(camera: PrintCamera): void;
  /** The camera of the editor's own view, whose annotation state comes back afterwards. */
  activeCamera(): PrintCamera;
}

export function viewportSceneHost(): PrintSceneHost {
  const viewport = EditorViewport.getInstance();
  return {
    scene: viewport.getScene(),
    *meshes() {
      for (const [, mesh] of viewport.registryEntries()) yield mesh;
    },
    applyAllObjectVisibilities: () => viewport.applyAllObjectVisibilities(),
    applySceneStateForRender: (camera) => viewport.applySceneStateForRender(camera),
    activeCamera: () => viewport.getActiveCamera(),
  };
}

function hide(objects: readonly Object3D[]): () => void {
  const hidden = objects.filter((o) => o.visible);
  for (const object of hidden) object.visible = false;
  return () => {
    for (const object of hidden) object.visible = true;
  };
}

/** Flat annotations whose face is seen exactly edge-on: drawn, they would be a stray line. */
export function edgeOnAnnotations(meshes: Iterable<Object3D>, camera: PrintCamera): Object3D[] {
  const view = camera.getWorldDirection(new Vector3());
  const normal = new Vector3();
  const found: Object3D[] = [];
  for (const mesh of meshes) {
    if (!mesh.visible || !FLAT_ANNOTATION_FLAGS.some((flag) => mesh.userData[flag])) continue;
    mesh.updateWorldMatrix(true, false);
    normal.set(0, 1, 0).transformDirection(mesh.matrixWorld);
    if (Math.abs(normal.dot(view)) <= EDGE_ON) found.push(mesh);
  }
  return found;
}

/**
 * Prepares the scene for a print render from `camera` and answers the undo, which puts every step
 * back in reverse order. Call the undo whatever the render did, a failure included.
 */
export function preparePrintScene(source: PrintSource, camera: PrintCamera, host: PrintSceneHost = viewportSceneHost()): () => void {
  const undo: (() => void)[] = [];
  const restore = () => {
    while (undo.length) undo.pop()!();
  };
  try {
    const { scene } = host;
    const background = scene.background;
    scene.background = new Color(0xffffff);
    undo.push(() => {
      scene.background = background;
    });

    undo.push(
      hide(
        scene.children.filter(
          (child) => child.userData.isFloorDecoration === true || child instanceof GridHelper || child instanceof LineSegments,
        ),
      ),
    );

    if (source.kind === 'current' || source.kind === 'snap') {
      const ids = source.kind === 'current' ? source.visibleLayerIds : source.snap.visibleLayerIds;
      if (ids) {
        const before = getVisibleLayerIds();
        applyVisibleLayerIds(ids);
        host.applyAllObjectVisibilities();
        undo.push(() => {
          applyVisibleLayerIds(before);
          host.applyAllObjectVisibilities();
        });
      }
    }

    host.applySceneStateForRender(camera);
    undo.push(() => host.applySceneStateForRender(host.activeCamera()));

    camera.updateMatrixWorld();
    undo.push(hide(edgeOnAnnotations(host.meshes(), camera)));
  } catch (error) {
    restore();
    throw error;
  }
  return restore;
}
