import * as THREE from 'three';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import type { EdgeCut, EdgeCutMode, Vec3 } from '../document/recordTypes';
import { BOX_EDGES, boxEdgeEndpoints, fitEdgeCutsToSize, getBoxEdge } from '../geometry/planeSolid';
import { i18n } from '../i18n';
import {
  applyModeChoice,
  boxConeLimits,
  commitConeDistance,
  fallbackForSeveralEdges,
  isSingleEdgeMode,
  solveChamferPair,
  valuesFromCut,
  DEFAULT_EDGE_VALUES,
  type ConeLimits,
  type EdgeCutValues,
} from './edgeCutMath';
import { distanceTabTarget, edgePanelContent, readTypedAngle, readTypedLength } from './edgeCutPanelContent';
import {
  clamp,
  clearGroup,
  coneDragMetres,
  CONE_A_COLOR,
  CONE_B_COLOR,
  createMarkLine,
  disposeObjectTree,
  EDGE_DIST_GRID,
  EDGE_MARK_COLOR,
  HANDLE_LAYER,
  nearestShownHit,
  roundToGrid,
  setLineResolution,
  ValueCone,
  windowViewSize,
  type ConeId,
  type ToolCamera,
  type ViewSize,
} from './edgeToolParts';
import { ToolPanel } from './toolPanel';

export interface EdgeCutChange {
  /** The primary edge. */
  edgeIndex: number;
  faceADist: number;
  faceBDist: number;
  mode: EdgeCutMode;
  /** One record per selected edge of the part; both distances 0 removes that edge's cut. */
  edges: EdgeCut[];
  remoteEdges: { objectId: string; edges: EdgeCut[] }[];
}

interface RemoteSelection {
  objectId: string;
  edges: Set<number>;
  size: Vec3;
  position: THREE.Vector3;
  quaternion: THREE.Quaternion;
  lines: LineSegments2 | null;
}

interface ConeDrag {
  cone: ConeId;
  startDist: number;
  startPx: THREE.Vector2;
}

const PICK_RADIUS = 0.008;
const sameSize = (a: Vec3, b: Vec3): boolean => a.x === b.x && a.y === b.y && a.z === b.z;
const vec = (v: Vec3): THREE.Vector3 => new THREE.Vector3(v.x, v.y, v.z);

function edgeMidpoint(edgeIndex: number, size: Vec3): THREE.Vector3 {
  const ends = boxEdgeEndpoints(edgeIndex, size);
  if (!ends) return new THREE.Vector3();
  return vec(ends[0]).add(vec(ends[1])).multiplyScalar(0.5);
}

function edgeSegments(edges: Iterable<number>, size: Vec3, toWorld?: THREE.Matrix4): THREE.Vector3[] {
  const points: THREE.Vector3[] = [];
  for (const e of edges) {
    const ends = boxEdgeEndpoints(e, size);
    if (!ends) continue;
    const a = vec(ends[0]);
    const b = vec(ends[1]);
    if (toWorld) {
      a.applyMatrix4(toWorld);
      b.applyMatrix4(toWorld);
    }
    points.push(a, b);
  }
  return points;
}

/**
 * Edits the edge cuts of a box part: picks edges, drags the two distance cones of the primary
 * edge, floats a panel of modes and values, and carries the same cut to edges of other boxes.
 * It never writes a store; every change goes out through `onEdgeCutChange`.
 */
export class EdgeCutTool {
  readonly group = new THREE.Group();
  /** Marks of edges picked on other parts, in world space. */
  readonly remoteGroup = new THREE.Group();
  onEdgeCutChange: ((change: EdgeCutChange) => void) | null = null;

  private size: Vec3 = { x: 0, y: 0, z: 0 };
  private cuts: readonly EdgeCut[] = [];
  private readonly picks = new THREE.Group();
  private readonly marks = new THREE.Group();
  private primary = -1;
  private readonly selected = new Set<number>();
  private hovered = -1;
  private hoverCone: ConeId | null = null;
  private drag: ConeDrag | null = null;
  private values: EdgeCutValues = { ...DEFAULT_EDGE_VALUES };
  private readonly remote = new Map<string, RemoteSelection>();
  private cones: Record<ConeId, ValueCone> | null = null;
  // The cones' meshes, kept with them: hover tests run on every pointer move.
  private coneMeshes: THREE.Mesh[] = [];
  private panel: ToolPanel | null = null;
  private view: ViewSize = windowViewSize();
  private readonly onLanguage = () => this.panel?.refresh();

  constructor() {
    this.group.name = 'EdgeCutTool';
    this.remoteGroup.name = 'EdgeCutToolRemote';
    this.group.visible = false;
    this.group.add(this.picks, this.marks);
    i18n.on('languageChanged', this.onLanguage);
  }

  // ---- showing ---------------------------------------------------------------------------

  show(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3, cuts: readonly EdgeCut[]): void {
    this.hide();
    this.setPose(position, quaternion);
    this.size = { ...size };
    this.cuts = cuts;
    this.buildPicks();
    this.group.visible = true;
    const first = cuts.find((c) => getBoxEdge(c.edgeIndex));
    if (first) {
      this.selected.add(first.edgeIndex);
      this.selectPrimary(first.edgeIndex, first);
    }
  }

  /** Follows the part: selection, hover and panel stay. */
  update(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3, cuts: readonly EdgeCut[]): void {
    this.setPose(position, quaternion);
    const resized = !sameSize(size, this.size);
    this.size = { ...size };
    this.cuts = cuts;
    if (resized) this.buildPicks();
    if (this.primary >= 0) {
      const cut = cuts.find((c) => c.edgeIndex === this.primary);
      if (cut) this.values = valuesFromCut(cut);
      this.rebuildMarks();
      this.placeCones();
      this.placePanel();
    }
  }

  hide(): void {
    this.group.visible = false;
    this.selected.clear();
    this.primary = -1;
    this.hovered = -1;
    this.hoverCone = null;
    this.drag = null;
    this.clearRemoteSelections();
    clearGroup(this.picks);
    clearGroup(this.marks);
    this.removeConesAndPanel();
  }

  get isVisible(): boolean {
    return this.group.visible;
  }

  updateScale(camera: ToolCamera, view: ViewSize = windowViewSize()): void {
    this.view = view;
    if (this.cones) for (const cone of Object.values(this.cones)) cone.updateScreenScale(camera);
    this.group.updateMatrixWorld(true);
    this.marks.traverse((o) => {
      if ((o as LineSegments2).isLineSegments2) setLineResolution(o as LineSegments2, view);
    });
    for (const r of this.remote.values()) if (r.lines) setLineResolution(r.lines, view);
  }

  // ---- pointer ---------------------------------------------------------------------------

  onMouseMove(raycaster: THREE.Raycaster): boolean {
    if (!this.group.visible) return false;
    if (this.cones) {
      const hit = nearestShownHit(raycaster, this.coneMeshes);
      if (hit) {
        this.setHoverCone(hit.object.userData.cone as ConeId);
        this.hovered = -1;
        return true;
      }
    }
    this.setHoverCone(null);
    const hit = nearestShownHit(raycaster, this.picks.children);
    this.hovered = hit ? (hit.object.userData.edgeIndex as number) : -1;
    return this.hovered >= 0;
  }

  /** True when the press was taken: a cone drag began, or an edge was picked (a click). */
  onMouseDown(raycaster: THREE.Raycaster, pointerPx: THREE.Vector2Like, cuts?: readonly EdgeCut[]): boolean {
    if (!this.group.visible) return false;
    if (cuts) this.cuts = cuts;
    if (this.cones) {
      const hit = nearestShownHit(raycaster, this.coneMeshes);
      if (hit) {
        const cone = hit.object.userData.cone as ConeId;
        this.drag = { cone, startDist: cone === 'A' ? this.values.a : this.values.b, startPx: new THREE.Vector2(pointerPx.x, pointerPx.y) };
        this.setHoverCone(cone);
        return true;
      }
    }
    const hit = nearestShownHit(raycaster, this.picks.children);
    if (!hit) return false;
    const edge = hit.object.userData.edgeIndex as number;
    this.selectEdgeByIndex(edge, this.cutFor(edge), false);
    return true;
  }

  onDrag(pointerPx: THREE.Vector2Like, camera: ToolCamera): void {
    const drag = this.drag;
    if (!drag || this.primary < 0) return;
    const edge = getBoxEdge(this.primary)!;
    const normal = drag.cone === 'A' ? edge.faceANormal : edge.faceBNormal;
    const dir = new THREE.Vector3(-normal[0], -normal[1], -normal[2]).applyQuaternion(this.group.quaternion);
    const origin = this.group.getWorldPosition(new THREE.Vector3());
    const metres = coneDragMetres(origin, dir, drag.startPx, new THREE.Vector2(pointerPx.x, pointerPx.y), camera, this.view);
    const limits = this.limits();
    const limit = this.values.mode === 'round' ? Math.min(limits.A, limits.B) : limits[drag.cone];
    const value = roundToGrid(clamp(drag.startDist + metres, 0, limit));
    this.commit(drag.cone, value, true);
  }

  onMouseUp(): void {
    if (!this.drag) return;
    const cone = this.drag.cone;
    this.drag = null;
    this.cones?.[cone].setHighlighted(this.hoverCone === cone);
  }

  applyWheelAdjustment(cone: ConeId, sign: number): boolean {
    if (this.primary < 0 || !this.group.visible) return false;
    const current = cone === 'A' ? this.values.a : this.values.b;
    this.commit(cone, roundToGrid(Math.max(0, current + Math.sign(sign) * EDGE_DIST_GRID)), false);
    return true;
  }

  // ---- selection -------------------------------------------------------------------------

  selectEdgeByIndex(edgeIndex: number, cut: EdgeCut | null, additive = false): void {
    if (!getBoxEdge(edgeIndex)) return;
    if (!additive) {
      this.selected.clear();
      this.selected.add(edgeIndex);
      this.selectPrimary(edgeIndex, cut);
      return;
    }
    if (this.selected.has(edgeIndex) && this.selected.size > 1) {
      this.selected.delete(edgeIndex);
      if (this.primary === edgeIndex) {
        const next = this.selected.values().next().value as number;
        this.selectPrimary(next, this.cutFor(next));
      } else {
        this.rebuildMarks();
      }
    } else {
      this.selected.add(edgeIndex);
      this.selectPrimary(edgeIndex, cut);
    }
    this.applyModeFallback();
  }

  selectEdgesByIndices(edges: readonly number[], additive = false, preferred?: readonly number[]): void {
    const valid = edges.filter((e) => getBoxEdge(e));
    if (!additive) this.selected.clear();
    for (const e of valid) this.selected.add(e);
    const candidates = preferred && preferred.length > 0 ? preferred.filter((e) => getBoxEdge(e)) : valid;
    const primary = candidates.find((e) => this.cutFor(e)) ?? candidates[0];
    if (primary === undefined) {
      if (this.selected.size === 0) this.clearPrimary();
      return;
    }
    this.selected.add(primary);
    this.selectPrimary(primary, this.cutFor(primary));
    this.applyModeFallback();
  }

  addRemoteEdges(objectId: string, edges: readonly number[], size: Vec3, position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    const r = this.remoteRecord(objectId, size, position, quaternion);
    for (const e of edges) if (getBoxEdge(e)) r.edges.add(e);
    this.redrawRemote(r);
    this.applyModeFallback();
  }

  toggleRemoteEdge(objectId: string, edgeIndex: number, size: Vec3, position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    if (!getBoxEdge(edgeIndex)) return;
    const r = this.remoteRecord(objectId, size, position, quaternion);
    if (r.edges.has(edgeIndex)) {
      r.edges.delete(edgeIndex);
      if (r.edges.size === 0) {
        this.dropRemote(r);
        this.panel?.refresh();
        return;
      }
      this.redrawRemote(r);
      this.panel?.refresh();
      return;
    }
    r.edges.add(edgeIndex);
    this.redrawRemote(r);
    this.applyModeFallback();
  }

  clearRemoteSelections(): void {
    for (const r of [...this.remote.values()]) this.dropRemote(r);
    this.panel?.refresh();
  }

  /** Opens the hovered cone's distance (A when none) holding the typed character. */
  beginHoveredValueInputWithChar(ch: string): boolean {
    if (this.primary < 0 || !this.panel) return false;
    return this.panel.beginEdit(this.hoverCone ?? 'A', ch);
  }

  // ---- queries ---------------------------------------------------------------------------

  get hoveredEdge(): number {
    return this.hovered;
  }

  get hoveredCone(): ConeId | null {
    return this.hoverCone;
  }

  get isDragging(): boolean {
    return this.drag !== null;
  }

  get selectedEdge(): number {
    return this.primary;
  }

  get selectedEdges(): number[] {
    return [...this.selected];
  }

  /** The primary edge's mode and distances as the tool holds them. */
  get currentValues(): Readonly<EdgeCutValues> {
    return this.values;
  }

  get panelElement(): HTMLElement | null {
    return this.panel?.root ?? null;
  }

  /** The two cones' roots (for anchoring and tests); null without a primary edge. */
  get coneObjects(): Readonly<Record<ConeId, THREE.Object3D>> | null {
    return this.cones ? { A: this.cones.A.group, B: this.cones.B.group } : null;
  }

  remoteSelections(): { objectId: string; edges: number[] }[] {
    return [...this.remote.values()].map((r) => ({ objectId: r.objectId, edges: [...r.edges] }));
  }

  dispose(): void {
    this.hide();
    i18n.off('languageChanged', this.onLanguage);
    this.group.removeFromParent();
    this.remoteGroup.removeFromParent();
  }

  // ---- internals -------------------------------------------------------------------------

  private setPose(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    this.group.position.set(position.x, position.y, position.z);
    this.group.quaternion.set(quaternion.x, quaternion.y, quaternion.z, quaternion.w);
    this.group.updateMatrixWorld(true);
  }

  private cutFor(edgeIndex: number): EdgeCut | null {
    return this.cuts.find((c) => c.edgeIndex === edgeIndex) ?? null;
  }

  private totalSelected(): number {
    let n = this.selected.size;
    for (const r of this.remote.values()) n += r.edges.size;
    return n;
  }

  private limits(): ConeLimits {
    return boxConeLimits(this.primary, this.size, this.cuts, this.selected.size === 1);
  }

  private buildPicks(): void {
    clearGroup(this.picks);
    for (const edge of BOX_EDGES) {
      const length = [this.size.x, this.size.y, this.size.z][['x', 'y', 'z'].indexOf(edge.axis)];
      const geometry = new THREE.CylinderGeometry(PICK_RADIUS, PICK_RADIUS, Math.max(length, 1e-6), 8);
      if (edge.axis === 'x') geometry.rotateZ(Math.PI / 2);
      if (edge.axis === 'z') geometry.rotateX(Math.PI / 2);
      const material = new THREE.MeshBasicMaterial({ transparent: true, opacity: 0, depthTest: false, depthWrite: false });
      const mesh = new THREE.Mesh(geometry, material);
      mesh.position.copy(edgeMidpoint(edge.index, this.size));
      mesh.layers.enable(HANDLE_LAYER);
      mesh.userData.edgeIndex = edge.index;
      this.picks.add(mesh);
    }
    this.picks.updateMatrixWorld(true);
  }

  private clearPrimary(): void {
    this.primary = -1;
    this.values = { ...DEFAULT_EDGE_VALUES };
    clearGroup(this.marks);
    this.removeConesAndPanel();
  }

  private selectPrimary(edgeIndex: number, cut: EdgeCut | null): void {
    this.primary = edgeIndex;
    this.values = valuesFromCut(cut);
    this.removeConesAndPanel();
    this.cones = { A: new ValueCone('A', CONE_A_COLOR, true), B: new ValueCone('B', CONE_B_COLOR, true) };
    this.coneMeshes = [this.cones.A.mesh, this.cones.B.mesh];
    this.group.add(this.cones.A.group, this.cones.B.group);
    this.panel = new ToolPanel({
      raisePx: 80,
      content: () =>
        edgePanelContent(this.values, 'panel.property.edgeMode', (mode) => this.totalSelected() > 1 && isSingleEdgeMode(mode)),
      onButton: (mode) => this.chooseMode(mode as EdgeCutMode),
      onCommit: (key, text) => this.commitTyped(key, text),
      tabTarget: distanceTabTarget,
    });
    this.group.add(this.panel.object);
    this.rebuildMarks();
    this.placeCones();
    this.placePanel();
  }

  private removeConesAndPanel(): void {
    if (this.cones) {
      this.cones.A.dispose();
      this.cones.B.dispose();
      this.cones = null;
      this.coneMeshes = [];
    }
    this.panel?.dispose();
    this.panel = null;
  }

  private rebuildMarks(): void {
    clearGroup(this.marks);
    if (this.primary < 0) return;
    const main = createMarkLine(edgeSegments([this.primary], this.size), EDGE_MARK_COLOR, 4, 0.95);
    this.marks.add(main);
    for (const e of this.selected) {
      if (e === this.primary) continue;
      this.marks.add(createMarkLine(edgeSegments([e], this.size), EDGE_MARK_COLOR, 4, 0.95));
    }
    this.marks.traverse((o) => {
      if ((o as LineSegments2).isLineSegments2) setLineResolution(o as LineSegments2, this.view);
    });
  }

  private placeCones(): void {
    if (!this.cones || this.primary < 0) return;
    const edge = getBoxEdge(this.primary)!;
    const mid = edgeMidpoint(this.primary, this.size);
    const dirA = new THREE.Vector3(...edge.faceANormal).negate();
    const dirB = new THREE.Vector3(...edge.faceBNormal).negate();
    this.cones.A.place(mid.clone().addScaledVector(dirA, this.values.a), dirA);
    this.cones.B.place(mid.clone().addScaledVector(dirB, this.values.b), dirB);
    this.group.updateMatrixWorld(true);
  }

  private placePanel(): void {
    if (!this.panel || this.primary < 0) return;
    this.panel.object.position.copy(edgeMidpoint(this.primary, this.size));
    this.panel.refresh();
  }

  private setHoverCone(cone: ConeId | null): void {
    this.hoverCone = cone;
    if (!this.cones) return;
    for (const id of ['A', 'B'] as const) this.cones[id].setHighlighted(cone === id || this.drag?.cone === id);
  }

  private commit(cone: ConeId, value: number, fromDrag: boolean): void {
    const next = commitConeDistance(this.values, cone, value, this.limits());
    if (!next) {
      this.panel?.refresh();
      return;
    }
    const unchanged = next.a === this.values.a && next.b === this.values.b && next.mode === this.values.mode;
    this.values = next;
    this.placeCones();
    this.panel?.refresh();
    // A drag reports only when a step changed something; typed and wheeled values always report.
    if (!(fromDrag && unchanged)) this.report();
  }

  private commitTyped(key: string, text: string): void {
    if (key === 'angle') {
      const angle = readTypedAngle(text);
      if (angle === null || this.values.mode !== 'chamfer45') return;
      this.values = { ...this.values, angleDeg: clamp(angle, 1, 89) };
      const pair = solveChamferPair('A', this.values.a, this.values.angleDeg, this.limits());
      if (pair) this.values = { ...this.values, ...pair };
      this.placeCones();
      this.report();
      return;
    }
    const metres = readTypedLength(text);
    if (metres === null) return;
    this.commit(key === 'B' ? 'B' : 'A', metres, false);
  }

  private chooseMode(mode: EdgeCutMode): void {
    if (this.totalSelected() > 1 && isSingleEdgeMode(mode)) return;
    this.values = applyModeChoice(this.values, mode, this.limits(), true);
    this.placeCones();
    this.panel?.refresh();
    this.report();
  }

  private applyModeFallback(): void {
    const next = fallbackForSeveralEdges(this.values, this.totalSelected(), this.limits());
    this.panel?.refresh();
    if (!next || this.primary < 0) return;
    this.values = next;
    this.placeCones();
    this.panel?.refresh();
    this.report();
  }

  private recordsFor(edges: Iterable<number>): EdgeCut[] {
    const { mode, a, b } = this.values;
    return [...edges].map((edgeIndex) => ({ edgeIndex, mode, faceADist: a, faceBDist: b }));
  }

  private report(): void {
    if (this.primary < 0) return;
    const edges = this.recordsFor(this.selected);
    fitEdgeCutsToSize(edges, this.size);
    const fitted = edges.find((c) => c.edgeIndex === this.primary);
    if (fitted && (fitted.faceADist !== this.values.a || fitted.faceBDist !== this.values.b)) {
      this.values = { ...this.values, a: fitted.faceADist, b: fitted.faceBDist };
      this.placeCones();
      this.panel?.refresh();
    }
    const remoteEdges = [...this.remote.values()].map((r) => {
      const list = this.recordsFor(r.edges);
      fitEdgeCutsToSize(list, r.size);
      return { objectId: r.objectId, edges: list };
    });
    const { mode, a, b } = this.values;
    this.onEdgeCutChange?.({ edgeIndex: this.primary, faceADist: a, faceBDist: b, mode, edges, remoteEdges });
  }

  private remoteRecord(objectId: string, size: Vec3, position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): RemoteSelection {
    let r = this.remote.get(objectId);
    if (!r) {
      r = { objectId, edges: new Set(), size: { ...size }, position: new THREE.Vector3(), quaternion: new THREE.Quaternion(), lines: null };
      this.remote.set(objectId, r);
    }
    r.size = { ...size };
    r.position.set(position.x, position.y, position.z);
    r.quaternion.set(quaternion.x, quaternion.y, quaternion.z, quaternion.w);
    return r;
  }

  private redrawRemote(r: RemoteSelection): void {
    if (r.lines) {
      r.lines.removeFromParent();
      disposeObjectTree(r.lines);
    }
    const matrix = new THREE.Matrix4().compose(r.position, r.quaternion, new THREE.Vector3(1, 1, 1));
    r.lines = createMarkLine(edgeSegments(r.edges, r.size, matrix), EDGE_MARK_COLOR, 4, 0.95);
    setLineResolution(r.lines, this.view);
    this.remoteGroup.add(r.lines);
  }

  private dropRemote(r: RemoteSelection): void {
    if (r.lines) {
      r.lines.removeFromParent();
      disposeObjectTree(r.lines);
    }
    this.remote.delete(r.objectId);
  }
}
