// @vitest-environment happy-dom
import * as THREE from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DmeshData } from '../library/dmesh';
import type { UserPartRecord } from '../library/userPartFiles';
import { useUserPartsStore } from '../library/userPartsStore';
import { PreviewSpace } from './PreviewSpace';

afterEach(() => {
  PreviewSpace.resetInstance();
  useUserPartsStore.setState({ parts: [] });
});

const cube = (half: number, extra: Partial<DmeshData> = {}): DmeshData => ({
  vertices: [
    { x: -half, y: -half, z: -half },
    { x: half, y: -half, z: -half },
    { x: half, y: half, z: half },
    { x: -half, y: half, z: half },
  ],
  faces: [{ indices: [0, 1, 2] }, { indices: [0, 2, 3] }],
  ...extra,
});

function userPart(id: string, mesh: DmeshData): UserPartRecord {
  return { id, label: id, category: '', sourceFormat: 'dmesh', sourceFileName: `${id}.dmesh`, createdAt: '', mesh, thumbnailDataUrl: '' };
}

function space() {
  const seen: number[] = [];
  const preview = PreviewSpace.getInstance();
  preview.setViewLinks({
    meshOf: () => undefined,
    ensureVisible: (list) => seen.push(list.length),
    environment: () => ({ map: null, intensity: 1 }),
  });
  return { preview, seen };
}

describe('part model previews', () => {
  it('a hinge floats with its leaf at the offset difference, both turning together', () => {
    const { preview, seen } = space();
    preview.setPolygon('Hinge/Hinge 25mm.dmesh');
    expect(preview.visible).toBe(true);
    expect(preview.currentPolygonModelName).toBe('Hinge/Hinge 25mm.dmesh');
    expect(seen).toEqual([2]);
    const [main, leaf] = preview.previewMeshes;
    expect(preview.scene.children.filter((c) => c.userData.isPreviewMesh)).toHaveLength(2);
    for (let i = 0; i < 90; i++) preview.update(new THREE.Vector3(1, 7, 2));
    expect(main.position.x).toBe(1);
    expect(main.position.z).toBe(2);
    // Turned a quarter: the 9.4 mm offset along x now lies along -z.
    expect(leaf.position.x - main.position.x).toBeCloseTo(0, 6);
    expect(leaf.position.z - main.position.z).toBeCloseTo(-0.0094, 6);
    expect(leaf.quaternion.equals(main.quaternion)).toBe(true);

    const accepted = preview.prepareAcceptAddPolygon()!;
    expect(accepted.modelName).toBe('Hinge/Hinge 25mm.dmesh');
    expect(accepted.currentY - accepted.floorY).toBeCloseTo(0.3, 9);
    expect(accepted.subMeshes).toEqual([leaf]);
    expect(leaf.position.x - main.position.x).toBeCloseTo(0.0094, 9);
    expect(main.quaternion.equals(new THREE.Quaternion())).toBe(true);
    preview.update(new THREE.Vector3(5, 0, 5));
    expect(main.position.x).toBe(1);
    expect(preview.prepareAcceptAdd()).toBeNull();
  });

  it('a sub-part below the main part sets the resting height', () => {
    useUserPartsStore.getState().restoreParts([
      userPart('shelf', cube(5, { subPartsNames: ['leg'], offset: { x: 0, y: 0.1, z: 0 } })),
      userPart('SubParts/leg', cube(2, { offset: { x: 0, y: 0, z: 0 } })),
    ]);
    const { preview } = space();
    preview.setPolygon('User/shelf.dmesh');
    const accepted = preview.prepareAcceptAddPolygon()!;
    // The leg sits 0.1 m below the shelf and reaches 0.02 m lower still.
    expect(accepted.floorY).toBeCloseTo(0.12, 9);
    expect(accepted.subMeshes[0].position.y - accepted.mesh.position.y).toBeCloseTo(-0.1, 9);
  });

  it('an unknown model shows nothing and says so; a standard afterwards forgets the model', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { preview } = space();
    preview.setPolygon('Hinge/None.dmesh');
    expect(preview.visible).toBe(false);
    expect(preview.mode).toBe('add');
    expect(warn).toHaveBeenCalledWith('PreviewSpace: .dmesh 未解決', 'Hinge/None.dmesh');
    preview.setPolygon('Hinge/Hinge 32mm.dmesh');
    preview.clearStandard();
    expect(preview.mode).toBe('idle');
    expect(preview.currentPolygonModelName).toBeNull();
    expect(preview.scene.children.some((c) => c.userData.isPreviewMesh)).toBe(false);
    expect(preview.prepareAcceptAddPolygon()).toBeNull();
  });
});
