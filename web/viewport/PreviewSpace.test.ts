// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import type { Standard } from '../materials/standardTypes';
import { PreviewSpace, standardFloorY, type PreviewReplaceTarget } from './PreviewSpace';

const board: Standard = {
  id: 'std.board',
  name: 'Plywood',
  category: 'board',
  targetType: 'board',
  size: { x: 0.91, y: 0.012, z: 1.82 },
};

afterEach(() => PreviewSpace.resetInstance());

describe('standardFloorY', () => {
  it.each<[string, Pick<Standard, 'targetType' | 'size' | 'extrudeShape'>, number]>([
    ['a disc rests on its thin side', { targetType: 'roundBoard', size: { x: 0.3, y: 0.3, z: 0.018 } }, 0.009],
    ['a round bar rests on its radius', { targetType: 'roundBoard', size: { x: 0.03, y: 0.03, z: 0.9 } }, 0.015],
    ['a board on half its thickness', board, 0.006],
    ['a panel extrude on y', { targetType: 'extrude', extrudeShape: 'panel', size: { x: 0.1, y: 0.004, z: 0.2 } }, 0.002],
    ['a cone extrude on z', { targetType: 'extrude', extrudeShape: 'cone', size: { x: 0.1, y: 0.1, z: 0.2 } }, 0.1],
  ])('%s', (_n, standard, expected) => expect(standardFloorY(standard)).toBeCloseTo(expected, 9));
});

describe('PreviewSpace', () => {
  function withTargets() {
    const meshes = new Map<string, THREE.Object3D>([
      ['a', new THREE.Object3D()],
      ['b', new THREE.Object3D()],
    ]);
    const seen: number[] = [];
    const space = PreviewSpace.getInstance();
    space.setViewLinks({
      meshOf: (id) => meshes.get(id),
      ensureVisible: (list) => seen.push(list.length),
      environment: () => ({ map: null, intensity: 1 }),
    });
    const targets: PreviewReplaceTarget[] = ['a', 'b'].map((id, i) => ({
      id,
      type: 'board',
      position: { x: i, y: 0.5, z: 0 },
      quaternion: { x: 0, y: 0, z: 0, w: 1 },
      size: { x: 0.4, y: 0.012, z: 0.6 },
    }));
    return { space, meshes, targets, seen };
  }

  it('floats a spinning preview that follows the orbit target, then freezes it for the drop', () => {
    const { space, seen } = withTargets();
    space.setStandard(board, 'preset.basic');
    expect(space.visible).toBe(true);
    expect(seen).toEqual([1]);
    space.update(new THREE.Vector3(2, 5, -1));
    const mesh = space.previewMeshes[0];
    expect(mesh.position.toArray()).toEqual([2, 0.006 + 0.3, -1]);
    const accepted = space.prepareAcceptAdd()!;
    expect(accepted.currentY - accepted.floorY).toBeCloseTo(0.3);
    space.update(new THREE.Vector3(9, 0, 9));
    expect(mesh.position.x).toBe(2);
  });

  it('hides replaced parts while showing the standard in their places, and gives them back', () => {
    const { space, meshes, targets } = withTargets();
    space.setStandard(board, 'preset.basic');
    space.setReplaceMode(targets);
    expect(space.mode).toBe('replace');
    expect([...meshes.values()].map((m) => m.visible)).toEqual([false, false]);
    // The target's width stays for board onto board; the length is the target's.
    expect(space.previewMeshes.map((m) => m.position.x)).toEqual([0, 1]);
    space.setStandard({ ...board, id: 'std.other' }, 'preset.basic');
    space.setReplaceMode(targets);
    expect([...meshes.values()].every((m) => !m.visible)).toBe(true);
    space.clearStandard();
    expect([...meshes.values()].every((m) => m.visible)).toBe(true);
    expect(space.scene.children.some((c) => c.userData.isPreviewMesh)).toBe(false);
  });

  it('answers one replacement per target and falls back to a spinning preview without replaceable kinds', () => {
    const { space, targets } = withTargets();
    space.setStandard(board, 'preset.basic');
    space.setReplaceMode([{ ...targets[0], type: 'screw' }]);
    expect(space.mode).toBe('add');
    space.setReplaceMode(targets);
    expect(space.acceptReplace().map((e) => e.id)).toEqual(['a', 'b']);
    expect(space.mode).toBe('idle');
    expect(space.acceptReplace()).toEqual([]);
  });
});
