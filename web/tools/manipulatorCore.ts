// The manipulator's parts and state: every gizmo and edge tool, the mode, attachment, the cut
// lists handed to the edge tools, and the callbacks the viewport sets.
import * as THREE from 'three';
import type { ResizeHandleConfig } from '../document/SceneModel';
import type { EdgeCut, SlantCut, Vec3 } from '../document/recordTypes';
import type { ToolMode } from '../state/editorStore';
import type { EdgeCutChange } from './EdgeCutTool';
import type { ViewSize } from './edgeToolParts';
import type { PickParts } from './gizmoCommon';
import { GIZMO_PICK_LAYER, type AxisName, type GizmoCamera } from './gizmoCommon';
import { ManipulatorBalloon } from './manipulatorBalloon';
import { ManipulatorEdgeTools } from './manipulatorEdgeTools';
import { MoveGizmo } from './MoveGizmo';
import { PlaneMoveHandles } from './PlaneMoveHandles';
import { ProtractorAngleHandle } from './ProtractorAngleHandle';
import { ReferencePositionCubes, REFERENCE_CUBES_MIN_LENGTH } from './ReferencePositionCubes';
import { ResizeGizmo } from './ResizeGizmo';
import type { RoundEdgeCutChange } from './RoundEdgeTool';
import { RotationGizmo } from './RotationGizmo';
import type { SlantCrossSection, SlantCutChange } from './SlantCutTool';
import { ValueBalloon } from './ValueBalloon';

/** Where the reference cubes sit and which is active (the editor store's `maniLocate`). */
export interface RefPositionContext {
  meshCenter: THREE.Vector3Like;
  maniLocate: number;
}

export class ManipulatorCore extends ManipulatorBalloon {
  protected readonly _move = new MoveGizmo();
  protected readonly _rotation = new RotationGizmo();
  protected readonly _resize = new ResizeGizmo();
  protected readonly _protractorAngle = new ProtractorAngleHandle();
  protected readonly _planeMove = new PlaneMoveHandles();
  protected readonly _refPosition = new ReferencePositionCubes();
  protected readonly _tools = new ManipulatorEdgeTools();
  protected readonly _raycaster = new THREE.Raycaster();
  // A ray that meets nothing: hit-testing with it clears a gizmo's hover.
  protected readonly _nowhere = new THREE.Raycaster(new THREE.Vector3(0, -1e9, 0), new THREE.Vector3(0, -1, 0), 0, 0);
  protected readonly _ndc = new THREE.Vector2();
  private readonly _eye = new THREE.Vector3();
  protected _currentMode: ToolMode = 'move';
  protected _refCubesWanted = false;


  onPositionChange: ((position: THREE.Vector3) => void) | null = null;
  onSizeChange: ((size: THREE.Vector3, position: THREE.Vector3) => void) | null = null;
  onAxisRotation: ((axis: AxisName, totalDeg: number) => void) | null = null;
  onAxisRotationDeltaStep: ((axis: AxisName, deltaDeg: number) => void) | null = null;
  onRotationAnimQueueStart: ((axis: AxisName) => void) | null = null;
  onRotationAnimQueueEnd: (() => void) | null = null;
  onAngleChange: ((angle: number) => void) | null = null;
  onEdgeCutChange: ((change: EdgeCutChange) => void) | null = null;
  onRoundEdgeCutChange: ((change: RoundEdgeCutChange) => void) | null = null;
  onSlantCutChange: ((change: SlantCutChange) => void) | null = null;
  onManiLocateChange: ((index: number) => void) | null = null;

  constructor(scene: THREE.Object3D) {
    super(new ValueBalloon());
    this._raycaster.layers.set(GIZMO_PICK_LAYER);
    this._nowhere.layers.set(GIZMO_PICK_LAYER);
    scene.add(...this.sceneGroups());
    this._tools.edge.onEdgeCutChange = (c) => this.onEdgeCutChange?.(c);
    this._tools.round.onEdgeCutChange = (c) => this.onRoundEdgeCutChange?.(c);
    this._tools.slant.onSlantCutChange = (c) => this.onSlantCutChange?.(c);
  }

  /** The groups the handles draw in, each a direct child of the scene. */
  sceneGroups(): THREE.Object3D[] {
    return [
      this._move.group,
      this._rotation.group,
      this._resize.group,
      this._protractorAngle.group,
      this._planeMove.group,
      this._refPosition.group,
      ...this._tools.groups(),
    ];
  }

  // ---- mode and attachment ---------------------------------------------------------------

  setMode(mode: ToolMode): void {
    this._currentMode = mode;
  }

  get mode(): ToolMode {
    return this._currentMode;
  }

  /**
   * Shows the mode's handles at the anchor. In `edge` mode a tool already shown only follows the
   * part, keeping its hover and selection.
   */
  attach(
    anchor: THREE.Vector3Like,
    objectQuaternion: THREE.QuaternionLike,
    size: THREE.Vector3Like,
    spaceQuaternion?: THREE.QuaternionLike | null,
    ref?: RefPositionContext | null,
  ): void {
    const position = new THREE.Vector3(anchor.x, anchor.y, anchor.z);
    const orientation = new THREE.Quaternion(objectQuaternion.x, objectQuaternion.y, objectQuaternion.z, objectQuaternion.w);
    const extent = new THREE.Vector3(size.x, size.y, size.z);
    const box: Vec3 = { x: size.x, y: size.y, z: size.z };
    this._handlesMoved = true;
    if (this._currentMode === 'edge' && this._tools.current.isVisible) {
      this._tools.update(position, orientation, box);
      return;
    }
    this.detach();
    const space = spaceQuaternion
      ? new THREE.Quaternion(spaceQuaternion.x, spaceQuaternion.y, spaceQuaternion.z, spaceQuaternion.w)
      : new THREE.Quaternion();
    switch (this._currentMode) {
      case 'move':
        this._move.setSpaceQuaternion(space);
        this._move.show(position);
        this._planeMove.setSpaceQuaternion(space);
        this._planeMove.show(position);
        break;
      case 'rotate':
        this._rotation.setSpaceQuaternion(space);
        this._rotation.show(position);
        break;
      case 'scale':
        this._resize.showWithRotation(position, orientation, extent);
        break;
      case 'edge':
        this._tools.attach(position, orientation, box);
        break;
      default:
        return;
    }
    const cubes = (this._currentMode === 'move' || this._currentMode === 'rotate') && ref && size.z >= REFERENCE_CUBES_MIN_LENGTH;
    this._refCubesWanted = Boolean(cubes);
    if (cubes && ref) {
      this._refPosition.show(new THREE.Vector3(ref.meshCenter.x, ref.meshCenter.y, ref.meshCenter.z), orientation, size.z, ref.maniLocate);
    }
  }

  detach(): void {
    this._handlesMoved = true;
    this._move.hide();
    this._planeMove.hide();
    this._rotation.hide();
    this._resize.hide();
    this._protractorAngle.hide();
    this._refPosition.hide();
    this._tools.hideAll();
    this._refCubesWanted = false;
  }

  /** Moves the reference cubes when they are shown (they follow a rotating part). */
  refreshRefPosition(centre: THREE.Vector3Like, quaternion: THREE.QuaternionLike, length: number, index: number): void {
    this._handlesMoved = true;
    this._refPosition.refresh(
      new THREE.Vector3(centre.x, centre.y, centre.z),
      new THREE.Quaternion(quaternion.x, quaternion.y, quaternion.z, quaternion.w),
      length,
      index,
    );
  }

  setUseRoundEdge(on: boolean): void {
    this._tools.setUse('round', on);
  }

  setUseSlantCut(on: boolean): void {
    this._tools.setUse('slant', on);
  }

  get usingRoundEdge(): boolean {
    return this._tools.useRoundEdge;
  }

  get usingSlantCut(): boolean {
    return this._tools.useSlantCut;
  }

  setEdgeCutsRef(cuts: readonly EdgeCut[]): void {
    this._tools.edgeCuts = cuts;
  }

  setRoundEdgeCutsRef(cuts: readonly EdgeCut[]): void {
    this._tools.roundEdgeCuts = cuts;
  }

  setSlantCutsRef(cuts: readonly SlantCut[]): void {
    this._tools.slantCuts = cuts;
  }

  setSlantCrossSection(section: SlantCrossSection): void {
    this._tools.slantCrossSection = section;
  }

  setResizeHandleConfig(config: ResizeHandleConfig): void {
    this._handlesMoved = true;
    this._resize.setHandleConfig(config);
  }

  overrideResizeState(size: THREE.Vector3Like, position: THREE.Vector3Like): void {
    this._handlesMoved = true;
    this._resize.overrideCurrentSizeAndPosition(
      new THREE.Vector3(size.x, size.y, size.z),
      new THREE.Vector3(position.x, position.y, position.z),
    );
  }

  showProtractorAngleHandle(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, radius: number, angle: number): void {
    this._handlesMoved = true;
    this._protractorAngle.show(
      new THREE.Vector3(position.x, position.y, position.z),
      new THREE.Quaternion(quaternion.x, quaternion.y, quaternion.z, quaternion.w),
      radius,
      angle,
    );
  }

  hideProtractorAngleHandle(): void {
    this._handlesMoved = true;
    this._protractorAngle.hide();
  }

  // ---- edge tool pass-through ------------------------------------------------------------

  selectEdge(edgeIndex: number, cut: EdgeCut | null, additive = false): void {
    this._tools.edge.selectEdgeByIndex(edgeIndex, cut, additive);
  }

  selectEdges(edges: readonly number[], additive = false, preferred?: readonly number[]): void {
    this._tools.edge.selectEdgesByIndices(edges, additive, preferred);
  }

  addEdgeRemoteEdges(objectId: string, edges: readonly number[], size: Vec3, position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    this._tools.edge.addRemoteEdges(objectId, edges, size, position, quaternion);
  }

  toggleEdgeRemoteEdge(objectId: string, edgeIndex: number, size: Vec3, position: THREE.Vector3Like, quaternion: THREE.QuaternionLike): void {
    this._tools.edge.toggleRemoteEdge(objectId, edgeIndex, size, position, quaternion);
  }

  clearEdgeRemoteSelections(): void {
    this._tools.edge.clearRemoteSelections();
  }

  selectRoundEdge(end: number, cut: EdgeCut | null): void {
    this._tools.round.selectEdgeByIndex(end, cut);
  }

  selectSlantEnd(end: number): void {
    this._tools.slant.selectEndByIndex(end);
  }

  setHoveredSlantEnd(end: number | null): void {
    this._tools.slant.setHoveredEnd(end);
  }

  /** A digit typed over an edge tool opens the hovered cone's value with it. */
  beginEdgeValueInputWithChar(ch: string): boolean {
    return this._currentMode === 'edge' && this._tools.beginValueInputWithChar(ch);
  }

  /** The gizmos themselves (read-only use: positions for anchors, aiming in tests). */
  get gizmos(): {
    readonly move: MoveGizmo;
    readonly rotation: RotationGizmo;
    readonly resize: ResizeGizmo;
    readonly protractorAngle: ProtractorAngleHandle;
    readonly planeMove: PlaneMoveHandles;
    readonly refPosition: ReferencePositionCubes;
  } {
    return {
      move: this._move,
      rotation: this._rotation,
      resize: this._resize,
      protractorAngle: this._protractorAngle,
      planeMove: this._planeMove,
      refPosition: this._refPosition,
    };
  }

  /** The edge tools themselves, for the viewport's picks and for tests. */
  get edgeTools(): Pick<ManipulatorEdgeTools, 'edge' | 'round' | 'slant' | 'kind'> {
    return this._tools;
  }

  // ---- per frame -------------------------------------------------------------------------

  /** Keeps whatever is shown at its screen size; `view` is the canvas size in pixels. */
  updateScale(camera: GizmoCamera, view?: ViewSize): void {
    // The camera's world matrix is brought up to date once for every gizmo.
    const eye = camera.getWorldPosition(this._eye);
    if (this._move.visible) this._move.updateScale(camera, eye);
    if (this._planeMove.visible) this._planeMove.updateScale(camera, eye);
    if (this._rotation.visible) this._rotation.updateScale(camera, eye);
    if (this._resize.visible) this._resize.updateScale(camera, eye);
    if (this._protractorAngle.visible) this._protractorAngle.updateScale(camera, eye);
    if (this._refPosition.visible) this._refPosition.updateScale(camera, eye);
    this._tools.updateScale(camera, view);
    this._handlesMoved = true;
  }


  private readonly _gizmoList = [this._move, this._planeMove, this._rotation, this._resize, this._protractorAngle, this._refPosition];
  private _handlesMoved = true;

  /** Something shown may have moved or changed: matrices and bounds are brought up to date before the next ray. */
  protected markHandlesMoved(): void {
    this._handlesMoved = true;
  }

  /**
   * World matrices of the shown gizmos and the lists of their shown pickable parts, when they
   * moved since the last ray: pointer moves between frames then test no visibility.
   */
  protected updateHandleMatrices(): void {
    if (!this._handlesMoved) return;
    this._handlesMoved = false;
    for (const g of this._gizmoList) {
      if (!g.visible) continue;
      g.group.updateMatrixWorld(true);
      g.pick.refresh();
    }
  }

  /** Whether the ray comes near the gizmo's shown pickable parts at all. */
  protected mayHit(gizmo: { readonly pick: PickParts }, ray: THREE.Ray): boolean {
    return gizmo.pick.mayHit(ray);
  }

  /** Takes every group out of the scene and frees it, the balloon included. */
  dispose(): void {
    this.detach();
    this._move.dispose();
    this._rotation.dispose();
    this._resize.dispose();
    this._protractorAngle.dispose();
    this._planeMove.dispose();
    this._refPosition.dispose();
    this._tools.dispose();
    this.disposeBalloon();
  }
}
