// @vitest-environment happy-dom
// Groups, Shift unions and area picks against real parts and meshes seen by a real camera.
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { areaSelectionIds, isMeshSelectableByArea } from './areaSelection';
import { EditorViewport } from './EditorViewport';
import { expandWithGroupMembers, getGroupMemberIds, unionSelectionIds } from './selection';

/** 200 x 200 pixels over 2 m of floor seen from above: pixel (100 + 100 x, 100 + 100 z). */
const VIEW = 200;
const px = (x: number, z: number) => ({ x: 100 + 100 * x, y: 100 + 100 * z });

function topCamera(): THREE.OrthographicCamera {
  const camera = new THREE.OrthographicCamera(-1, 1, 1, -1, 0.01, 20);
  camera.position.set(0, 5, 0);
  camera.up.set(0, 0, -1);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld(true);
  return camera;
}

const part = (id: string, x: number, z: number, extra: Partial<ModelPlain> = {}) =>
  createLumber({ id, size: { x: 0.2, y: 0.1, z: 0.2 }, position: { x, y: 0.05, z }, ...extra } as never) as ModelPlain;

/**
 * a and d form group 1 (d far from a), e and f group 2; b and c stand alone; "locked" is locked
 * and "hidden" hidden, both where an area over the middle row would take them.
 */
function seed(): void {
  useObjectStore
    .getState()
    .restoreSnapshot(
      [
        part('a', -0.6, 0, { groupId: 1 }),
        part('b', 0, 0),
        part('c', 0.6, 0),
        part('d', 0.6, 0.6, { groupId: 1 }),
        part('e', -0.6, -0.6, { groupId: 2 }),
        part('f', 0, -0.6, { groupId: 2 }),
        part('locked', -0.3, 0, { locked: true }),
        part('hidden', 0.3, 0, { visible: false }),
      ],
      [],
    );
  EditorViewport.getInstance().scene.updateMatrixWorld(true);
}

beforeEach(() => {
  resetEditorState();
  seed();
});
afterEach(() => resetEditorState());

describe('groups', () => {
  it.each([
    { id: 'b', members: ['b'] },
    { id: 'd', members: ['a', 'd'] },
    { id: 'f', members: ['e', 'f'] },
    { id: 'gone', members: ['gone'] },
  ])('the group of $id is $members', ({ id, members }) => {
    expect(getGroupMemberIds(id)).toEqual(members);
  });

  it.each([
    { ids: ['c'], out: ['c'] },
    { ids: ['d'], out: ['d', 'a'] },
    { ids: ['a', 'f'], out: ['a', 'd', 'f', 'e'] },
    { ids: ['f', 'a', 'e', 'd'], out: ['f', 'e', 'a', 'd'] },
    { ids: ['gone', 'd', 'gone'], out: ['gone', 'd', 'a'] },
  ])('$ids expanded is $out', ({ ids, out }) => {
    expect(expandWithGroupMembers(ids)).toEqual(out);
  });

  it.each([
    { base: ['a', 'b'], added: ['b', 'c'], out: ['a', 'b', 'c'] },
    { base: [], added: ['c', 'c'], out: ['c'] },
    { base: ['c'], added: ['a', 'c', 'a'], out: ['c', 'a'] },
    { base: ['c', 'b'], added: [], out: ['c', 'b'] },
  ])('$base with $added is $out', ({ base, added, out }) => {
    expect(unionSelectionIds(base, added)).toEqual(out);
  });
});

describe('area picks', () => {
  const host = () => {
    const camera = topCamera();
    const vp = EditorViewport.getInstance();
    return {
      registryEntries: () => vp.registryEntries(),
      registryRevision: vp.registryRevision,
      getActiveCamera: () => camera,
    };
  };

  it.each([
    {
      name: 'the middle row: a (with d, its group), b and c; locked and hidden parts are left out',
      from: px(-0.8, -0.15),
      to: px(0.8, 0.15),
      shift: false,
      base: [],
      out: ['a', 'd', 'b', 'c'],
    },
    {
      name: 'with Shift the earlier selection comes first',
      from: px(-0.15, -0.15),
      to: px(0.75, 0.15),
      shift: true,
      base: ['e', 'c'],
      out: ['e', 'c', 'b'],
    },
    { name: 'without Shift an area replaces it', from: px(-0.15, -0.15), to: px(0.15, 0.15), shift: false, base: ['e'], out: ['b'] },
    { name: 'a touching edge is enough', from: px(0.69, 0.69), to: px(0.9, 0.9), shift: false, base: [], out: ['d', 'a'] },
    { name: 'over nothing: nothing', from: px(0.25, -0.9), to: px(0.9, -0.75), shift: false, base: ['b'], out: [] },
    { name: 'over nothing with Shift: the earlier selection', from: px(0.25, -0.9), to: px(0.9, -0.75), shift: true, base: ['b'], out: ['b'] },
    { name: 'inside one face, touching no edge of it', from: px(-0.02, -0.03), to: px(0.03, 0.02), shift: false, base: [], out: ['b'] },
    { name: 'over the locked part alone', from: px(-0.33, -0.03), to: px(-0.27, 0.03), shift: false, base: [], out: [] },
  ])('$name', ({ from, to, shift, base, out }) => {
    expect(areaSelectionIds(host(), from, to, VIEW, VIEW, shift, base)).toEqual(out);
  });

  it.each([
    { id: 'b', selectable: true },
    { id: 'locked', selectable: false },
    { id: 'hidden', selectable: false },
  ])('$id is selectable by area: $selectable', ({ id, selectable }) => {
    const mesh = EditorViewport.getInstance().getMesh(id)!;
    expect(isMeshSelectableByArea(id, mesh)).toBe(selectable);
  });

  it('a mesh without its object, or one not shown, is never taken', () => {
    const mesh = EditorViewport.getInstance().getMesh('b')!;
    expect(isMeshSelectableByArea('not-there', mesh)).toBe(false);
    mesh.visible = false;
    expect(isMeshSelectableByArea('b', mesh)).toBe(false);
  });
});
