// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createDimension, createLumber } from '../document/records';
import { quietTextLibrary } from '../geometry/annotations/testing';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { updateDimensionMeshes, worldPerPixel, type UpkeepContext } from './annotationUpkeep';
import { EditorViewport } from './EditorViewport';
import { OutlineRenderer, type OutlineTarget } from './OutlineRenderer';

beforeEach(() => {
  quietTextLibrary();
  resetEditorState();
});
afterEach(() => resetEditorState());

function camera(at: THREE.Vector3Like, fov = 20): THREE.PerspectiveCamera {
  const c = new THREE.PerspectiveCamera(fov, 1, 0.01, 100);
  c.position.copy(at);
  c.lookAt(0, 0, 0);
  c.updateMatrixWorld();
  return c;
}

function context(cam: THREE.PerspectiveCamera, height = 500): UpkeepContext {
  return { camera: cam, width: height, height, hideHandles: false, hideSelectionRect: false };
}

function registryOf(viewport: EditorViewport) {
  return (viewport as unknown as { _registry: Parameters<typeof updateDimensionMeshes>[0] })._registry;
}

function arrowHeads(mesh: THREE.Object3D, variant: string): THREE.Object3D[] {
  const found: THREE.Object3D[] = [];
  mesh.traverse((n) => {
    if (n.userData.arrowVariant === variant) found.push(n);
  });
  return found;
}

describe('annotation upkeep', () => {
  it('sizes one pixel by the camera distance and the orthographic zoom', () => {
    const persp = camera({ x: 0, y: 0, z: 10 }, 90);
    expect(worldPerPixel(persp, new THREE.Vector3(0, 0, 0), 200)).toBeCloseTo((2 * 10 * 1) / 200);
    const ortho = new THREE.OrthographicCamera(-5, 5, 5, -5, 0.01, 100);
    ortho.zoom = 2;
    expect(worldPerPixel(ortho, new THREE.Vector3(), 100)).toBeCloseTo(10 / 2 / 100);
  });

  it('switches a dimension from outside to inside arrow heads when it grows past 48 pixels, and hides it edge-on unless selected', () => {
    const viewport = EditorViewport.getInstance();
    useObjectStore
      .getState()
      .restoreSnapshot([createDimension({ x: 0, y: 0, z: -0.05 }, { x: 0, y: 0, z: 0.05 })], []);
    const [dimension] = useObjectStore.getState().objects;
    const mesh = viewport.getMesh(dimension.id)!;
    const registry = registryOf(viewport);
    // Far away the 10 cm dimension is a few pixels long: outside heads.
    updateDimensionMeshes(registry, context(camera({ x: 0, y: 20, z: 0.01 })));
    expect(arrowHeads(mesh, 'outside').every((h) => h.visible)).toBe(true);
    expect(arrowHeads(mesh, 'inside').some((h) => h.visible)).toBe(false);
    // Close up it is long on screen: inside heads.
    updateDimensionMeshes(registry, context(camera({ x: 0, y: 0.5, z: 0.01 })));
    expect(arrowHeads(mesh, 'inside').every((h) => h.visible)).toBe(true);
    expect(arrowHeads(mesh, 'outside').some((h) => h.visible)).toBe(false);
    // Seen exactly from the side the flat dimension disappears, unless it is selected.
    const side = camera({ x: 3, y: 0, z: 0 });
    updateDimensionMeshes(registry, context(side));
    expect(mesh.visible).toBe(false);
    useEditorStore.getState().selectObject(dimension.id);
    updateDimensionMeshes(registry, context(side));
    expect(mesh.visible).toBe(true);
  });

  it('keeps a dimension in a hidden folder hidden', () => {
    const viewport = EditorViewport.getInstance();
    const folderId = useLayerStore.getState().layers[0].id;
    useObjectStore
      .getState()
      .restoreSnapshot(
        [createDimension({ x: 0, y: 0, z: -0.5 }, { x: 0, y: 0, z: 0.5 }, { layerId: folderId })],
        [],
      );
    const [dimension] = useObjectStore.getState().objects;
    useLayerStore.setState({
      layers: useLayerStore.getState().layers.map((l) => ({ ...l, visible: false })),
    });
    updateDimensionMeshes(registryOf(viewport), context(camera({ x: 0, y: 2, z: 0.01 })));
    expect(viewport.getMesh(dimension.id)!.visible).toBe(false);
  });
});

describe('outline pass', () => {
  const target: OutlineTarget = { render: () => undefined, clearStencil: () => undefined, autoClear: true };

  it('outlines parts only, replaces an entry for the same mesh, and follows moves and hiding without a rebuild', () => {
    const outline = new OutlineRenderer(target, { linewidth: 4, color: 0x333333, thresholdAngle: 1 });
    outline.setEnabled(true);
    const part = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshBasicMaterial());
    outline.add(part, 'lumber');
    outline.add(part, 'lumber');
    expect(outline.size).toBe(1);
    outline.add(new THREE.Mesh(new THREE.BoxGeometry()), 'screw');
    outline.add(new THREE.Mesh(new THREE.BoxGeometry()), 'dimension');
    const skipped = new THREE.Mesh(new THREE.BoxGeometry());
    skipped.userData.skipOutline = true;
    outline.add(skipped, 'board');
    expect(outline.size).toBe(1);

    const scene = new THREE.Scene();
    scene.add(part);
    part.position.set(1, 2, 3);
    part.updateMatrixWorld();
    outline.syncTransforms([part]);
    const entry = (
      outline as unknown as { _entries: Map<string, { line: THREE.Object3D; mask: THREE.Object3D }> }
    )._entries.get(part.uuid)!;
    expect(entry.line.position.toArray()).toEqual([1, 2, 3]);
    expect(entry.mask.position.toArray()).toEqual([1, 2, 3]);
    part.visible = false;
    outline.syncTransforms([part]);
    expect(entry.line.visible).toBe(false);

    part.userData.skipOutline = true;
    outline.refresh(part, 'lumber');
    expect(outline.size).toBe(0);
  });

  it('draws the mask and the lines over the frame without clearing it', () => {
    const calls: string[] = [];
    const recording: OutlineTarget = {
      autoClear: true,
      clearStencil: () => calls.push('clearStencil'),
      render: (scene) => calls.push(`render ${(scene as THREE.Scene).children.length}`),
    };
    const outline = new OutlineRenderer(recording);
    outline.add(new THREE.Mesh(new THREE.BoxGeometry()), 'board');
    outline.renderOutline(new THREE.PerspectiveCamera());
    expect(calls).toEqual([]);
    outline.setEnabled(true);
    outline.renderOutline(new THREE.PerspectiveCamera());
    expect(calls).toEqual(['clearStencil', 'render 1', 'render 1']);
    expect(recording.autoClear).toBe(true);
  });

  it('drops a part outline with the part: the registry feeds the pass', () => {
    const viewport = EditorViewport.getInstance();
    const outline = new OutlineRenderer(target);
    viewport.setOutlineHost(outline);
    useObjectStore.getState().restoreSnapshot([createLumber(), createLumber()], []);
    expect(outline.size).toBe(2);
    useObjectStore.getState().removeObject(useObjectStore.getState().objects[0].id);
    expect(outline.size).toBe(1);
  });
});
