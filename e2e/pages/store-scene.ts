// Test page: objects made, hidden, undone and redone through the stores, drawn from the viewport
// engine's scene with a plain renderer and camera (the engine's own renderer comes with the frame).
import * as THREE from 'three';
import { useEditorStore } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { redoStep, undoStep } from '../../web/state/snapshot';
import { EditorViewport } from '../../web/viewport/EditorViewport';

const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setSize(640, 400);
document.body.appendChild(renderer.domElement);
const camera = new THREE.PerspectiveCamera(35, 640 / 400, 0.01, 100);
camera.position.set(2.2, 1.6, 2.6);
camera.lookAt(0.6, 0.2, 0);
const scene = EditorViewport.getInstance().scene;
const sun = new THREE.DirectionalLight(0xffffff, 1);
sun.position.set(5, 8, 5);
scene.add(new THREE.AmbientLight(0xffffff, 0.7), sun);

const draw = (): void => renderer.render(scene, camera);

const lab = {
  build(): { meshes: number; visible: number } {
    const objects = useObjectStore.getState();
    const layers = useLayerStore.getState();
    for (let i = 0; i < 4; i++) objects.addObject('lumber');
    const shelf = layers.addLayer('Shelf', null).id;
    objects.addObject('board');
    objects.addObject('cylinder');
    layers.setActiveLayer(0);
    objects.addObject('roundBoard');
    useLayerStore.getState().toggleLayerVisible(shelf);
    EditorViewport.getInstance().applyAllObjectVisibilities();
    draw();
    return lab.count();
  },
  count(): { meshes: number; visible: number } {
    const viewport = EditorViewport.getInstance();
    const ids = useObjectStore.getState().objects.map((o) => o.id);
    return { meshes: viewport.meshCount, visible: ids.filter((id) => viewport.getMesh(id)?.visible).length };
  },
  deleteTwo(): { meshes: number; visible: number } {
    const ids = useObjectStore.getState().objects.map((o) => o.id);
    useEditorStore.getState().selectObjects([ids[0], ids[1]]);
    useObjectStore.getState().removeSelectedObjects();
    draw();
    return lab.count();
  },
  undoAll(): { meshes: number; visible: number } {
    while (undoStep()) {
      // back to the empty start
    }
    draw();
    return lab.count();
  },
  redoAll(): { meshes: number; visible: number } {
    while (redoStep()) {
      // forward to the last step
    }
    EditorViewport.getInstance().applyAllObjectVisibilities();
    draw();
    return lab.count();
  },
  edgesOnly(): void {
    useEditorStore.getState().setDrawMode('edgeOnly');
    EditorViewport.getInstance().setDrawMode('edgeOnly');
    draw();
  },
};

(window as unknown as { storeScene: typeof lab }).storeScene = lab;
document.title = 'store scene ready';
