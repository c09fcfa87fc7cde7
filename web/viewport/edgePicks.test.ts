// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createTube, createWaveBoard } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from './EditorViewport';
import { EdgePicks } from './edgePicks';

const TUBE = createTube({
  id: 'pipe',
  size: { x: 0.06, y: 0.06, z: 0.8 },
  position: { x: 0, y: 0.5, z: 0 },
});
const WALL = createBoard({
  id: 'wall',
  size: { x: 0.3, y: 0.3, z: 0.02 },
  position: { x: 0, y: 0.5, z: 0.7 },
});

function setup(plains: ModelPlain[]): { picks: EdgePicks; ray: THREE.Raycaster; vp: EditorViewport } {
  useObjectStore.getState().restoreSnapshot(plains, []);
  const vp = EditorViewport.getInstance();
  // What a frame would do before the pointer's next ray.
  vp.scene.updateMatrixWorld();
  const ray = new THREE.Raycaster();
  return { picks: new EdgePicks(vp, ray), ray, vp };
}

const modelOf = (id: string) => useObjectStore.getState().objects.find((o) => o.id === id)!;

beforeEach(() => resetEditorState());
afterEach(() => resetEditorState());

describe('slant ends under the pointer on real meshes', () => {
  it.each([
    { name: 'in the open', wall: false, hidden: null, expected: 0 },
    { name: 'behind a board', wall: true, hidden: null, expected: null },
    { name: 'behind a hidden board', wall: false, hidden: { ...WALL, visible: false }, expected: 0 },
  ])('the pipe end $name resolves to $expected', ({ wall, hidden, expected }) => {
    const plains: ModelPlain[] = [TUBE];
    if (wall) plains.push(WALL);
    if (hidden) plains.push(hidden as ModelPlain);
    const { picks, ray, vp } = setup(plains);
    ray.set(new THREE.Vector3(0.01, 0.5, 3), new THREE.Vector3(0, 0, -1));
    expect(picks._resolveSlantEndOnMesh(vp.getMesh('pipe')!, modelOf('pipe') as never)).toBe(expected);
  });

  it('a turned pipe is read in its own frame', () => {
    const turned = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), Math.PI / 2);
    const { picks, ray, vp } = setup([
      { ...TUBE, quaternion: { x: turned.x, y: turned.y, z: turned.z, w: turned.w } },
    ]);
    // Turned a quarter about y, the +z end faces +x.
    ray.set(new THREE.Vector3(3, 0.5, 0.01), new THREE.Vector3(-1, 0, 0));
    expect(picks._resolveSlantEndOnMesh(vp.getMesh('pipe')!, modelOf('pipe') as never)).toBe(0);
    ray.set(new THREE.Vector3(-3, 0.5, 0.01), new THREE.Vector3(1, 0, 0));
    expect(picks._resolveSlantEndOnMesh(vp.getMesh('pipe')!, modelOf('pipe') as never)).toBe(1);
  });
});

describe('the slant hover overlay', () => {
  it('is built once per end and follows the part; another end replaces it and its geometry is freed', () => {
    const sheet = createWaveBoard({
      id: 'sheet',
      size: { x: 0.6, y: 0.02, z: 1.2 },
      position: { x: 1, y: 0.3, z: 0 },
    });
    const { picks, vp } = setup([sheet]);
    const mesh = vp.getMesh('sheet')!;
    const model = modelOf('sheet') as never;
    picks._showSlantHoverOverlay('sheet', 0, mesh, model);
    const first = picks._slantHoverOverlay!.mesh;
    expect(first.parent).toBe(vp.scene);
    expect(first.position.toArray()).toEqual([1, 0.3, 0]);
    const material = first.material as THREE.MeshBasicMaterial;
    expect([
      material.color.getHex(),
      material.opacity,
      material.depthTest,
      material.side,
      first.renderOrder,
    ]).toEqual([0xffff00, 0.3, false, THREE.DoubleSide, 997]);

    mesh.position.set(1.5, 0.3, 0.2);
    picks._showSlantHoverOverlay('sheet', 0, mesh, model);
    expect(picks._slantHoverOverlay!.mesh).toBe(first);
    expect(first.position.toArray()).toEqual([1.5, 0.3, 0.2]);

    let freed = false;
    first.geometry.addEventListener('dispose', () => (freed = true));
    picks._showSlantHoverOverlay('sheet', 2, mesh, model);
    expect(picks._slantHoverOverlay!.key).toBe('sheet:2');
    expect(first.parent).toBeNull();
    expect(freed).toBe(true);
    picks._clearSlantHoverOverlay();
    expect(vp.scene.getObjectByName('SlantHoverOverlay')).toBeUndefined();
  });
});
