// @vitest-environment happy-dom
import type * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber, createSteelProfile } from '../document/records';
import { useEditorStore, type DrawMode } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from './EditorViewport';

const viewport = () => EditorViewport.getInstance();
const objects = () => useObjectStore.getState();

beforeEach(() => resetEditorState());
afterEach(() => resetEditorState());

function edgeLines(mesh: THREE.Object3D): THREE.Object3D[] {
  return mesh.children.filter((c) => c.userData.isEdgeLine);
}

function faceMaterials(mesh: THREE.Object3D): THREE.Material[] {
  const m = (mesh as THREE.Mesh).material;
  return Array.isArray(m) ? m : [m];
}

describe('mesh registry', () => {
  it('shows a mesh added before its object is in the store, and links the instance when given', () => {
    const model = modelFromPlain(createLumber())!;
    const mesh = model.createMesh();
    viewport().addMesh(model.id, mesh, model);
    expect(viewport().getMesh(model.id)).toBe(mesh);
    expect(mesh.parent).toBe(viewport().scene);
    expect(model.getMesh()).toBe(mesh);
  });

  it('a second mesh for the same id replaces the first and frees it', () => {
    const model = modelFromPlain(createLumber())!;
    const first = model.createMesh();
    let freed = 0;
    first.geometry.addEventListener('dispose', () => (freed += 1));
    viewport().addMesh(model.id, first, model);
    viewport().addMesh(model.id, model.createMesh(), model);
    expect(viewport().meshCount).toBe(1);
    expect(first.parent).toBeNull();
    expect(freed).toBe(1);
  });

  it('removing a mesh frees the geometries and materials of its whole tree and unlinks the instance', () => {
    const id = objects().addObject('lumber')!;
    const mesh = viewport().getMesh(id)!;
    const disposed = new Set<unknown>();
    mesh.traverse((node) => {
      const n = node as THREE.Mesh;
      n.geometry?.addEventListener('dispose', () => disposed.add(n.geometry));
      for (const m of n.material ? faceMaterials(n) : [])
        m.addEventListener('dispose', () => disposed.add(m));
    });
    const owned = new Set<unknown>();
    mesh.traverse((node) => {
      const n = node as THREE.Mesh;
      if (n.geometry) owned.add(n.geometry);
      if (n.material) faceMaterials(n).forEach((m) => owned.add(m));
    });
    const model = objects().objects[0];
    viewport().removeMesh(id);
    expect(disposed).toEqual(owned);
    expect(model.getMesh()).toBeNull();
    expect(viewport().getMesh(id)).toBeUndefined();
  });

  it('rebuilding an unknown id does nothing; rebuilding a known one gives a new linked mesh', () => {
    viewport().rebuildMesh('nobody');
    expect(viewport().meshCount).toBe(0);
    const id = objects().addObject('board')!;
    const before = viewport().getMesh(id);
    viewport().rebuildMesh(id);
    expect(viewport().getMesh(id)).not.toBe(before);
    expect(objects().objects[0].getMesh()).toBe(viewport().getMesh(id));
  });

  it('hiding a folder hides the meshes of every object below it', () => {
    const outer = useLayerStore.getState().addLayer('Outer', null).id;
    useLayerStore.getState().addLayer('Inner', outer);
    const id = objects().addObject('lumber')!;
    useLayerStore.getState().toggleLayerVisible(outer);
    viewport().applyAllObjectVisibilities();
    expect(viewport().getMesh(id)!.visible).toBe(false);
    useLayerStore.getState().toggleLayerVisible(outer);
    viewport().applyObjectVisibility(id);
    expect(viewport().getMesh(id)!.visible).toBe(true);
  });

  it("tints an object with its own folder's colour while that folder's colour mode is on", () => {
    const folder = useLayerStore.getState().addLayer('Red', null);
    const id = objects().addObject('lumber')!;
    useLayerStore.getState().updateLayer(folder.id, { colorMode: true, color: { r: 1, g: 0, b: 0 } });
    viewport().applyAllObjectVisibilities();
    expect(
      objects()
        .objects.find((o) => o.id === id)
        ?.getFolderTint(),
    ).toEqual({ r: 1, g: 0, b: 0 });
    useLayerStore.getState().updateLayer(folder.id, { colorMode: false });
    viewport().applyAllObjectVisibilities();
    expect(
      objects()
        .objects.find((o) => o.id === id)
        ?.getFolderTint(),
    ).toBeNull();
  });
});

describe('name labels', () => {
  const labelOf = (id: string) =>
    viewport()
      .getMesh(id)
      ?.children.find((c) => (c as { isCSS2DObject?: boolean }).isCSS2DObject) as
      { element: HTMLElement; visible: boolean } | undefined;

  it('a part gets its label when its mesh is added, follows a replaced instance and loses it with the mesh', () => {
    useEditorStore.getState().setPartsLabelDisplayMode('nameAndId');
    const id = objects().addObject('lumber')!;
    objects().updateObject(id, { partName: '  Leg ' });
    expect(labelOf(id)?.element.textContent).toBe('Leg (1)');
    useEditorStore.getState().setPartsLabelDisplayMode('none');
    expect(labelOf(id)?.visible).toBe(false);
    const label = labelOf(id)!;
    objects().removeObject(id);
    expect(label.element.isConnected).toBe(false);
  });
});

describe('draw modes', () => {
  it.each<[DrawMode, boolean, boolean, boolean]>([
    ['faceAndEdge', true, true, false],
    ['faceAndEdgeAll', true, true, true],
    ['faceOnly', true, false, false],
    ['edgeOnly', false, true, false],
  ])('%s: faces %s, edges %s, x-ray %s', (mode, faces, edges, xray) => {
    const id = objects().addObject('board')!;
    viewport().setDrawMode(mode);
    const mesh = viewport().getMesh(id)!;
    expect(faceMaterials(mesh).every((m) => m.visible === faces)).toBe(true);
    const lines = edgeLines(mesh);
    expect(lines.length).toBeGreaterThan(0);
    for (const line of lines) {
      expect(line.visible).toBe(edges);
      expect(line.renderOrder).toBe(xray ? 10 : 0);
      expect(faceMaterials(line).every((m) => m.depthTest === !xray)).toBe(true);
    }
  });

  it.each<[DrawMode, boolean]>([
    ['faceAndEdge', false],
    ['faceOnly', false],
    ['edgeOnly', true],
  ])('%s: a steel profile draws its own crease edges only while its faces are hidden (%s)', (mode, shown) => {
    // A new mesh takes the store's current mode.
    useEditorStore.getState().setDrawMode(mode);
    const profile = modelFromPlain(createSteelProfile())!;
    viewport().addMesh(profile.id, profile.createMesh(), profile);
    const id = profile.id;
    const faceless: THREE.Object3D[] = [];
    viewport()
      .getMesh(id)!
      .traverse((node) => {
        if (node.userData.isFacelessEdge) faceless.push(node);
      });
    expect(faceless.length).toBeGreaterThan(0);
    expect(faceless.every((line) => line.visible === shown)).toBe(true);
  });

  it('a reference part shows only its edges whatever the mode, and a new mesh takes the current mode', () => {
    useEditorStore.getState().setDrawMode('edgeOnly');
    const id = objects().addObject('lumber')!;
    expect(faceMaterials(viewport().getMesh(id)!).every((m) => !m.visible)).toBe(true);
    useEditorStore.getState().setDrawMode('faceAndEdge');
    const dummy = modelFromPlain(createBoard({ dummy: true }))!;
    viewport().addMesh(dummy.id, dummy.createMesh(), dummy);
    const mesh = viewport().getMesh(dummy.id)!;
    expect(faceMaterials(mesh).every((m) => !m.visible)).toBe(true);
    expect(edgeLines(mesh).every((l) => l.visible)).toBe(true);
  });
});
