import { Scene, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { createCylinder } from '../document/records';
import { HoverRenderer } from './HoverRenderer';
import { MAX_SNAP_DOTS, SnapPointRenderer } from './SnapPointRenderer';
import { box, snapScene, v } from './snapFixture';
import '../viewport/EditorViewport'; // the engine the store actions reach

describe('SnapPointRenderer', () => {
  it('shows at most 256 destination dots and hides on an empty result', () => {
    const scene = new Scene();
    const dots = new SnapPointRenderer(scene);
    const many = Array.from({ length: 300 }, (_, i) => new Vector3(i, 0, 0));
    dots.showSnap({ dstVertices: many });
    expect(dots.shownCount).toBe(MAX_SNAP_DOTS);
    dots.showSnap({ dstVertices: [] });
    expect(dots.points.visible).toBe(false);
    dots.dispose();
    expect(scene.children).toHaveLength(0);
  });
});

describe('HoverRenderer', () => {
  it('glows the whole group of a hovered face, and lets it go when the hover moves on', () => {
    const { byId, world, models } = snapScene([
      box({ x: 0, y: 0, z: 0 }, { x: 0.1, y: 0.1, z: 0.1 }, { groupId: 3 }),
      box({ x: 1, y: 0, z: 0 }, { x: 0.1, y: 0.1, z: 0.1 }, { groupId: 3 }),
      box({ x: 2, y: 0, z: 0 }, { x: 0.1, y: 0.1, z: 0.1 }),
    ]);
    const hover = new HoverRenderer(new Scene());
    const face = (id: string) => ({
      kind: 'face' as const,
      objectId: id,
      point: v(0, 0, 0),
      normal: v(0, 1, 0),
      materialIndex: 0,
      isAnnotationHandle: false,
      annotationHandleObject: null,
    });
    hover.update(face(models[0].id), byId, world);
    expect(models.map((m) => m.isHovered())).toEqual([true, true, false]);
    hover.update(face(models[2].id), byId, world);
    expect(models.map((m) => m.isHovered())).toEqual([false, false, true]);
    hover.update({ kind: 'vertex', objectId: models[2].id, position: v(1, 1, 1) }, byId, world);
    expect(models[2].isHovered()).toBe(false);
    expect(hover.dot.visible).toBe(true);
    hover.update(null, byId, world);
    expect(hover.dot.visible || hover.line.visible).toBe(false);
  });

  it('marks an edge of a round bar with the end circle on the hovered side', () => {
    const { byId, world, models } = snapScene([
      createCylinder({ position: { x: 0, y: 0, z: 0 }, size: { x: 0.04, y: 0.04, z: 1 } }),
    ]);
    const hover = new HoverRenderer(new Scene());
    hover.update(
      {
        kind: 'edge',
        objectId: models[0].id,
        start: v(0, 0.02, 0.5),
        end: v(0, 0.02, 0.4),
        point: v(0, 0.02, 0.45),
      },
      byId,
      world,
    );
    expect(hover.line.visible).toBe(true);
    const start = hover.line.geometry.getAttribute('instanceStart');
    expect(start.count).toBe(64);
    expect(start.getZ(0)).toBeCloseTo(0.5, 9);
  });
});
