// The marks of what the pointer hovers: a dot on a vertex, a wide line along an edge (a circle
// at the end of a round part), a frame round a flat object, or the object's own hover look.
import {
  BufferAttribute,
  BufferGeometry,
  Points,
  PointsMaterial,
  Vector3,
  type Camera,
  type Color,
  type Material,
  type Object3D,
  type Scene,
} from 'three';
import type { LineMaterial } from 'three/addons/lines/LineMaterial.js';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import { createFatLineSegments, replaceFatLinePoints } from '../geometry/annotations/fatLines';
import type { HoverTarget } from './screenSnap';
import { snapDotTexture } from './snapDot';
import { storeSnapWorld, type SnapModel, type SnapWorld } from './snapWorld';

export const HOVER_MARK_COLOR = 0xffcc00;
export const HOVER_MARKER_SIZE_PX = 14;
export const HOVER_EDGE_WIDTH_PX = 4;
const ROUND_KINDS = new Set(['cylinder', 'roundBoard']);
const CIRCLE_SEGMENTS = 64;

function overlayLine(width: number, opacity: number): LineSegments2 {
  const line = createFatLineSegments([new Vector3(), new Vector3()], HOVER_MARK_COLOR, width);
  const material = line.material as LineMaterial;
  material.transparent = true;
  material.opacity = opacity;
  material.depthTest = false;
  material.depthWrite = false;
  line.renderOrder = 999;
  line.frustumCulled = false;
  line.visible = false;
  line.raycast = () => {};
  return line;
}

/** The end circle of a round part on the side of the point, as segments in world space. */
export function roundEndCircle(mesh: Object3D, size: { x: number; z: number }, point: Vector3): Vector3[] {
  mesh.updateWorldMatrix(true, false);
  const local = mesh.worldToLocal(point.clone());
  const z = (local.z >= 0 ? 1 : -1) * (size.z / 2);
  const r = size.x / 2;
  const out: Vector3[] = [];
  for (let k = 0; k < CIRCLE_SEGMENTS; k += 1) {
    const a0 = (k * 2 * Math.PI) / CIRCLE_SEGMENTS;
    const a1 = ((k + 1) * 2 * Math.PI) / CIRCLE_SEGMENTS;
    out.push(
      new Vector3(r * Math.cos(a0), r * Math.sin(a0), z).applyMatrix4(mesh.matrixWorld),
      new Vector3(r * Math.cos(a1), r * Math.sin(a1), z).applyMatrix4(mesh.matrixWorld),
    );
  }
  return out;
}

export class HoverRenderer {
  readonly dot: Points;
  readonly line: LineSegments2;
  readonly rect: LineSegments2;
  private readonly dotGeometry = new BufferGeometry();
  private readonly dotMaterial: PointsMaterial;
  private hovered: SnapModel[] = [];
  private handleHover: { object: Object3D; material: Material & { color: Color }; colour: number } | null =
    null;

  constructor(scene: Scene) {
    this.dotGeometry.setAttribute('position', new BufferAttribute(new Float32Array(3), 3));
    this.dotMaterial = new PointsMaterial({
      color: HOVER_MARK_COLOR,
      size: HOVER_MARKER_SIZE_PX,
      sizeAttenuation: false,
      map: snapDotTexture(),
      transparent: true,
      alphaTest: 0.01,
      depthTest: false,
      depthWrite: false,
    });
    this.dot = new Points(this.dotGeometry, this.dotMaterial);
    this.dot.name = 'HoverDot';
    this.dot.renderOrder = 999;
    this.dot.frustumCulled = false;
    this.dot.visible = false;
    this.dot.raycast = () => {};
    this.line = overlayLine(HOVER_EDGE_WIDTH_PX, 0.95);
    this.line.name = 'HoverEdge';
    this.rect = overlayLine(2, 0.9);
    this.rect.name = 'HoverRect';
    scene.add(this.dot, this.line, this.rect);
  }

  update(
    target: HoverTarget | null,
    meshes: ReadonlyMap<string, Object3D>,
    world: SnapWorld = storeSnapWorld(),
  ): void {
    if (!target) {
      this.hideMarks();
      this.clearFaceHover();
      return;
    }
    switch (target.kind) {
      case 'vertex':
        this.clearFaceHover();
        this.hideLines();
        this.showDot(target.position);
        return;
      case 'edge': {
        this.clearFaceHover();
        this.dot.visible = false;
        this.rect.visible = false;
        const mesh = meshes.get(target.objectId);
        const model = world.modelOf(target.objectId);
        const size = mesh?.userData.objectSize as { x: number; z: number } | undefined;
        const points =
          mesh && model && size && ROUND_KINDS.has(model.type)
            ? roundEndCircle(mesh, size, target.point)
            : [target.start, target.end];
        this.showLine(points);
        return;
      }
      case 'face':
        this.hideMarks();
        this.showFace(target, meshes, world);
        return;
    }
  }

  private showFace(
    target: Extract<HoverTarget, { kind: 'face' }>,
    meshes: ReadonlyMap<string, Object3D>,
    world: SnapWorld,
  ): void {
    if (target.isAnnotationHandle && target.annotationHandleObject) {
      this.setFaceHovered([]);
      this.setAnnotationHandleHover(target.annotationHandleObject);
      return;
    }
    this.setAnnotationHandleHover(null);
    const model = world.modelOf(target.objectId);
    const mesh = meshes.get(target.objectId);
    const frame = model && mesh ? model.getHoverRect(mesh) : null;
    if (frame) {
      this.setFaceHovered([]);
      const hw = frame.width / 2;
      const hh = frame.height / 2;
      const corners = [
        new Vector3(-hw, -hh, 0),
        new Vector3(hw, -hh, 0),
        new Vector3(hw, hh, 0),
        new Vector3(-hw, hh, 0),
      ].map((c) => c.applyQuaternion(frame.quaternion).add(frame.center));
      const segments: Vector3[] = [];
      for (let i = 0; i < 4; i += 1) segments.push(corners[i], corners[(i + 1) % 4]);
      replaceFatLinePoints(this.rect, segments);
      this.rect.visible = true;
      return;
    }
    if (!model) {
      this.setFaceHovered([]);
      return;
    }
    const group = model.groupId !== 0 ? world.groupMembers(model.groupId) : [];
    this.setFaceHovered(group.length > 0 ? group : [model]);
  }

  private setFaceHovered(models: SnapModel[]): void {
    const same = models.length === this.hovered.length && models.every((m, i) => m === this.hovered[i]);
    if (same) return;
    const world = storeSnapWorld();
    for (const m of this.hovered) {
      if (models.includes(m)) continue;
      m.setHovered(false);
      // An edit since gave the object a new record that inherited the look (a part hidden while hovered).
      const current = world.modelOf(m.id);
      if (current && current !== m && !models.includes(current)) current.setHovered(false);
    }
    for (const m of models) m.setHovered(true);
    this.hovered = models;
  }

  /** Colours a comment handle in the hover colour; null gives the last one its colour back. */
  setAnnotationHandleHover(object: Object3D | null): void {
    if (this.handleHover?.object === object) return;
    if (this.handleHover) this.handleHover.material.color.setHex(this.handleHover.colour);
    this.handleHover = null;
    const material = (object as (Object3D & { material?: Material & { color?: Color } }) | null)?.material;
    if (!object || !material?.color) return;
    this.handleHover = {
      object,
      material: material as Material & { color: Color },
      colour: material.color.getHex(),
    };
    material.color.setHex(HOVER_MARK_COLOR);
  }

  clearFaceHover(): void {
    this.setFaceHovered([]);
    this.setAnnotationHandleHover(null);
    this.rect.visible = false;
  }

  /** Segments in the mesh's local space, shown in place of any other mark. */
  showEdgeSegments(mesh: Object3D, segments: readonly Vector3[]): void {
    mesh.updateWorldMatrix(true, false);
    this.showEdgeSegmentsWorld(segments.map((p) => p.clone().applyMatrix4(mesh.matrixWorld)));
  }

  showEdgeSegmentsWorld(segments: readonly Vector3[]): void {
    this.clearFaceHover();
    this.dot.visible = false;
    if (segments.length < 2) {
      this.line.visible = false;
      return;
    }
    this.showLine(segments);
  }

  updateScale(_camera: Camera, width: number, height: number): void {
    (this.line.material as LineMaterial).resolution.set(width, height);
    (this.rect.material as LineMaterial).resolution.set(width, height);
  }

  hide(): void {
    this.hideMarks();
    this.clearFaceHover();
  }

  private showDot(p: Vector3): void {
    const attribute = this.dotGeometry.getAttribute('position') as BufferAttribute;
    attribute.setXYZ(0, p.x, p.y, p.z);
    attribute.needsUpdate = true;
    this.dot.visible = true;
  }

  private showLine(points: readonly Vector3[]): void {
    replaceFatLinePoints(this.line, points);
    this.line.visible = true;
  }

  private hideLines(): void {
    this.line.visible = false;
    this.rect.visible = false;
  }

  private hideMarks(): void {
    this.dot.visible = false;
    this.hideLines();
  }

  dispose(): void {
    this.hide();
    for (const o of [this.dot, this.line, this.rect]) o.removeFromParent();
    this.dotGeometry.dispose();
    this.dotMaterial.dispose();
    this.line.geometry.dispose();
    (this.line.material as LineMaterial).dispose();
    this.rect.geometry.dispose();
    (this.rect.material as LineMaterial).dispose();
  }
}
