import * as THREE from 'three';
import type { SlantCut, SlantCutAxis, Vec3 } from '../document/recordTypes';
import { findSlantCut, isWidthSlantEnd, slantCutPlaneZ, widthSlantCutPlaneX } from '../geometry/slantCuts';
import { firstNumberText, readTypedAngle, A_STYLE, B_STYLE } from './edgeCutPanelContent';
import {
  clearGroup,
  CONE_A_COLOR,
  CONE_B_COLOR,
  nearestShownHit,
  ValueCone,
  windowViewSize,
  type ConeId,
  type ToolCamera,
  type ViewSize,
} from './edgeToolParts';
import { gizmoScreenScale } from './gizmoCommon';
import { SlantOverlays } from './slantOverlays';
import {
  axesOf,
  candidateAngles,
  endOuterCoordinate,
  endsOf,
  limitSlantAngle,
  pickCandidate,
  slantConeLayout,
  snapSlantAngle,
  wheelSlantAngle,
  type SlantCrossSection,
  type Side,
} from './slantCutMath';
import { ToolPanel, type PanelValue } from './toolPanel';

export type { SlantCrossSection } from './slantCutMath';

/** A new cut for one end; an angle of 0 removes that end's cut. */
export interface SlantCutChange {
  end: number;
  axis: SlantCutAxis;
  angleDeg: number;
}

interface SlantHandle {
  cone: ValueCone;
  axis: SlantCutAxis;
  side: Side;
}

const coneOf = (axis: SlantCutAxis): ConeId => (axis === 'y' ? 'A' : 'B');
const axisOf = (cone: ConeId): SlantCutAxis => (cone === 'A' ? 'y' : 'xz');
const toVec = (v: Vec3): THREE.Vector3 => new THREE.Vector3(v.x, v.y, v.z);

/**
 * Tilts the end cuts of pipes, steel profiles, corrugated sheets and wire mesh. Cone A turns the
 * cut about the part's vertical axis, cone B about its lateral axis; one of them at a time.
 */
export class SlantCutTool {
  readonly group = new THREE.Group();
  onSlantCutChange: ((change: SlantCutChange) => void) | null = null;

  private size: Vec3 = { x: 0, y: 0, z: 0 };
  private cuts: readonly SlantCut[] = [];
  private section: SlantCrossSection = 'rect';
  private end = -1;
  private hoveredEnd: number | null = null;
  private angles: Record<SlantCutAxis, number> = { y: 0, xz: 0 };
  private handles: SlantHandle[] = [];
  // The handles' cone meshes in the same order: hover tests run on every pointer move.
  private handleMeshes: THREE.Mesh[] = [];
  private hover: SlantHandle | null = null;
  private drag: SlantHandle | null = null;
  /** The side of the cone pressed, which decides the first direction of a drag from no cut. */
  private dragSide: Side = 1;
  private readonly guides = new THREE.Group();
  private readonly overlays: SlantOverlays;
  private panel: ToolPanel | null = null;
  private editSide: Side = 1;
  private handleScale = 1;
  private view: ViewSize = windowViewSize();
  private readonly raycaster = new THREE.Raycaster();
  private readonly inverse = new THREE.Matrix4();
  private readonly ray = new THREE.Ray();

  constructor() {
    this.group.name = 'SlantCutTool';
    this.group.visible = false;
    this.overlays = new SlantOverlays(this.group);
    this.group.add(this.guides);
  }

  show(
    position: THREE.Vector3Like,
    quaternion: THREE.QuaternionLike,
    size: Vec3,
    cuts: readonly SlantCut[],
    section: SlantCrossSection,
  ): void {
    this.hide();
    this.setPose(position, quaternion);
    this.size = { ...size };
    this.cuts = cuts;
    this.section = section;
    this.group.visible = true;
    const ends = endsOf(section);
    const first = cuts.find((c) => ends.includes(c.end));
    this.selectEndByIndex(first ? first.end : 0);
  }

  update(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3, cuts: readonly SlantCut[]): void {
    this.setPose(position, quaternion);
    this.size = { ...size };
    this.cuts = cuts;
    if (this.end < 0) return;
    this.loadAngles();
    this.rebuild();
    if (this.hoveredEnd !== null) this.overlays.showHover(this.size, this.section, this.cuts, this.hoveredEnd);
  }

  hide(): void {
    this.group.visible = false;
    this.end = -1;
    this.hoveredEnd = null;
    this.hover = null;
    this.drag = null;
    this.angles = { y: 0, xz: 0 };
    this.clearHandles();
    this.overlays.clear();
    this.panel?.dispose();
    this.panel = null;
  }

  get isVisible(): boolean {
    return this.group.visible;
  }

  updateScale(camera: ToolCamera, view: ViewSize = windowViewSize()): void {
    this.view = view;
    this.group.updateMatrixWorld(true);
    const scale = gizmoScreenScale(camera, this.group.getWorldPosition(new THREE.Vector3()));
    const moved = Math.abs(scale - this.handleScale) > 1e-12;
    this.handleScale = scale;
    if (moved && this.end >= 0) this.placeHandles();
    this.overlays.setResolution(view);
  }

  onMouseMove(raycaster: THREE.Raycaster): boolean {
    if (!this.group.visible || this.end < 0) return false;
    this.setHover(this.handleUnder(raycaster));
    return this.hover !== null;
  }

  onMouseDown(raycaster: THREE.Raycaster): boolean {
    if (!this.group.visible || this.end < 0) return false;
    const handle = this.handleUnder(raycaster);
    if (!handle) return false;
    this.drag = handle;
    this.dragSide = handle.side;
    this.setHover(handle);
    return true;
  }

  /** Turns the cut to where the pointer meets the cone's drag plane; Shift turns the 15° snap off. */
  onDrag(pointerNdc: THREE.Vector2Like, camera: ToolCamera, shift = false): void {
    const drag = this.drag;
    if (!drag || this.end < 0) return;
    this.raycaster.setFromCamera(new THREE.Vector2(pointerNdc.x, pointerNdc.y), camera);
    this.group.updateMatrixWorld(true);
    this.inverse.copy(this.group.matrixWorld).invert();
    const ray = this.ray.copy(this.raycaster.ray).applyMatrix4(this.inverse);
    const normal = drag.axis === 'y' ? ray.direction.y : ray.direction.x;
    const origin = drag.axis === 'y' ? ray.origin.y : ray.origin.x;
    if (Math.abs(normal) < 1e-9) return;
    const t = -origin / normal;
    if (t < 0) return;
    const hit = ray.at(t, new THREE.Vector3());
    const { S, C } = candidateAngles(this.end, drag.axis, this.size, hit);
    const current = this.angles[drag.axis];
    const reference = current !== 0 ? current : this.dragSide * 0.001;
    let angle = pickCandidate(S, C, reference);
    if (!shift) angle = snapSlantAngle(angle);
    this.applyAngle(drag.axis, angle);
  }

  onMouseUp(): void {
    this.drag = null;
    this.refreshHighlights();
  }

  selectEndByIndex(end: number): void {
    if (!this.group.visible || !endsOf(this.section).includes(end)) return;
    this.end = end;
    if (this.hoveredEnd === end) this.setHoveredEnd(null);
    this.loadAngles();
    if (!this.panel) {
      this.panel = new ToolPanel({
        raisePx: 60,
        content: () => ({ buttons: null, values: this.labelValues() }),
        onCommit: (key, text) => this.commitTyped(key, text),
        onBeginEdit: (key, typed) => {
          if (!typed) this.editSide = this.angles[axisOf(key === 'B' ? 'B' : 'A')] < 0 ? -1 : 1;
        },
        tabTarget: (key) => (this.section === 'sheet' ? null : key === 'A' ? 'B' : 'A'),
      });
      this.group.add(this.panel.object);
    }
    this.rebuild();
  }

  /** The end under the pointer on the selected part; the selected end itself counts as none. */
  setHoveredEnd(end: number | null): void {
    const next = end === null || end === this.end || !endsOf(this.section).includes(end) ? null : end;
    if (next === this.hoveredEnd) return;
    this.hoveredEnd = next;
    if (next === null) this.overlays.clearHover();
    else this.overlays.showHover(this.size, this.section, this.cuts, next);
  }

  applyWheelAdjustment(cone: ConeId, sign: number): boolean {
    if (this.end < 0 || !this.group.visible) return false;
    if (this.section === 'sheet' && cone === 'B') return false;
    const axis = axisOf(cone);
    const side: Side = this.hover && this.hover.axis === axis ? this.hover.side : 1;
    this.applyAngle(axis, wheelSlantAngle(this.angles[axis], side, sign));
    return true;
  }

  beginHoveredValueInputWithChar(ch: string): boolean {
    if (this.end < 0 || !this.panel) return false;
    const key = this.hover ? coneOf(this.hover.axis) : 'A';
    this.editSide = this.hover ? this.hover.side : this.angles[axisOf(key)] < 0 ? -1 : 1;
    return this.panel.beginEdit(key, ch);
  }

  get selectedEnd(): number {
    return this.end;
  }

  get hoveredSlantEnd(): number | null {
    return this.hoveredEnd;
  }

  get hoveredCone(): ConeId | null {
    return this.hover ? coneOf(this.hover.axis) : null;
  }

  get isDragging(): boolean {
    return this.drag !== null;
  }

  /** The signed angles the tool holds for the selected end. */
  get currentAngles(): Readonly<Record<SlantCutAxis, number>> {
    return this.angles;
  }

  get panelElement(): HTMLElement | null {
    return this.panel?.root ?? null;
  }

  /** The cones shown, with their axis and side (for anchoring and tests). */
  coneHandles(): { cone: ConeId; side: Side; object: THREE.Object3D }[] {
    return this.handles.map((h) => ({ cone: coneOf(h.axis), side: h.side, object: h.cone.mesh }));
  }

  get overlayObjects(): { selection: THREE.Object3D | null; hover: THREE.Object3D | null } {
    return this.overlays.objects;
  }

  dispose(): void {
    this.hide();
    this.overlays.dispose();
    this.group.removeFromParent();
  }

  // ---- internals -------------------------------------------------------------------------

  private setPose(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    this.group.position.set(position.x, position.y, position.z);
    this.group.quaternion.set(quaternion.x, quaternion.y, quaternion.z, quaternion.w);
    this.group.updateMatrixWorld(true);
  }

  private loadAngles(): void {
    const cut = findSlantCut(this.cuts, this.end);
    this.angles = { y: 0, xz: 0 };
    if (cut && axesOf(this.section).includes(cut.axis)) this.angles[cut.axis] = cut.angleDeg;
  }

  private currentCut(): SlantCut | null {
    for (const axis of axesOf(this.section)) {
      if (this.angles[axis] !== 0) return { end: this.end, axis, angleDeg: this.angles[axis] };
    }
    return null;
  }

  private applyAngle(axis: SlantCutAxis, angle: number): void {
    const limited = limitSlantAngle(this.end, axis, angle, this.size, this.cuts);
    const unchanged = this.angles[axis] === limited && (axis === 'y' ? this.angles.xz : this.angles.y) === 0;
    this.angles = axis === 'y' ? { y: limited, xz: 0 } : { y: 0, xz: limited };
    if (unchanged && this.drag) return;
    this.rebuild();
    this.onSlantCutChange?.({ end: this.end, axis, angleDeg: limited });
  }

  private rebuild(): void {
    this.placeHandles();
    this.overlays.showSelection(this.size, this.section, this.cuts, this.end, this.currentCut());
    this.placeLabel();
  }

  private clearHandles(): void {
    for (const h of this.handles) h.cone.dispose();
    this.handles = [];
    this.handleMeshes = [];
    clearGroup(this.guides);
  }

  private placeHandles(): void {
    const keepHover = this.hover ? { axis: this.hover.axis, side: this.hover.side } : null;
    const keepDrag = this.drag ? { axis: this.drag.axis, side: this.drag.side } : null;
    this.clearHandles();
    this.hover = null;
    this.drag = null;
    const cut = this.currentCut();
    const layout = slantConeLayout(this.end, this.section, this.size, cut?.axis ?? 'y', cut?.angleDeg ?? 0, this.handleScale * 0.08);
    for (const placement of layout.cones) {
      const cone = new ValueCone(coneOf(placement.axis), placement.axis === 'y' ? CONE_A_COLOR : CONE_B_COLOR, false, 999);
      cone.place(toVec(placement.position), toVec(placement.direction));
      cone.setScale(this.handleScale);
      const handle: SlantHandle = { cone, axis: placement.axis, side: placement.side };
      this.group.add(cone.group);
      this.handles.push(handle);
      this.handleMeshes.push(cone.mesh);
      const same = (k: { axis: SlantCutAxis; side: Side } | null) => k && k.axis === handle.axis && k.side === handle.side;
      if (same(keepHover)) this.hover = handle;
      // A drag keeps its handle even when the cut flips to the other side.
      if (keepDrag && keepDrag.axis === handle.axis) this.drag = handle;
    }
    for (const guide of layout.guides) {
      const geometry = new THREE.BufferGeometry().setFromPoints([toVec(guide.from), toVec(guide.to)]);
      const material = new THREE.LineBasicMaterial({
        color: guide.axis === 'y' ? CONE_A_COLOR : CONE_B_COLOR,
        transparent: true,
        opacity: 0.9,
        depthTest: false,
        depthWrite: false,
      });
      const line = new THREE.LineSegments(geometry, material);
      line.renderOrder = 998;
      line.raycast = () => {};
      this.guides.add(line);
    }
    this.refreshHighlights();
    this.group.updateMatrixWorld(true);
  }

  private placeLabel(): void {
    if (!this.panel) return;
    const cut = this.currentCut();
    const p = this.panel.object.position;
    if (isWidthSlantEnd(this.end)) p.set(cut ? widthSlantCutPlaneX(0, this.size, cut) : endOuterCoordinate(this.end, this.size), 0, 0);
    else p.set(0, 0, cut ? slantCutPlaneZ(0, 0, this.size, cut) : endOuterCoordinate(this.end, this.size));
    this.panel.refresh();
  }

  private labelValues(): PanelValue[] {
    const value = (key: ConeId, style: { color: string; border: string }): PanelValue => {
      const text = `${Math.abs(this.angles[axisOf(key)]).toFixed(1)}°`;
      return { key, label: `${key}: `, text, editText: firstNumberText(text), editable: true, ...style };
    };
    const list = [value('A', A_STYLE)];
    if (this.section !== 'sheet') list.push(value('B', B_STYLE));
    return list;
  }

  private commitTyped(key: string, text: string): void {
    const value = readTypedAngle(text);
    if (value === null) return;
    const axis = axisOf(key === 'B' ? 'B' : 'A');
    this.applyAngle(axis, this.editSide === -1 ? -value : value);
  }

  private handleUnder(raycaster: THREE.Raycaster): SlantHandle | null {
    const hit = nearestShownHit(raycaster, this.handleMeshes);
    return hit ? (this.handles[this.handleMeshes.indexOf(hit.object as THREE.Mesh)] ?? null) : null;
  }

  private setHover(handle: SlantHandle | null): void {
    this.hover = handle;
    this.refreshHighlights();
  }

  private refreshHighlights(): void {
    for (const h of this.handles) h.cone.setHighlighted(h === this.hover || h === this.drag);
  }
}
