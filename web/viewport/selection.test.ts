// @vitest-environment happy-dom
// Groups, Shift unions and area picks against real parts and meshes seen by a real camera.
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { useLayerStore } from '../state/layerStore';
import { meshIntersectsScreenRect, type PixelPoint } from '../tools/screenRect';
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
  createLumber({
    id,
    size: { x: 0.2, y: 0.1, z: 0.2 },
    position: { x, y: 0.05, z },
    ...extra,
  } as never) as ModelPlain;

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
    {
      name: 'without Shift an area replaces it',
      from: px(-0.15, -0.15),
      to: px(0.15, 0.15),
      shift: false,
      base: ['e'],
      out: ['b'],
    },
    {
      name: 'a touching edge is enough',
      from: px(0.69, 0.69),
      to: px(0.9, 0.9),
      shift: false,
      base: [],
      out: ['d', 'a'],
    },
    {
      name: 'over nothing: nothing',
      from: px(0.25, -0.9),
      to: px(0.9, -0.75),
      shift: false,
      base: ['b'],
      out: [],
    },
    {
      name: 'over nothing with Shift: the earlier selection',
      from: px(0.25, -0.9),
      to: px(0.9, -0.75),
      shift: true,
      base: ['b'],
      out: ['b'],
    },
    {
      name: 'inside one face, touching no edge of it',
      from: px(-0.02, -0.03),
      to: px(0.03, 0.02),
      shift: false,
      base: [],
      out: ['b'],
    },
    {
      name: 'over the locked part alone',
      from: px(-0.33, -0.03),
      to: px(-0.27, 0.03),
      shift: false,
      base: [],
      out: [],
    },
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

/**
 * The area's ids by their plain definition, asked afresh of every mesh: shown and selectable, and
 * either touched by the rectangle (a corner inside, an edge across its border) or hit by the ray
 * through its centre; group members added, with Shift after the earlier selection.
 */
function plainAreaIds(
  camera: THREE.Camera,
  a: PixelPoint,
  b: PixelPoint,
  width: number,
  height: number,
  shift: boolean,
  base: readonly string[],
): string[] {
  const ray = new THREE.Raycaster();
  ray.setFromCamera(new THREE.Vector2((a.x + b.x) / width - 1, 1 - (a.y + b.y) / height), camera);
  const taken: string[] = [];
  for (const [id, mesh] of EditorViewport.getInstance().registryEntries()) {
    if (!isMeshSelectableByArea(id, mesh)) continue;
    const m = mesh as THREE.Mesh;
    if (!m.geometry?.getAttribute('position')) continue;
    if (meshIntersectsScreenRect(m, a, b, camera, width, height) || ray.intersectObject(m, false).length > 0)
      taken.push(id);
  }
  const expanded = expandWithGroupMembers(taken);
  return shift ? unionSelectionIds(base, expanded) : expanded;
}

describe('area picks kept from move to move', () => {
  const seeded = (seed: number) => {
    let s = seed;
    return () => ((s = (s * 16807) % 2147483647) - 1) / 2147483646;
  };

  /** Parts strewn and turned at random before a low camera (some reach past its near plane). */
  function design(random: () => number, count: number): void {
    const plains: ModelPlain[] = [];
    for (let i = 0; i < count; i++) {
      const turn = new THREE.Quaternion().setFromEuler(
        new THREE.Euler(random() * 0.6, random() * Math.PI * 2, random() * 0.6),
      );
      plains.push(
        createLumber({
          id: `p${i}`,
          size: { x: 0.05 + random() * 0.6, y: 0.02 + random() * 0.1, z: 0.05 + random() * 0.3 },
          position: { x: random() * 3 - 1.5, y: random() * 0.4, z: random() * 3 - 1.5 },
          quaternion: { x: turn.x, y: turn.y, z: turn.z, w: turn.w },
          groupId: random() < 0.3 ? 1 + Math.floor(random() * 4) : 0,
          locked: random() < 0.05,
          visible: random() > 0.05,
        } as never) as ModelPlain,
      );
    }
    useObjectStore.getState().restoreSnapshot(plains, []);
    EditorViewport.getInstance().scene.updateMatrixWorld(true);
  }

  const camera = new THREE.PerspectiveCamera(60, 4 / 3, 0.3, 30);
  const look = (x: number, y: number, z: number) => {
    camera.position.set(x, y, z);
    camera.lookAt(0, 0, 0);
    camera.updateMatrixWorld(true);
  };

  /** The changes an area drag may meet between two moves, none of them a new view or design. */
  const changes: ((random: () => number, ids: string[]) => void)[] = [
    // A mesh moved by the engine alone (a slide playing), the store left as it was.
    (random, ids) => {
      const mesh = EditorViewport.getInstance().getMesh(ids[Math.floor(random() * ids.length)]);
      mesh?.position.set(random() * 3 - 1.5, 0.1, random() * 3 - 1.5);
      mesh?.updateMatrixWorld(true);
    },
    (random, ids) => {
      const mesh = EditorViewport.getInstance().getMesh(ids[Math.floor(random() * ids.length)]);
      if (mesh) mesh.visible = !mesh.visible;
    },
    (random, ids) => {
      const id = ids[Math.floor(random() * ids.length)];
      const object = useObjectStore.getState().objects.find((o) => o.id === id);
      if (object) useObjectStore.getState().updateObject(id, { locked: !object.locked });
    },
    (random, ids) =>
      useObjectStore.getState().updateObject(ids[Math.floor(random() * ids.length)], { groupId: 1 }),
    // A folder hidden or shown with the parts it holds.
    (random, ids) => {
      const layers = useLayerStore.getState();
      const folder = layers.layers.find((l) => l.name === 'side') ?? layers.addLayer('side');
      useObjectStore.getState().updateObject(ids[Math.floor(random() * ids.length)], { layerId: folder.id });
      useLayerStore.getState().toggleLayerVisible(folder.id);
    },
    // A mesh given a new geometry in place (a resize drag does that), one built again, one removed.
    (random, ids) => {
      const mesh = EditorViewport.getInstance().getMesh(ids[Math.floor(random() * ids.length)]) as THREE.Mesh;
      mesh.geometry = new THREE.BoxGeometry(0.1 + random(), 0.05, 0.1 + random() * 0.5);
    },
    (random, ids) => {
      EditorViewport.getInstance().rebuildMesh(ids[Math.floor(random() * ids.length)]);
      EditorViewport.getInstance().scene.updateMatrixWorld(true);
    },
    (random, ids) => {
      const [id] = ids.splice(Math.floor(random() * ids.length), 1);
      useObjectStore.getState().removeObjectsByIdsNoHistory([id]);
    },
  ];

  it.each([1, 2, 3])(
    'agree with the plain form over seeded design %i, its moves, changes and views',
    (seed) => {
      const random = seeded(seed * 7919);
      design(random, 60);
      const ids = useObjectStore.getState().objects.map((o) => o.id);
      const vp = EditorViewport.getInstance();
      const host = {
        registryEntries: () => vp.registryEntries(),
        get registryRevision() {
          return vp.registryRevision;
        },
        getActiveCamera: () => camera,
      };
      let width = 400;
      let height = 300;
      look(0.3, 1.1, 2.2);
      let compared = 0;
      let taking = 0;
      const check = (press: PixelPoint, end: PixelPoint, shift: boolean, base: string[], at: string) => {
        const want = plainAreaIds(camera, press, end, width, height, shift, base);
        expect(areaSelectionIds(host, press, end, width, height, shift, base), at).toEqual(want);
        compared += 1;
        if (want.length > base.length) taking += 1;
      };
      for (let step = 0; step < 160; step++) {
        // A press, then moves a pixel or two apart (the kept answers); a quarter of the areas are a
        // few pixels across, where a face may hold the whole rectangle.
        const press = { x: Math.floor(random() * width), y: Math.floor(random() * height) };
        const shift = random() < 0.3;
        const base = shift ? ids.slice(0, 3) : [];
        const small = random() < 0.25;
        let end = small
          ? { x: press.x + Math.floor(random() * 4), y: press.y + Math.floor(random() * 4) }
          : { x: Math.floor(random() * width), y: Math.floor(random() * height) };
        for (let move = 0; move < 4; move++) {
          check(press, end, shift, base, `step ${step}, move ${move}`);
          end = { x: end.x + Math.floor(random() * 5) - 2, y: end.y + Math.floor(random() * 5) - 2 };
        }
        // Now and then a change, the view moved or the canvas resized, then the same area again.
        if (random() < 0.5) changes[Math.floor(random() * changes.length)](random, ids);
        if (random() < 0.1) look(random() * 4 - 2, 0.4 + random() * 1.5, 1 + random() * 2);
        if (random() < 0.05)
          [width, height] = [300 + Math.floor(random() * 300), 200 + Math.floor(random() * 200)];
        check(press, end, shift, base, `step ${step}, after a change`);
      }
      // The walk took parts often, and left some areas empty.
      expect(taking).toBeGreaterThan(compared / 3);
      expect(taking).toBeLessThan(compared);
    },
  );
});
