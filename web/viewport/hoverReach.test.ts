// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { mulberry32 } from '../geometry/textures';
import { useEditorStore, type ToolMode } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { hideSelectedObjects } from '../state/visibilityActions';
import { findScreenSnap, SCREEN_SNAP_RADIUS_PX } from '../tools/screenSnap';
import { EditorViewport } from './EditorViewport';
import { HoverReach } from './hoverReach';

const W = 800;
const H = 600;
const viewport = () => EditorViewport.getInstance();
const objects = () => useObjectStore.getState();

beforeEach(() => resetEditorState());
afterEach(() => resetEditorState());

/** Lumbers and boards strewn over a 4 m square, some turned, some touching. */
function strewn(count: number): ModelPlain[] {
  const random = mulberry32(31);
  const out: ModelPlain[] = [];
  for (let i = 0; i < count; i++) {
    const position = { x: random() * 4 - 2, y: random() * 0.6, z: random() * 4 - 2 };
    const turn = new THREE.Quaternion().setFromEuler(new THREE.Euler(0, random() * Math.PI, 0));
    const quaternion = { x: turn.x, y: turn.y, z: turn.z, w: turn.w };
    out.push(
      random() < 0.6
        ? createLumber({ id: `p${i}`, position, quaternion, size: { x: 0.09, y: 0.04, z: 0.4 + random() } })
        : createBoard({
            id: `p${i}`,
            position,
            quaternion,
            size: { x: 0.4, y: 0.012, z: 0.3 + random() * 0.5 },
          }),
    );
  }
  return out;
}

function perspective(): THREE.PerspectiveCamera {
  const camera = new THREE.PerspectiveCamera(45, W / H, 0.01, 100);
  camera.position.set(3, 2.5, 3);
  camera.lookAt(0, 0.2, 0);
  camera.updateMatrixWorld();
  return camera;
}

function orthographic(): THREE.OrthographicCamera {
  const camera = new THREE.OrthographicCamera(-2.4, 2.4, 1.8, -1.8, 0.01, 100);
  camera.position.set(3, 2.5, 3);
  camera.lookAt(0, 0.2, 0);
  camera.updateMatrixWorld();
  return camera;
}

/** Pointer positions over the middle of the view, the same on every run. */
function pointers(count: number): THREE.Vector2[] {
  const random = mulberry32(7);
  return Array.from({ length: count }, () => new THREE.Vector2(random() * 1.6 - 0.8, random() * 1.6 - 0.8));
}

const registryMeshes = () => [...viewport().registryEntries()].map(([, mesh]) => mesh);

/** The hover query over every registered mesh against the same query over the narrowed list. */
function bothWays(reach: HoverReach, p: THREE.Vector2, camera: THREE.Camera, vertices: boolean) {
  const cam = camera as THREE.PerspectiveCamera;
  const near = [...reach.meshesNear(p, cam, H, vertices ? SCREEN_SNAP_RADIUS_PX : 0)];
  return {
    near,
    all: findScreenSnap(p, cam, W, H, registryMeshes(), { includeVertices: vertices }),
    narrowed: findScreenSnap(p, cam, W, H, near, { includeVertices: vertices }),
  };
}

describe('the meshes handed to the hover query', () => {
  describe.each([
    { camera: 'perspective', make: perspective },
    { camera: 'orthographic', make: orthographic },
  ])('$camera camera', ({ make }) => {
    it.each([{ vertices: false }, { vertices: true }])(
      'find what the query over every mesh finds (vertices: $vertices), from far fewer meshes',
      ({ vertices }) => {
        objects().restoreSnapshot(strewn(60), []);
        const camera = make();
        const reach = new HoverReach({ revision: 0, meshes: registryMeshes });
        let found = 0;
        let handed = 0;
        for (const p of pointers(150)) {
          const { near, all, narrowed } = bothWays(reach, p, camera, vertices);
          expect(narrowed).toEqual(all);
          if (all) found += 1;
          handed += near.length;
        }
        expect(found).toBeGreaterThan(25);
        expect(handed / 150).toBeLessThan(30);
      },
    );
  });

  it('keeps a part whose corner lies just off the ray, within the snap radius', () => {
    // An unturned box's corners lie on its reach sphere: the ray may miss the sphere and still
    // pass within the radius of the corner.
    objects().restoreSnapshot(
      [createLumber({ id: 'a', position: { x: 0, y: 0.2, z: 0 }, size: { x: 0.3, y: 0.2, z: 0.4 } })],
      [],
    );
    const camera = perspective();
    const reach = new HoverReach({ revision: 0, meshes: registryMeshes });
    const box = new THREE.Box3().setFromObject(registryMeshes()[0]);
    const centre = box.getCenter(new THREE.Vector3()).project(camera);
    let vertices = 0;
    for (let i = 0; i < 8; i++) {
      const corner = new THREE.Vector3(
        i & 1 ? box.max.x : box.min.x,
        i & 2 ? box.max.y : box.min.y,
        i & 4 ? box.max.z : box.min.z,
      ).project(camera);
      const out = new THREE.Vector2(corner.x - centre.x, (corner.y - centre.y) * (H / W)).normalize();
      // Six pixels further out than the corner, away from the part.
      const p = new THREE.Vector2(corner.x + (out.x * 12) / W, corner.y + (out.y * 12) / H);
      const { all, narrowed } = bothWays(reach, p, camera, true);
      expect(narrowed).toEqual(all);
      if (all?.kind === 'vertex') vertices += 1;
    }
    expect(vertices).toBeGreaterThan(0);
  });

  it('sees a part moved, rebuilt, resized, hidden or removed between two moves', () => {
    objects().restoreSnapshot(strewn(40), []);
    const vp = viewport();
    vp.restoreCamera({ x: 3, y: 2.5, z: 3 }, { x: 0, y: 0.2, z: 0 });
    const camera = vp.getActiveCamera();
    camera.updateMatrixWorld();
    const p = new THREE.Vector2(0.1, -0.05);
    const hovered = () => {
      vp.showSnapHover(p, W, H);
      expect(vp.hoverTarget).toEqual(
        findScreenSnap(p, camera, W, H, registryMeshes(), { includeVertices: false }),
      );
      return vp.hoverTarget?.objectId ?? null;
    };
    const ray = new THREE.Raycaster();
    ray.setFromCamera(p, camera);
    const spot = ray.ray.at(1.5, new THREE.Vector3());
    const moveMesh = (to: THREE.Vector3Like) => {
      const mesh = vp.getMesh('p3')!;
      mesh.position.copy(to);
      mesh.updateMatrixWorld(true);
    };
    expect(hovered()).not.toBe('p3');
    // A drag moves the mesh first and writes the record at the release.
    moveMesh(spot);
    expect(hovered()).toBe('p3');
    objects().updateObject('p3', { position: { x: spot.x, y: spot.y, z: spot.z } });
    expect(hovered()).toBe('p3');
    const before = vp.getMesh('p3');
    vp.rebuildMesh('p3');
    expect(vp.getMesh('p3')).not.toBe(before);
    expect(hovered()).toBe('p3');
    moveMesh({ x: 20, y: 0, z: 20 });
    expect(hovered()).not.toBe('p3');
    // Made anew, larger, where its record stands.
    objects().updateObject('p3', { size: { x: 0.3, y: 0.3, z: 0.3 } });
    vp.rebuildMesh('p3');
    expect(hovered()).toBe('p3');
    useEditorStore.getState().selectObject('p3');
    hideSelectedObjects();
    // The mounted view applies written records' visibility from its store subscription.
    vp.applyObjectVisibility('p3');
    expect(vp.getMesh('p3')!.visible).toBe(false);
    expect(hovered()).not.toBe('p3');
    objects().updateObject('p3', { visible: true });
    vp.applyObjectVisibility('p3');
    expect(hovered()).toBe('p3');
    objects().removeObject('p3');
    expect(hovered()).not.toBe('p3');
  });

  it('gives the viewport the hover targets of the query over every mesh, tool by tool', () => {
    objects().restoreSnapshot(strewn(50), []);
    const vp = viewport();
    vp.restoreCamera({ x: 3, y: 2.5, z: 3 }, { x: 0, y: 0.2, z: 0 });
    const camera = vp.getActiveCamera();
    camera.updateMatrixWorld();
    for (const tool of ['move', 'addDimension'] as ToolMode[]) {
      useEditorStore.getState().setToolMode(tool);
      for (const p of pointers(60)) {
        vp.showSnapHover(p, W, H);
        const all = findScreenSnap(p, camera, W, H, registryMeshes(), {
          includeVertices: tool === 'addDimension',
        });
        expect(vp.hoverTarget).toEqual(all);
      }
    }
  });
});
