import { describe, expect, it } from 'vitest';
import type { Layer } from '../document/layers';
import { findOverlappingObjects, type OverlapSubject } from './overlapCheck';

const root: Layer = {
  id: 0,
  name: 'root',
  visible: true,
  locked: false,
  color: { r: 1, g: 1, b: 1 },
  colorMode: false,
  parentId: null,
};
const layers: Layer[] = [
  root,
  { ...root, id: 1, name: 'hidden', visible: false, parentId: 0 },
  { ...root, id: 2, name: 'locked', locked: true, parentId: 0 },
  { ...root, id: 3, name: 'under hidden', parentId: 1 },
  { ...root, id: 4, name: 'open', parentId: 0 },
];

function part(id: string, extra: Partial<OverlapSubject> = {}): OverlapSubject {
  return {
    id,
    position: { x: 0.5, y: 0.1, z: -0.2 },
    quaternion: { x: 0, y: 0, z: 0, w: 1 },
    size: { x: 0.089, y: 0.038, z: 1.82 },
    visible: true,
    locked: false,
    groupId: 0,
    layerId: 0,
    ...extra,
  };
}

const found = (objects: OverlapSubject[]) => findOverlappingObjects(objects, layers).map((o) => o.id);

describe('findOverlappingObjects', () => {
  it.each([
    { name: 'two identical parts: the later one', objects: [part('A'), part('B')], expected: ['B'] },
    { name: 'three identical parts: B and C', objects: [part('A'), part('B'), part('C')], expected: ['B', 'C'] },
    {
      name: 'a grouped A and an ungrouped later B: B',
      objects: [part('A', { groupId: 3 }), part('B')],
      expected: ['B'],
    },
    {
      name: 'an ungrouped A and a grouped later B: A',
      objects: [part('A'), part('B', { groupId: 3 })],
      expected: ['A'],
    },
    {
      name: 'an ungrouped A yields once, and the scan for A stops',
      objects: [part('A'), part('B', { groupId: 3 }), part('C')],
      expected: ['A', 'C'],
    },
    {
      name: 'centres within 1e-4 m, sizes within 1e-4 m, quaternions within 1e-5',
      objects: [
        part('A'),
        part('B', {
          position: { x: 0.5 + 0.5e-4, y: 0.1 + 0.5e-4, z: -0.2 },
          size: { x: 0.089 + 0.9e-4, y: 0.038, z: 1.82 - 0.9e-4 },
          quaternion: { x: 0.9e-5, y: 0, z: 0, w: 1 - 0.9e-5 },
        }),
      ],
      expected: ['B'],
    },
    {
      name: 'a centre 1.1e-4 m away',
      objects: [part('A'), part('B', { position: { x: 0.5 + 1.1e-4, y: 0.1, z: -0.2 } })],
      expected: [],
    },
    {
      name: 'a size 1.1e-4 m longer',
      objects: [part('A'), part('B', { size: { x: 0.089, y: 0.038, z: 1.82 + 1.1e-4 } })],
      expected: [],
    },
    {
      name: 'a quaternion and its negation count as different',
      objects: [part('A'), part('B', { quaternion: { x: -0, y: -0, z: -0, w: -1 } })],
      expected: [],
    },
    {
      name: 'a hidden, a locked, or a part in a hidden, locked or hidden-parent folder is never found',
      objects: [
        part('A'),
        part('hidden', { visible: false }),
        part('locked', { locked: true }),
        part('inHidden', { layerId: 1 }),
        part('inLocked', { layerId: 2 }),
        part('deep', { layerId: 3 }),
      ],
      expected: [],
    },
    {
      name: 'a visible folder counts like the root',
      objects: [part('A', { layerId: 4 }), part('B', { layerId: 4 }), part('C', { layerId: 0 })],
      expected: ['B', 'C'],
    },
    {
      name: 'a hidden part does not shield the next pair',
      objects: [part('A', { visible: false }), part('B'), part('C')],
      expected: ['C'],
    },
  ])('$name', ({ objects, expected }) => {
    expect(found(objects)).toEqual(expected);
  });
});
