// The dots that show where a snap landed: up to 256 points, 10 px whatever the distance.
import { BufferAttribute, BufferGeometry, Points, PointsMaterial, type Scene } from 'three';
import type { MoveSnapResult } from './moveSnap';
import type { ResizeSnapResult } from './resizeSnap';
import { snapDotTexture } from './snapDot';

export const MAX_SNAP_DOTS = 256;
export const SNAP_DOT_SIZE_PX = 10;

export class SnapPointRenderer {
  readonly points: Points;
  private readonly positions = new Float32Array(MAX_SNAP_DOTS * 3);
  private readonly geometry = new BufferGeometry();
  private readonly material: PointsMaterial;

  constructor(scene: Scene) {
    this.geometry.setAttribute('position', new BufferAttribute(this.positions, 3));
    this.geometry.setDrawRange(0, 0);
    this.material = new PointsMaterial({
      color: 0xffffff,
      size: SNAP_DOT_SIZE_PX,
      sizeAttenuation: false,
      map: snapDotTexture(),
      transparent: true,
      alphaTest: 0.01,
      depthTest: false,
      depthWrite: false,
    });
    this.points = new Points(this.geometry, this.material);
    this.points.name = 'SnapPoints';
    this.points.renderOrder = 9999;
    this.points.frustumCulled = false;
    this.points.visible = false;
    this.points.raycast = () => {};
    scene.add(this.points);
  }

  showSnap(result: Pick<MoveSnapResult | ResizeSnapResult, 'dstVertices'> | null): void {
    const list = result?.dstVertices ?? [];
    const n = Math.min(MAX_SNAP_DOTS, list.length);
    for (let i = 0; i < n; i += 1) {
      this.positions[i * 3] = list[i].x;
      this.positions[i * 3 + 1] = list[i].y;
      this.positions[i * 3 + 2] = list[i].z;
    }
    const attribute = this.geometry.getAttribute('position') as BufferAttribute;
    attribute.needsUpdate = true;
    this.geometry.setDrawRange(0, n);
    this.points.visible = n > 0;
  }

  get shownCount(): number {
    return this.points.visible ? this.geometry.drawRange.count : 0;
  }

  hide(): void {
    this.points.visible = false;
    this.geometry.setDrawRange(0, 0);
  }

  updateScale(): void {}

  dispose(): void {
    this.points.removeFromParent();
    this.geometry.dispose();
    this.material.dispose();
  }
}
