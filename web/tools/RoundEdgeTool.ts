import * as THREE from 'three';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import type { EdgeCut, EdgeCutMode, Vec3 } from '../document/recordTypes';
import { maxRoundEdgeFaceADist, maxRoundEdgeFaceBDist, roundEdgeEndSign, roundEdgeEndZ } from '../geometry/latheSolid';
import { i18n } from '../i18n';
import {
  applyModeChoice,
  commitConeDistance,
  solveChamferPair,
  valuesFromCut,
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

/** The selected end's cut as the round edge tool reports it. */
export interface RoundEdgeCutChange {
  edgeIndex: number;
  faceADist: number;
  faceBDist: number;
  mode: EdgeCutMode;
}

const PICK_TUBE = 0.008;
const RIM_SEGMENTS = 64;
const UNCUT_END: Readonly<EdgeCutValues> = Object.freeze({ mode: 'round', a: 0, b: 0, angleDeg: 45 });

/**
 * Edits the cuts of the two rims of a cylinder or round bar: A runs in from the rim towards the
 * axis, B along the part from the end face. One end is selected while the tool is shown.
 */
export class RoundEdgeTool {
  readonly group = new THREE.Group();
  onEdgeCutChange: ((change: RoundEdgeCutChange) => void) | null = null;

  private size: Vec3 = { x: 0, y: 0, z: 0 };
  private cuts: readonly EdgeCut[] = [];
  private readonly picks = new THREE.Group();
  private rim: LineSegments2 | null = null;
  private end = -1;
  private hovered = -1;
  private hoverCone: ConeId | null = null;
  private drag: { cone: ConeId; startDist: number; startPx: THREE.Vector2 } | null = null;
  private values: EdgeCutValues = { ...UNCUT_END };
  private cones: Record<ConeId, ValueCone> | null = null;
  // The cones' meshes, kept with them: hover tests run on every pointer move.
  private coneMeshes: THREE.Mesh[] = [];
  private panel: ToolPanel | null = null;
  private view: ViewSize = windowViewSize();
  private readonly onLanguage = () => this.panel?.refresh();

  constructor() {
    this.group.name = 'RoundEdgeTool';
    this.group.visible = false;
    this.group.add(this.picks);
    i18n.on('languageChanged', this.onLanguage);
  }

  show(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3, cuts: readonly EdgeCut[]): void {
    this.hide();
    this.setPose(position, quaternion);
    this.size = { ...size };
    this.cuts = cuts;
    this.buildPickRings();
    this.group.visible = true;
    const first = cuts.find((c) => roundEdgeEndSign(c.edgeIndex) !== null);
    this.selectEnd(first ? first.edgeIndex : 0, first ?? null);
  }

  /** Follows the part's pose and size; a new radius or length also moves the pick rings and rim. */
  update(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3, cuts: readonly EdgeCut[]): void {
    this.setPose(position, quaternion);
    const resized = size.x !== this.size.x || size.z !== this.size.z;
    this.size = { ...size };
    this.cuts = cuts;
    if (resized && this.group.visible) {
      this.buildPickRings();
      this.buildRim();
    }
    if (this.end < 0) return;
    const cut = this.cutFor(this.end);
    if (cut) this.values = valuesFromCut(cut);
    this.placeCones();
    this.placePanel();
  }

  hide(): void {
    this.group.visible = false;
    this.end = -1;
    this.hovered = -1;
    this.hoverCone = null;
    this.drag = null;
    clearGroup(this.picks);
    this.removeMarks();
  }

  get isVisible(): boolean {
    return this.group.visible;
  }

  updateScale(camera: ToolCamera, view: ViewSize = windowViewSize()): void {
    this.view = view;
    if (this.cones) for (const cone of Object.values(this.cones)) cone.updateScreenScale(camera);
    if (this.rim) setLineResolution(this.rim, view);
    this.group.updateMatrixWorld(true);
  }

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

  onMouseDown(raycaster: THREE.Raycaster, pointerPx: THREE.Vector2Like): boolean {
    if (!this.group.visible) return false;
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
    const end = hit.object.userData.edgeIndex as number;
    this.selectEdgeByIndex(end, this.cutFor(end));
    return true;
  }

  onDrag(pointerPx: THREE.Vector2Like, camera: ToolCamera): void {
    const drag = this.drag;
    if (!drag || this.end < 0) return;
    const sign = roundEdgeEndSign(this.end)!;
    const local = drag.cone === 'A' ? new THREE.Vector3(-1, 0, 0) : new THREE.Vector3(0, 0, -sign);
    const dir = local.applyQuaternion(this.group.quaternion);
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

  selectEdgeByIndex(end: number, cut: EdgeCut | null): void {
    if (!this.group.visible || roundEdgeEndSign(end) === null) return;
    this.selectEnd(end, cut);
  }

  applyWheelAdjustment(cone: ConeId, sign: number): boolean {
    if (this.end < 0 || !this.group.visible) return false;
    const current = cone === 'A' ? this.values.a : this.values.b;
    this.commit(cone, roundToGrid(Math.max(0, current + Math.sign(sign) * EDGE_DIST_GRID)));
    return true;
  }

  beginHoveredValueInputWithChar(ch: string): boolean {
    if (this.end < 0 || !this.panel) return false;
    return this.panel.beginEdit(this.hoverCone ?? 'A', ch);
  }

  get selectedEdge(): number {
    return this.end;
  }

  get hoveredEdge(): number {
    return this.hovered;
  }

  get hoveredCone(): ConeId | null {
    return this.hoverCone;
  }

  get isDragging(): boolean {
    return this.drag !== null;
  }

  get currentValues(): Readonly<EdgeCutValues> {
    return this.values;
  }

  get panelElement(): HTMLElement | null {
    return this.panel?.root ?? null;
  }

  get coneObjects(): Readonly<Record<ConeId, THREE.Object3D>> | null {
    return this.cones ? { A: this.cones.A.group, B: this.cones.B.group } : null;
  }

  /** The pick ring of an end (for tests and anchoring). */
  pickRing(end: number): THREE.Mesh | null {
    return (this.picks.children.find((c) => c.userData.edgeIndex === end) as THREE.Mesh | undefined) ?? null;
  }

  dispose(): void {
    this.hide();
    i18n.off('languageChanged', this.onLanguage);
    this.group.removeFromParent();
  }

  // ---- internals -------------------------------------------------------------------------

  private get radius(): number {
    return this.size.x / 2;
  }

  private setPose(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    this.group.position.set(position.x, position.y, position.z);
    this.group.quaternion.set(quaternion.x, quaternion.y, quaternion.z, quaternion.w);
    this.group.updateMatrixWorld(true);
  }

  private cutFor(end: number): EdgeCut | null {
    return this.cuts.find((c) => c.edgeIndex === end) ?? null;
  }

  private limits(): ConeLimits {
    const other = this.cutFor(this.end === 0 ? 1 : 0);
    return {
      A: maxRoundEdgeFaceADist(this.values.mode, this.radius),
      B: maxRoundEdgeFaceBDist(this.size.z, other?.faceBDist ?? 0),
    };
  }

  private buildPickRings(): void {
    clearGroup(this.picks);
    for (const end of [0, 1]) {
      const geometry = new THREE.TorusGeometry(Math.max(this.radius, 1e-6), PICK_TUBE, 8, 32);
      const material = new THREE.MeshBasicMaterial({ transparent: true, opacity: 0, depthTest: false, depthWrite: false });
      const ring = new THREE.Mesh(geometry, material);
      ring.position.z = roundEdgeEndZ(end, this.size.z)!;
      ring.layers.enable(HANDLE_LAYER);
      ring.userData.edgeIndex = end;
      this.picks.add(ring);
    }
    this.picks.updateMatrixWorld(true);
  }

  private buildRim(): void {
    if (this.rim) {
      this.rim.removeFromParent();
      disposeObjectTree(this.rim);
      this.rim = null;
    }
    if (this.end < 0) return;
    const z = roundEdgeEndZ(this.end, this.size.z)!;
    const points: THREE.Vector3[] = [];
    for (let i = 0; i < RIM_SEGMENTS; i++) {
      const t0 = (i / RIM_SEGMENTS) * Math.PI * 2;
      const t1 = ((i + 1) / RIM_SEGMENTS) * Math.PI * 2;
      points.push(
        new THREE.Vector3(Math.cos(t0) * this.radius, Math.sin(t0) * this.radius, z),
        new THREE.Vector3(Math.cos(t1) * this.radius, Math.sin(t1) * this.radius, z),
      );
    }
    this.rim = createMarkLine(points, EDGE_MARK_COLOR, 6, 1);
    setLineResolution(this.rim, this.view);
    this.group.add(this.rim);
  }

  private removeMarks(): void {
    this.end = -1;
    this.buildRim();
    if (this.cones) {
      this.cones.A.dispose();
      this.cones.B.dispose();
      this.cones = null;
      this.coneMeshes = [];
    }
    this.panel?.dispose();
    this.panel = null;
  }

  private selectEnd(end: number, cut: EdgeCut | null): void {
    this.removeMarks();
    this.end = end;
    this.values = cut ? valuesFromCut(cut) : { ...UNCUT_END };
    this.buildRim();
    this.cones = { A: new ValueCone('A', CONE_A_COLOR, false), B: new ValueCone('B', CONE_B_COLOR, false) };
    this.coneMeshes = [this.cones.A.mesh, this.cones.B.mesh];
    this.group.add(this.cones.A.group, this.cones.B.group);
    this.panel = new ToolPanel({
      raisePx: 80,
      content: () => edgePanelContent(this.values, 'panel.property.roundEdgeMode', () => false),
      onButton: (mode) => this.chooseMode(mode as EdgeCutMode),
      onCommit: (key, text) => this.commitTyped(key, text),
      tabTarget: distanceTabTarget,
    });
    this.group.add(this.panel.object);
    this.placeCones();
    this.placePanel();
  }

  private placeCones(): void {
    if (!this.cones || this.end < 0) return;
    const z = roundEdgeEndZ(this.end, this.size.z)!;
    const sign = roundEdgeEndSign(this.end)!;
    this.cones.A.place(new THREE.Vector3(this.radius - this.values.a, 0, z), new THREE.Vector3(-1, 0, 0));
    this.cones.B.place(new THREE.Vector3(this.radius, 0, z - sign * this.values.b), new THREE.Vector3(0, 0, -sign));
    this.group.updateMatrixWorld(true);
  }

  private placePanel(): void {
    if (!this.panel || this.end < 0) return;
    this.panel.object.position.set(this.radius, 0, roundEdgeEndZ(this.end, this.size.z)!);
    this.panel.refresh();
  }

  private setHoverCone(cone: ConeId | null): void {
    this.hoverCone = cone;
    if (!this.cones) return;
    for (const id of ['A', 'B'] as const) this.cones[id].setHighlighted(cone === id || this.drag?.cone === id);
  }

  private commit(cone: ConeId, value: number, fromDrag = false): void {
    const next = commitConeDistance(this.values, cone, value, this.limits());
    if (!next) {
      this.panel?.refresh();
      return;
    }
    const unchanged = next.a === this.values.a && next.b === this.values.b;
    this.values = next;
    this.placeCones();
    this.panel?.refresh();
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
    if (metres !== null) this.commit(key === 'B' ? 'B' : 'A', metres);
  }

  private chooseMode(mode: EdgeCutMode): void {
    const limits = { ...this.limits(), A: maxRoundEdgeFaceADist(mode, this.radius) };
    const next = applyModeChoice(this.values, mode, limits, false);
    // A radial cut deeper than the radius only fits the `cut` mode.
    this.values = { ...next, a: Math.min(next.a, limits.A) };
    this.placeCones();
    this.panel?.refresh();
    this.report();
  }

  private report(): void {
    if (this.end < 0) return;
    const { mode, a, b } = this.values;
    this.onEdgeCutChange?.({ edgeIndex: this.end, faceADist: a, faceBDist: b, mode });
  }
}
