import * as THREE from 'three';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';

/** Kinds whose meshes never get an outline. */
export const NEVER_OUTLINED_KINDS: ReadonlySet<string> = new Set([
  'dimension',
  'protractor',
  'comment',
  'screw',
  'picture',
  'textBoard',
  'movable',
]);

export interface OutlineOptions {
  linewidth?: number;
  color?: number;
  thresholdAngle?: number;
}

interface OutlineEntry {
  mesh: THREE.Object3D;
  line: LineSegments2;
  lineGeometry: LineSegmentsGeometry;
  mask: THREE.Mesh;
}

/** The part renderer calls used by the pass; kept narrow so the pass can be driven in tests. */
export type OutlineTarget = Pick<THREE.WebGLRenderer, 'render' | 'clearStencil' | 'autoClear'>;

const scratchPosition = new THREE.Vector3();
const scratchQuaternion = new THREE.Quaternion();
const scratchScale = new THREE.Vector3();

function outlineSource(mesh: THREE.Object3D): THREE.BufferGeometry | null {
  const own = mesh.userData.outlineGeometry as THREE.BufferGeometry | undefined;
  if (own?.isBufferGeometry) return own;
  const geometry = (mesh as THREE.Mesh).geometry;
  return geometry?.isBufferGeometry && geometry.getAttribute('position') ? geometry : null;
}

/**
 * Draws the outer contour of the outlined parts taken together: a stencil mask of every outlined
 * silhouette (ignoring depth), then fat crease lines only where the mask left the stencil clear.
 */
export class OutlineRenderer {
  private readonly _renderer: OutlineTarget;
  private _enabled = false;
  private _linewidth: number;
  private readonly _color: THREE.Color;
  private readonly _thresholdAngle: number;
  private readonly _maskScene = new THREE.Scene();
  private readonly _maskMaterial: THREE.MeshBasicMaterial;
  private readonly _outlineScene = new THREE.Scene();
  private readonly _outlineMaterial: LineMaterial;
  private readonly _entries = new Map<string, OutlineEntry>();

  constructor(renderer: OutlineTarget, options: OutlineOptions = {}) {
    this._renderer = renderer;
    this._linewidth = options.linewidth ?? 5;
    this._color = new THREE.Color(options.color ?? 0x000000);
    this._thresholdAngle = options.thresholdAngle ?? 1;
    this._maskScene.matrixWorldAutoUpdate = true;
    this._maskMaterial = new THREE.MeshBasicMaterial({
      colorWrite: false,
      depthWrite: false,
      depthTest: false,
      side: THREE.DoubleSide,
      stencilWrite: true,
      stencilRef: 1,
      stencilFunc: THREE.AlwaysStencilFunc,
      stencilFail: THREE.KeepStencilOp,
      stencilZFail: THREE.ReplaceStencilOp,
      stencilZPass: THREE.ReplaceStencilOp,
    });
    this._outlineMaterial = new LineMaterial({
      color: this._color.getHex(),
      linewidth: this._linewidth,
      worldUnits: false,
      transparent: false,
      depthTest: true,
      depthWrite: false,
    });
    this._outlineMaterial.depthFunc = THREE.LessEqualDepth;
    this._outlineMaterial.stencilWrite = true;
    this._outlineMaterial.stencilRef = 0;
    this._outlineMaterial.stencilFunc = THREE.EqualStencilFunc;
    this._outlineMaterial.stencilWriteMask = 0;
    this._outlineMaterial.stencilFail = THREE.KeepStencilOp;
    this._outlineMaterial.stencilZFail = THREE.KeepStencilOp;
    this._outlineMaterial.stencilZPass = THREE.KeepStencilOp;
  }

  get size(): number {
    return this._entries.size;
  }

  setEnabled(on: boolean): void {
    this._enabled = on;
  }

  isEnabled(): boolean {
    return this._enabled;
  }

  setLinewidth(px: number): void {
    this._linewidth = px;
    this._outlineMaterial.linewidth = px;
  }

  setSize(width: number, height: number): void {
    this._outlineMaterial.resolution.set(Math.max(1, width), Math.max(1, height));
  }

  has(mesh: THREE.Object3D): boolean {
    return this._entries.has(mesh.uuid);
  }

  add(mesh: THREE.Object3D, kind: string): void {
    if (NEVER_OUTLINED_KINDS.has(kind) || mesh.userData.skipOutline) return;
    this.remove(mesh);
    const source = outlineSource(mesh);
    if (!source) return;
    const edges = new THREE.EdgesGeometry(source, this._thresholdAngle);
    const lineGeometry = new LineSegmentsGeometry();
    lineGeometry.setPositions(edges.getAttribute('position').array as Float32Array);
    edges.dispose();
    const line = new LineSegments2(lineGeometry, this._outlineMaterial);
    line.frustumCulled = false;
    line.matrixAutoUpdate = true;
    const mask = new THREE.Mesh(source, this._maskMaterial);
    mask.frustumCulled = false;
    this._outlineScene.add(line);
    this._maskScene.add(mask);
    this._entries.set(mesh.uuid, { mesh, line, lineGeometry, mask });
    this.placeEntry(this._entries.get(mesh.uuid)!);
  }

  remove(mesh: THREE.Object3D): void {
    const entry = this._entries.get(mesh.uuid);
    if (!entry) return;
    entry.line.removeFromParent();
    entry.mask.removeFromParent();
    // The mask shares the part's geometry, which the part releases itself.
    entry.lineGeometry.dispose();
    this._entries.delete(mesh.uuid);
  }

  refresh(mesh: THREE.Object3D, kind: string): void {
    this.remove(mesh);
    this.add(mesh, kind);
  }

  private placeEntry(entry: OutlineEntry): void {
    entry.mesh.updateWorldMatrix(true, false);
    entry.mesh.matrixWorld.decompose(scratchPosition, scratchQuaternion, scratchScale);
    let visible = true;
    for (let o: THREE.Object3D | null = entry.mesh; o; o = o.parent) if (!o.visible) visible = false;
    for (const target of [entry.line, entry.mask]) {
      target.position.copy(scratchPosition);
      target.quaternion.copy(scratchQuaternion);
      target.scale.copy(scratchScale);
      target.visible = visible && entry.mesh.parent !== null;
    }
  }

  /** Copies each outlined mesh's world pose and visibility; the world matrices must be current. */
  syncTransforms(meshes?: Iterable<THREE.Object3D>): void {
    if (!this._enabled) return;
    if (meshes) {
      for (const mesh of meshes) {
        const entry = this._entries.get(mesh.uuid);
        if (entry) this.placeEntry(entry);
      }
      return;
    }
    for (const entry of this._entries.values()) this.placeEntry(entry);
  }

  /** Draws over the frame just rendered; the stencil is cleared here, colour and depth kept. */
  renderOutline(camera: THREE.Camera): void {
    if (!this._enabled || this._entries.size === 0) return;
    const renderer = this._renderer;
    const autoClear = renderer.autoClear;
    renderer.autoClear = false;
    renderer.clearStencil();
    renderer.render(this._maskScene, camera);
    renderer.render(this._outlineScene, camera);
    renderer.autoClear = autoClear;
  }

  dispose(): void {
    for (const entry of [...this._entries.values()]) this.remove(entry.mesh);
    this._maskMaterial.dispose();
    this._outlineMaterial.dispose();
  }
}
