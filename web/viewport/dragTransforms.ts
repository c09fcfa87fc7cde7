// Handle drags: what each manipulator callback changes while the pointer moves, and how the
// drag becomes one undo step at its release. Moves and turns move meshes only until then.
import * as THREE from 'three';
import type { EdgeCut, ModelPatch, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { minSizeForRoundEdgeCuts } from '../geometry/latheSolid';
import { maxSizeOnAxis } from '../state/arrangeActions';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import type { Pose } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { t } from '../state/links';
import type { AxisName } from '../tools/gizmoCommon';
import { findMoveSnap } from '../tools/moveSnap';
import { RESIZE_DIRECTIONS, ResizeDirection } from '../tools/ResizeGizmo';
import { findResizeSnap, type ResizeSnapResult } from '../tools/resizeSnap';
import { SnapTargets } from '../tools/snapTargets';
import { storeSnapWorld } from '../tools/snapWorld';
import type { SnapPointRenderer } from '../tools/SnapPointRenderer';
import {
  computeManipulatorAnchor,
  computeSelectionCenter,
  computeSpaceQuaternion,
  objectSizeOf,
  type AttachHost,
  type MovableAttachFacts,
} from './attachment';
import {
  handleManipulatorEdgeCutChange,
  handleManipulatorRoundEdgeCutChange,
  handleManipulatorSlantCutChange,
} from './edgeCutWrites';
import { DragLabels } from './dragLabels';

export interface DragHost extends AttachHost {
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  readonly snapRenderer: SnapPointRenderer;
  reattachManipulatorToSelection(): void;
  refreshOutlineFor(id: string): void;
  rebuildMesh(id: string): void;
  /** A wheel step is being applied: snapping stays off. */
  readonly wheelAdjusting: boolean;
  readonly movable?: MovableDragLinks;
}

/** What a drag needs of movable groups: the chosen group's marker, and records seen through groups. */
export interface MovableDragLinks extends MovableAttachFacts {
  designPoseOf(objectId: string, pose: Pose): Pose;
}

interface StartState {
  position: THREE.Vector3;
  quaternion: THREE.Quaternion;
  size: THREE.Vector3;
  startArrowPoint?: THREE.Vector3;
}

/** Axis x of the handles is the local z, y is y, z is x. */
const AXIS_VECTORS: Record<AxisName, THREE.Vector3> = {
  x: new THREE.Vector3(0, 0, 1),
  y: new THREE.Vector3(0, 1, 0),
  z: new THREE.Vector3(1, 0, 0),
};

const MIN_SIZE = 0.001;
const SIZE_TOLERANCE = 1e-6;

const toVec = (v: THREE.Vector3Like): Vec3 => ({ x: v.x, y: v.y, z: v.z });
const toQuat = (q: THREE.Quaternion) => ({ x: q.x, y: q.y, z: q.z, w: q.w });

function objectOf(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

type Arrowed = SceneModel & { arrowPoint?: Vec3 };

export class DragTransforms {
  private startStates = new Map<string, StartState>();
  private startCenter = new THREE.Vector3();
  private startComment: {
    id: string;
    position: THREE.Vector3;
    arrowPoint: THREE.Vector3;
    handle: string;
  } | null = null;
  private animCenter = new THREE.Vector3();
  private activeResizeSnap: ResizeSnapResult | null = null;
  private shiftHeld = false;
  private dragging = false;

  /** The length and angle labels shown while a dimension or a protractor is dragged. */
  readonly labels: DragLabels;

  constructor(private readonly host: DragHost) {
    this.labels = new DragLabels(host);
  }

  get isDragging(): boolean {
    return this.dragging;
  }

  get dragShiftHeld(): boolean {
    return this.shiftHeld;
  }

  set dragShiftHeld(on: boolean) {
    this.shiftHeld = on;
  }

  /** The point turns are made about and moves are measured from, as captured at the press. */
  get dragCenter(): THREE.Vector3 {
    return this.startCenter;
  }

  setupManipulatorCallbacks(): void {
    const m = this.host.manipulator;
    if (!m) return;
    m.onPositionChange = (p) => this.handleManipulatorMove(p);
    m.onAxisRotation = (axis, deg) => this.handleManipulatorRotation(axis, deg);
    m.onRotationAnimQueueStart = () => this.beginQuarterTurns();
    m.onAxisRotationDeltaStep = (axis, deg) => this.handleManipulatorRotationDeltaStep(axis, deg);
    m.onRotationAnimQueueEnd = () => this.endQuarterTurns();
    m.onSizeChange = (size, position) => this.handleManipulatorResize(size, position);
    m.onAngleChange = (angle) => this.handleManipulatorAngleChange(angle);
    m.onManiLocateChange = (n) => this.onManiLocateChange(n);
    m.onEdgeCutChange = (change) => handleManipulatorEdgeCutChange(this.host, change);
    m.onRoundEdgeCutChange = (change) => handleManipulatorRoundEdgeCutChange(this.host, change);
    m.onSlantCutChange = (change) => handleManipulatorSlantCutChange(this.host, change);
  }

  private meshes(): THREE.Object3D[] {
    return [...this.host.registryEntries()].map(([, mesh]) => mesh);
  }

  /** What the drag snaps onto, gathered at its first snap: every part but the selected ones. */
  private snapTargets: { targets: SnapTargets; objects: unknown } | null = null;

  private dragSnapTargets(): SnapTargets {
    // A resize writes its own part on each move; a change of any other part gathers them again.
    const objects = useObjectStore.getState().objects;
    const kept = this.snapTargets;
    if (kept && (kept.objects === objects || kept.targets.matches(storeSnapWorld()))) {
      kept.objects = objects;
      return kept.targets;
    }
    const selected = new Set(this.selectedIds());
    const targets = new SnapTargets(this.meshes(), storeSnapWorld(), (_mesh, id) => selected.has(id));
    this.snapTargets = { targets, objects };
    return targets;
  }

  private selectedIds(): string[] {
    return useEditorStore.getState().selectedObjectIds;
  }

  // ---- press ---------------------------------------------------------------------------

  /** The drag began at the press: one step opens and the start poses are kept. */
  beginDrag(): void {
    this.dragging = true;
    this.snapTargets = null;
    const marker = this.movableMarker();
    if (marker) {
      // A group's axis is no undo step: only the marker's start is kept.
      this.markerStart = { position: marker.position.clone(), quaternion: marker.quaternion.clone() };
      this.startStates.clear();
      this.startComment = null;
      this.startCenter.copy(marker.position);
      return;
    }
    saveSnapshot();
    this.captureDragStartStates();
    this.labels.beginDimensionResizeOverlay();
  }

  private markerStart: { position: THREE.Vector3; quaternion: THREE.Quaternion } | null = null;

  /** In the motion mode, the selected group's marker when the handles are on it. */
  movableMarker(): THREE.Object3D | null {
    if (useAppModeStore.getState().appMode !== 'movable') return null;
    return this.host.movable?.markers.selectedMarker ?? null;
  }

  private moveMarker(position: THREE.Vector3 | null, rotation: THREE.Quaternion | null): void {
    const marker = this.movableMarker();
    const start = this.markerStart;
    const id = useMovableStore.getState().selectedGroupId;
    if (!marker || !start || !id) return;
    if (position) {
      marker.position.copy(position);
      useMovableStore.getState().updateGroup(id, { axisPosition: toVec(position) });
      this.host.manipulator?.updateBalloonValue(position.clone().sub(start.position).length());
    }
    if (rotation) {
      marker.quaternion.copy(start.quaternion).premultiply(rotation);
      useMovableStore.getState().updateGroup(id, { axisQuaternion: toQuat(marker.quaternion) });
    }
  }

  captureDragStartStates(): void {
    this.startStates.clear();
    const ids = this.selectedIds();
    for (const id of ids) {
      const mesh = this.host.getMesh(id);
      if (!mesh) continue;
      const arrow = (objectOf(id) as Arrowed | undefined)?.arrowPoint;
      this.startStates.set(id, {
        position: mesh.position.clone(),
        quaternion: mesh.quaternion.clone(),
        size: objectSizeOf(mesh),
        startArrowPoint: arrow ? new THREE.Vector3(arrow.x, arrow.y, arrow.z) : undefined,
      });
    }
    const { toolMode, coordSpace } = useEditorStore.getState();
    const turning = toolMode === 'move' || toolMode === 'rotate';
    const primary = this.host.selectedMesh;
    if (coordSpace === 'local' && ids.length > 1 && turning && primary)
      this.startCenter.copy(primary.position);
    else if (ids.length === 1 && turning) this.startCenter.copy(computeManipulatorAnchor(this.host));
    else this.startCenter.copy(computeSelectionCenter(this.host, ids));
    this.startComment = null;
    if (toolMode === 'move' && ids.length === 1) {
      const comment = objectOf(ids[0]) as Arrowed | undefined;
      if (comment?.type === 'comment' && comment.arrowPoint) {
        this.startComment = {
          id: comment.id,
          position: new THREE.Vector3(comment.position.x, comment.position.y, comment.position.z),
          arrowPoint: new THREE.Vector3(comment.arrowPoint.x, comment.arrowPoint.y, comment.arrowPoint.z),
          handle: this.host.activeCommentHandle ?? 'middle',
        };
      }
    }
  }

  // ---- snapping ------------------------------------------------------------------------

  isSnapActive(): boolean {
    if (this.host.wheelAdjusting) return false;
    const on = useSettingsStore.getState().snapEnabled;
    return this.shiftHeld ? !on : on;
  }

  private cameraDistanceTo(point: THREE.Vector3): number {
    const camera = this.host.getActiveCamera();
    return (camera as THREE.PerspectiveCamera).isPerspectiveCamera ? camera.position.distanceTo(point) : 1;
  }

  applyMoveSnap(): void {
    const marker = this.host.snapRenderer;
    if (!this.isSnapActive()) {
      marker.showSnap(null);
      return;
    }
    const dragged = this.selectedIds()
      .map((id) => this.host.getMesh(id))
      .filter((m): m is THREE.Object3D => !!m);
    const { gridSnapEnabled, gridPitchMm, gridSubDiv } = useSettingsStore.getState();
    const grid = gridSnapEnabled ? { pitchM: gridPitchMm / 1000, subDiv: gridSubDiv } : null;
    const snap = findMoveSnap(dragged, this.dragSnapTargets(), this.cameraDistanceTo(this.startCenter), grid);
    if (!snap) {
      marker.showSnap(null);
      return;
    }
    for (const mesh of dragged) {
      mesh.userData._snapBasePos = mesh.position.clone();
      mesh.position.add(snap.offset);
    }
    marker.showSnap(snap);
  }

  /** The resize snap of the active handle; one that would make the part larger than its stock is not taken. */
  applyResizeSnap(): void {
    const marker = this.host.snapRenderer;
    const manipulator = this.host.manipulator;
    const direction = manipulator?.activeResizeDirection ?? ResizeDirection.none;
    const mesh = this.host.selectedMesh;
    const object = mesh ? objectOf(mesh.userData.objectId as string) : undefined;
    if (!this.isSnapActive() || direction === ResizeDirection.none || !mesh || !object) {
      this.activeResizeSnap = null;
      marker.showSnap(null);
      return;
    }
    const info = RESIZE_DIRECTIONS[direction];
    const axis: 'x' | 'z' = info.axis === 'x' ? 'x' : 'z';
    const symmetric = object.getResizeHandleConfig().symmetricAxes[axis];
    const snap = findResizeSnap(
      mesh,
      this.dragSnapTargets(),
      direction,
      this.cameraDistanceTo(mesh.position),
      symmetric,
      this.selectedIds(),
    );
    const cap = maxSizeOnAxis(object, axis);
    if (!snap || (cap !== undefined && snap.newSize[axis] > cap + SIZE_TOLERANCE)) {
      this.activeResizeSnap = null;
      marker.showSnap(null);
      return;
    }
    this.applyMeshResize(mesh, toVec(snap.newSize), toVec(snap.newPosition));
    this.activeResizeSnap = snap;
    marker.showSnap(snap);
  }

  /** Shift pressed or let go mid-drag: the last snap is undone and the new rule applied at once. */
  updateShiftSnapCancelDuringDrag(shiftHeld: boolean): void {
    if (!this.dragging) return;
    this.shiftHeld = shiftHeld;
    if (useEditorStore.getState().toolMode === 'scale') {
      const mesh = this.host.selectedMesh;
      const object = mesh ? objectOf(mesh.userData.objectId as string) : undefined;
      if (mesh && object) this.applyMeshResize(mesh, object.size, object.position);
      this.applyResizeSnap();
      return;
    }
    for (const id of this.selectedIds()) {
      const mesh = this.host.getMesh(id);
      const base = mesh?.userData._snapBasePos as THREE.Vector3 | undefined;
      if (mesh && base) mesh.position.copy(base);
    }
    this.applyMoveSnap();
  }

  // ---- moves ---------------------------------------------------------------------------

  handleManipulatorMove(position: THREE.Vector3): void {
    if (this.markerStart) {
      this.moveMarker(position, null);
      return;
    }
    if (this.startComment) {
      this.applyCommentHandleDrag(position);
      return;
    }
    if (this.startStates.size === 0) {
      this.host.selectedMesh?.position.copy(position);
      this.applyMoveSnap();
      return;
    }
    const delta = position.clone().sub(this.startCenter);
    for (const [id, start] of this.startStates) {
      const mesh = this.host.getMesh(id);
      if (!mesh) continue;
      delete mesh.userData._snapBasePos;
      mesh.position.copy(start.position).add(delta);
      if (start.startArrowPoint) mesh.userData._dragArrowPoint = start.startArrowPoint.clone().add(delta);
    }
    this.applyMoveSnap();
    const primary = this.host.selectedMesh;
    const start = primary ? this.startStates.get(primary.userData.objectId as string) : undefined;
    if (primary && start) {
      const d = primary.position.clone().sub(start.position);
      const ax = Math.abs(d.x);
      const ay = Math.abs(d.y);
      const az = Math.abs(d.z);
      const largest = ax >= ay && ax >= az ? d.x : ay >= az ? d.y : d.z;
      this.host.manipulator?.updateBalloonValue(largest);
    }
    this.refreshRefPositionForOne();
  }

  private refreshRefPositionForOne(): void {
    if (this.startStates.size !== 1) return;
    const mesh = this.host.selectedMesh;
    if (!mesh) return;
    this.host.manipulator?.refreshRefPosition(
      mesh.position,
      mesh.quaternion,
      objectSizeOf(mesh).z,
      useEditorStore.getState().maniLocate,
    );
  }

  /** A comment dragged by its arrow or text handle: written at each step, the arrow snapping to a corner. */
  applyCommentHandleDrag(position: THREE.Vector3): void {
    const start = this.startComment;
    if (!start) return;
    const comment = objectOf(start.id) as
      | (Arrowed & {
          computeHandleDragResult(h: string, d: Vec3, p: Vec3, a: Vec3): { position: Vec3; arrowPoint: Vec3 };
        })
      | undefined;
    const mesh = this.host.getMesh(start.id);
    if (!comment || !mesh) return;
    const delta = position.clone().sub(this.startCenter);
    const result = comment.computeHandleDragResult(
      start.handle,
      toVec(delta),
      toVec(start.position),
      toVec(start.arrowPoint),
    );
    useObjectStore
      .getState()
      .updateObject(start.id, { position: result.position, arrowPoint: result.arrowPoint });
    mesh.position.set(result.position.x, result.position.y, result.position.z);
  }

  // ---- turns ---------------------------------------------------------------------------

  private turnAbout(
    mesh: THREE.Object3D,
    centre: THREE.Vector3,
    r: THREE.Quaternion,
    from: StartState | null,
  ): void {
    const position = from ? from.position.clone() : mesh.position.clone();
    const orientation = from ? from.quaternion.clone() : mesh.quaternion.clone();
    mesh.position.copy(position.sub(centre).applyQuaternion(r).add(centre));
    mesh.quaternion.copy(orientation.premultiply(r));
  }

  private rotationFor(axis: AxisName, degrees: number): THREE.Quaternion {
    const m = this.host.manipulator;
    const space = m ? m.getRotationSpaceQuaternion() : computeSpaceQuaternion(this.host);
    const direction = AXIS_VECTORS[axis].clone().applyQuaternion(space).normalize();
    return new THREE.Quaternion().setFromAxisAngle(direction, THREE.MathUtils.degToRad(degrees));
  }

  handleManipulatorRotation(axis: AxisName, degrees: number): void {
    const r = this.rotationFor(axis, degrees);
    if (this.markerStart) {
      this.moveMarker(null, r);
      this.host.manipulator?.updateBalloonValue(degrees);
      return;
    }
    const several = this.startStates.size > 1;
    for (const [id, start] of this.startStates) {
      const mesh = this.host.getMesh(id);
      if (!mesh) continue;
      this.turnAbout(mesh, this.startCenter, r, start);
      if (several && start.startArrowPoint)
        mesh.userData._dragArrowPoint = start.startArrowPoint
          .clone()
          .sub(this.startCenter)
          .applyQuaternion(r)
          .add(this.startCenter);
    }
    this.refreshRefPositionForOne();
    const m = this.host.manipulator;
    if (!m) return;
    m.updateBalloonValue(degrees);
    m.setBalloonSubLabel(
      m.isRotationSnappedTo45
        ? t('manipulator.rotationSnap')
        : `${t('manipulator.rotationStep')} ${m.rotationPrecision}°`,
    );
  }

  private quarterTurnsRunning = false;

  get isQuarterTurning(): boolean {
    return this.quarterTurnsRunning;
  }

  private beginQuarterTurns(): void {
    this.quarterTurnsRunning = true;
    saveSnapshot();
    this.animCenter.copy(computeManipulatorAnchor(this.host));
  }

  handleManipulatorRotationDeltaStep(axis: AxisName, degrees: number): void {
    const r = this.rotationFor(axis, degrees);
    const ids = this.selectedIds();
    for (const id of ids) {
      const mesh = this.host.getMesh(id);
      if (!mesh) continue;
      this.turnAbout(mesh, this.animCenter, r, null);
      const arrow = mesh.userData._dragArrowPoint as THREE.Vector3 | undefined;
      const own = (objectOf(id) as Arrowed | undefined)?.arrowPoint;
      if (ids.length > 1 && (arrow || own)) {
        const p = arrow ?? new THREE.Vector3(own!.x, own!.y, own!.z);
        mesh.userData._dragArrowPoint = p.sub(this.animCenter).applyQuaternion(r).add(this.animCenter);
      }
    }
    this.refreshRefPositionForOne();
  }

  private endQuarterTurns(): void {
    this.quarterTurnsRunning = false;
    this.commitDragTransformToStore();
    commitPendingSnapshot();
    this.host.reattachManipulatorToSelection();
  }

  // ---- resizes -------------------------------------------------------------------------

  /** Rebuilds the mesh at a size, cheaply while dragging; answers the size the part took. */
  applyMeshResize(mesh: THREE.Object3D, size: Vec3, position: Vec3, skipExpensive = true): Vec3 {
    const id = mesh.userData.objectId as string;
    const object = objectOf(id);
    if (!object) return size;
    let wanted = size;
    if (object.type === 'cylinder' || object.type === 'roundBoard') {
      const least = minSizeForRoundEdgeCuts(
        (object as SceneModel & { roundEdgeCuts?: EdgeCut[] }).roundEdgeCuts,
      );
      wanted = { x: Math.max(size.x, least.x), y: Math.max(size.y, least.y), z: Math.max(size.z, least.z) };
    }
    object.rebuildMeshInPlace(mesh as THREE.Mesh, wanted, position, { skipExpensive });
    this.host.refreshOutlineFor(id);
    return wanted;
  }

  handleManipulatorResize(size: THREE.Vector3, position: THREE.Vector3): void {
    const mesh = this.host.selectedMesh;
    const m = this.host.manipulator;
    if (!mesh || !m) return;
    const id = mesh.userData.objectId as string;
    const object = objectOf(id);
    if (!object) return;
    const direction = m.activeResizeDirection;
    const start = this.startStates.get(id);
    let wantSize = toVec(size);
    let wantPosition = toVec(position);
    const picture = object as SceneModel & { aspectRatioFixed?: boolean; aspectRatio?: number };
    if (object.type === 'picture' && picture.aspectRatioFixed && picture.aspectRatio && start) {
      const ratio = picture.aspectRatio;
      const onX = direction === ResizeDirection.xPlus || direction === ResizeDirection.xMinus;
      // The other axis follows in proportion about the start centre on that axis.
      const local = position.clone().sub(start.position).applyQuaternion(start.quaternion.clone().invert());
      if (onX) {
        wantSize = { ...wantSize, z: wantSize.x / ratio };
        local.z = 0;
      } else {
        wantSize = { ...wantSize, x: wantSize.z * ratio };
        local.x = 0;
      }
      wantPosition = toVec(local.applyQuaternion(start.quaternion).add(start.position));
      m.overrideResizeState(wantSize, wantPosition);
    }
    const got = this.applyMeshResize(mesh, wantSize, wantPosition);
    if (
      Math.abs(got.x - wantSize.x) > SIZE_TOLERANCE ||
      Math.abs(got.y - wantSize.y) > SIZE_TOLERANCE ||
      Math.abs(got.z - wantSize.z) > SIZE_TOLERANCE
    )
      m.overrideResizeState(got, wantPosition);
    const axisX = direction === ResizeDirection.xPlus || direction === ResizeDirection.xMinus;
    m.updateBalloonValue(axisX ? got.x : got.z);
    useObjectStore.getState().updateObject(id, { size: got, position: wantPosition });
    this.applyResizeSnap();
    if (this.startStates.size > 1 && start) this.resizeOthers(id, start);
    this.labels.updateDimensionResizeOverlay();
  }

  /** The primary's change of size and place, given to every other dragged part within its limits. */
  private resizeOthers(primaryId: string, start: StartState): void {
    const mesh = this.host.getMesh(primaryId);
    if (!mesh) return;
    const size = objectSizeOf(mesh);
    const grow = size.clone().sub(start.size);
    const shift = mesh.position.clone().sub(start.position);
    for (const [id, other] of this.startStates) {
      if (id === primaryId) continue;
      const otherMesh = this.host.getMesh(id);
      const object = objectOf(id);
      if (!otherMesh || !object) continue;
      const capX = maxSizeOnAxis(object, 'x') ?? Infinity;
      const capZ = maxSizeOnAxis(object, 'z') ?? Infinity;
      const next: Vec3 = {
        x: Math.min(Math.max(MIN_SIZE, other.size.x + grow.x), capX),
        y: Math.max(MIN_SIZE, other.size.y + grow.y),
        z: Math.min(Math.max(MIN_SIZE, other.size.z + grow.z), capZ),
      };
      const position = toVec(other.position.clone().add(shift));
      const got = this.applyMeshResize(otherMesh, next, position);
      useObjectStore.getState().updateObject(id, { size: got, position });
    }
  }

  handleManipulatorAngleChange(angle: number): void {
    const mesh = this.host.selectedMesh;
    if (!mesh) return;
    const id = mesh.userData.objectId as string;
    const object = objectOf(id) as (SceneModel & { angle?: number }) | undefined;
    if (!object || object.type !== 'protractor') return;
    object.angle = angle;
    if (this.dragging) this.labels.beginProtractorAngleOverlay(object, mesh);
    object.rebuildMeshInPlace(mesh as THREE.Mesh, object.size, object.position, { skipExpensive: true });
    this.labels.updateProtractorAngleOverlay(object);
    this.host.manipulator?.updateBalloonValue(angle);
    useObjectStore.getState().updateObject(id, { angle } as ModelPatch);
  }

  onManiLocateChange(n: number): void {
    useEditorStore.getState().setManiLocate(n);
    this.host.reattachManipulatorToSelection();
  }

  // ---- release -------------------------------------------------------------------------

  /** Every selected object takes its mesh's pose (a comment its dragged arrow point too). */
  commitDragTransformToStore(): void {
    const store = useObjectStore.getState();
    for (const id of this.selectedIds()) {
      const mesh = this.host.getMesh(id);
      const object = objectOf(id);
      if (!mesh || !object) continue;
      // A part drawn through movable groups keeps its design pose in the record.
      const drawn = { position: toVec(mesh.position), quaternion: toQuat(mesh.quaternion) };
      const pose = this.host.movable ? this.host.movable.designPoseOf(id, drawn) : drawn;
      const patch: ModelPatch = { position: pose.position, quaternion: pose.quaternion };
      const arrow = mesh.userData._dragArrowPoint as THREE.Vector3 | undefined;
      if (arrow) {
        patch.arrowPoint = toVec(arrow);
        delete mesh.userData._dragArrowPoint;
      }
      delete mesh.userData._snapBasePos;
      const same =
        object.position.x === pose.position.x &&
        object.position.y === pose.position.y &&
        object.position.z === pose.position.z &&
        object.quaternion.x === pose.quaternion.x &&
        object.quaternion.y === pose.quaternion.y &&
        object.quaternion.z === pose.quaternion.z &&
        object.quaternion.w === pose.quaternion.w &&
        !arrow;
      if (!same) store.updateObject(id, patch);
    }
  }

  commitActiveResizeSnap(): void {
    const mesh = this.host.selectedMesh;
    if (!this.activeResizeSnap || !mesh) return;
    useObjectStore.getState().updateObject(mesh.userData.objectId as string, {
      size: toVec(objectSizeOf(mesh)),
      position: toVec(mesh.position),
    });
  }

  /** The release: written, fully rebuilt where the drag built cheaply, one undo step. */
  endDrag(): void {
    const m = this.host.manipulator;
    m?.onMouseUp();
    if (this.markerStart) {
      this.markerStart = null;
      this.dragging = false;
      m?.hideBalloon();
      this.host.reattachManipulatorToSelection();
      return;
    }
    const tool = useEditorStore.getState().toolMode;
    if (tool === 'move' || tool === 'rotate') this.commitDragTransformToStore();
    else this.commitActiveResizeSnap();
    this.host.snapRenderer.showSnap(null);
    this.activeResizeSnap = null;
    this.shiftHeld = false;
    this.labels.endDimensionResizeOverlay();
    this.labels.endProtractorAngleOverlay();
    m?.hideBalloon();
    this.finishRebuilds(tool);
    commitPendingSnapshot();
    this.startStates.clear();
    this.startComment = null;
    this.snapTargets = null;
    this.dragging = false;
    this.host.reattachManipulatorToSelection();
  }

  private finishRebuilds(tool: string): void {
    for (const id of this.selectedIds()) {
      const object = objectOf(id);
      const mesh = this.host.getMesh(id);
      if (!object || !mesh) continue;
      if (object.type === 'protractor' || object.type === 'screw') {
        object.rebuildMeshInPlace(mesh as THREE.Mesh, toVec(objectSizeOf(mesh)), toVec(mesh.position));
        this.host.refreshOutlineFor(id);
      } else if (tool === 'scale' && (object.type === 'lumber' || object.type === 'board')) {
        this.applyMeshResize(mesh, object.size, object.position, false);
        object.reapplyAppearanceAfterMaterialRebuild();
      }
    }
  }

  /** Reset rotation from the menu: one step that turns every selected part back to no rotation. */
  resetRotationOfSelection(): void {
    const ids = this.selectedIds();
    if (ids.length === 0) return;
    saveSnapshot();
    const store = useObjectStore.getState();
    for (const id of ids) {
      const mesh = this.host.getMesh(id);
      mesh?.quaternion.identity();
      if (objectOf(id)) store.updateObject(id, { quaternion: { x: 0, y: 0, z: 0, w: 1 } });
    }
    this.host.reattachManipulatorToSelection();
    commitPendingSnapshot();
  }
}
