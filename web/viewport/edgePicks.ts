// The viewport's side of the `edge` tool: what the pointer designates (an edge, a box face's four
// edges, a slant end), what a press or an area rectangle picks, on the selected part or on others
// as remote edges, and the hover display of all that.
import * as THREE from 'three';
import type { EdgeCut, SlantCut } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { boxEdgeEndpoints, edgesAroundFace } from '../geometry/planeSolid';
import {
  clampSlantCuts,
  createSlantCapGeometry,
  createSlantCutFaceGeometry,
  findSlantCut,
} from '../geometry/slantCuts';
import { useEditorStore } from '../state/editorStore';
import type { HoverRenderer } from '../tools/HoverRenderer';
import { findScreenSnap, type HoverTarget } from '../tools/screenSnap';
import type { PixelPoint } from '../tools/screenRect';
import type { SlantCrossSection } from '../tools/slantCutMath';
import { storeSnapWorld } from '../tools/snapWorld';
import type { TransformManipulator } from '../tools/TransformManipulator';
import {
  areaEdgeTarget,
  collectBoxEdgesInRect,
  isBoxEdgeType,
  isEdgeCapableType,
  isSlantCutType,
  nearestBoxEdgeIndex,
  rectBetween,
  slantCrossSectionForType,
  slantEndUnderRay,
  type BoxEdgeSource,
  type BoxEdgesInRect,
} from './edgePickMath';
import { isPaintMode } from './paintMode';
import type { PointerContext, PointerInput } from './pointerInput';
import { castContainers, type RayTarget } from './rayHits';
import { isObjectSelectable } from './selection';

export interface EdgePickHost {
  readonly manipulator: TransformManipulator | null;
  readonly selectedMesh: THREE.Object3D | null;
  readonly scene: THREE.Scene;
  readonly hoverRenderer: HoverRenderer;
  hoverTarget: HoverTarget | null;
  getMesh(id: string): THREE.Object3D | undefined;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  registryMeshMap(): ReadonlyMap<string, THREE.Object3D>;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  /** Selects an object as a click does (a group as a whole). */
  selectObject(id: string | null): void;
}

type CutModel = SceneModel & { edgeCuts?: EdgeCut[]; roundEdgeCuts?: EdgeCut[]; slantCuts?: SlantCut[] };

export interface PickTarget {
  objectId: string;
  mesh: THREE.Object3D;
  model: CutModel;
}

export interface FaceEdgeTarget extends PickTarget {
  faceEdges: number[];
}

export type AreaEdgeList = (BoxEdgesInRect & { model: CutModel })[];

const SLANT_OVERLAY_COLOR = 0xffff00;
const SLANT_OVERLAY_OPACITY = 0.3;
const SLANT_OVERLAY_ORDER = 997;
const OCCLUSION_EPSILON_M = 1e-6;
const ALL_EDGES: readonly number[] = Array.from({ length: 12 }, (_, i) => i);

const isEdgeTool = (): boolean => useEditorStore.getState().toolMode === 'edge';

function modelOf(id: string | null | undefined): CutModel | undefined {
  return id ? (storeSnapWorld().modelOf(id) as unknown as CutModel | undefined) : undefined;
}

const localPoint = (p: THREE.Vector3Like): THREE.Vector3 => new THREE.Vector3(p.x, p.y, p.z);

export class EdgePicks {
  /** The highlight of one end's cut on an unselected slant-cut part under the pointer. */
  _slantHoverOverlay: { key: string; mesh: THREE.Mesh } | null = null;
  private clickTaken = false;
  private areaStart: PixelPoint | null = null;
  private readonly pressNdc = new THREE.Vector2();
  private readonly inverse = new THREE.Matrix4();
  private readonly localRay = new THREE.Ray();

  constructor(
    private readonly host: EdgePickHost,
    /** The pointer's ray, set for the event being handled. */
    private readonly raycaster: THREE.Raycaster,
  ) {}

  /** Hangs the press, the area preview and the area release on the pointer route. */
  install(pointer: PointerInput): () => void {
    pointer.setDownStep('edgeTool', (event, c) => this.onPress(event, c));
    pointer.setMoveStep('areaEdgePreview', (_event, c) => {
      if (!isEdgeTool()) return false;
      this.updateAreaEdgeSelectionPreview(c.canvas.x, c.canvas.y, c.width, c.height);
      return true;
    });
    pointer.setUpStep('areaEdgeSelect', (event, c) => {
      const start = this.areaStart;
      if (!isEdgeTool() || !start) return false;
      const r = rectBetween(start, c.canvas);
      this.performAreaEdgeSelection(r.left, r.top, r.right, r.bottom, c.width, c.height, event.shiftKey);
      return true;
    });
    const unsubscribe = useEditorStore.subscribe(
      (s) => s.toolMode,
      (mode) => {
        if (mode !== 'edge') this._clearSlantHoverOverlay();
      },
    );
    return () => {
      pointer.setDownStep('edgeTool', null);
      pointer.setMoveStep('areaEdgePreview', null);
      pointer.setUpStep('areaEdgeSelect', null);
      unsubscribe();
    };
  }

  /** The press was taken as a pick: the release that follows is no click. Reading clears it. */
  consumeClickTaken(): boolean {
    const taken = this.clickTaken;
    this.clickTaken = false;
    return taken;
  }

  // ---- kinds -----------------------------------------------------------------------------

  _isEdgeHoverCapableObject(id: string): boolean {
    const model = modelOf(id);
    return model !== undefined && isEdgeCapableType(model.type);
  }

  _isBoxEdgeObject(id: string): boolean {
    const model = modelOf(id);
    return model !== undefined && isBoxEdgeType(model.type);
  }

  _isSlantCutType(kind: string): boolean {
    return isSlantCutType(kind);
  }

  _slantCrossSectionForType(kind: string): SlantCrossSection | null {
    return slantCrossSectionForType(kind);
  }

  private selectedId(): string | null {
    const id = this.host.selectedMesh?.userData.objectId;
    return typeof id === 'string' ? id : null;
  }

  private targetOf(id: string): PickTarget | null {
    const mesh = this.host.getMesh(id);
    const model = modelOf(id);
    return mesh && model ? { objectId: id, mesh, model } : null;
  }

  _getSelectedSlantTarget(): PickTarget | null {
    const id = this.selectedId();
    const target = id ? this.targetOf(id) : null;
    return target && isSlantCutType(target.model.type) ? target : null;
  }

  // ---- hover -----------------------------------------------------------------------------

  private hideDisplay(): void {
    this.host.hoverTarget = null;
    this.host.hoverRenderer.update(null, this.host.registryMeshMap());
  }

  /** The hover of the `edge` tool for the pointer whose ray the ray caster holds. */
  updateHoverHighlight(ndc: THREE.Vector2Like, width: number, height: number): void {
    const host = this.host;
    const m = host.manipulator;
    if (m?.isHoveringEdgeCone) {
      this.hideDisplay();
      this._clearSlantHoverOverlay();
      return;
    }
    const selected = this._getSelectedSlantTarget();
    if (selected) {
      const end = this._resolveSlantEndOnMesh(selected.mesh, selected.model);
      m?.setHoveredSlantEnd(end);
      if (end !== null) {
        this.hideDisplay();
        this._clearSlantHoverOverlay();
        return;
      }
    }
    const meshes = host.registryMeshMap();
    const target = findScreenSnap(ndc, host.getActiveCamera(), width, height, meshes.values(), {
      includeEdges: true,
      includeVertices: false,
      edgeObjectFilter: (id) => this._isEdgeHoverCapableObject(id),
    });
    host.hoverTarget = target;
    const model = target?.kind === 'face' ? modelOf(target.objectId) : undefined;
    if (target && model && isSlantCutType(model.type)) {
      const mesh = meshes.get(target.objectId);
      const end = mesh && mesh !== host.selectedMesh ? this._resolveSlantEndOnMesh(mesh, model) : null;
      if (mesh && end !== null) this._showSlantHoverOverlay(target.objectId, end, mesh, model);
      else this._clearSlantHoverOverlay();
      host.hoverRenderer.update(null, meshes);
      return;
    }
    this._clearSlantHoverOverlay();
    if (!this._computeFaceEdgePreview(target)) host.hoverRenderer.update(target, meshes);
  }

  /** A box face under the pointer, with the four edges around it; null for anything else. */
  _resolveFaceEdgeTarget(target: HoverTarget | null): FaceEdgeTarget | null {
    if (target?.kind !== 'face' || target.isAnnotationHandle || isPaintMode()) return null;
    const face = target.materialIndex;
    if (!Number.isInteger(face) || face < 0 || face > 5) return null;
    const found = this.targetOf(target.objectId);
    if (!found || !isBoxEdgeType(found.model.type)) return null;
    return { ...found, faceEdges: edgesAroundFace(face) };
  }

  /** Shows the four edges around a hovered box face; false when the target is no such face. */
  _computeFaceEdgePreview(target: HoverTarget | null): boolean {
    const face = this._resolveFaceEdgeTarget(target);
    if (!face) return false;
    const segments: THREE.Vector3[] = [];
    for (const edge of face.faceEdges) {
      const ends = boxEdgeEndpoints(edge, face.model.size);
      if (ends) segments.push(localPoint(ends[0]), localPoint(ends[1]));
    }
    this.host.hoverRenderer.showEdgeSegments(face.mesh, segments);
    return true;
  }

  _showSlantHoverOverlay(objectId: string, end: number, mesh: THREE.Object3D, model: CutModel): void {
    const key = `${objectId}:${end}`;
    if (this._slantHoverOverlay?.key !== key) {
      this._clearSlantHoverOverlay();
      const section = slantCrossSectionForType(model.type);
      if (!section) return;
      const size = model.size;
      const cuts = clampSlantCuts(model.slantCuts ?? [], size);
      const geometry =
        section === 'sheet'
          ? createSlantCutFaceGeometry(size, cuts, end)
          : createSlantCapGeometry(size, section, findSlantCut(cuts, end), end);
      const material = new THREE.MeshBasicMaterial({
        color: SLANT_OVERLAY_COLOR,
        transparent: true,
        opacity: SLANT_OVERLAY_OPACITY,
        side: THREE.DoubleSide,
        depthTest: false,
        depthWrite: false,
      });
      const overlay = new THREE.Mesh(geometry, material);
      overlay.name = 'SlantHoverOverlay';
      overlay.renderOrder = SLANT_OVERLAY_ORDER;
      overlay.raycast = () => {};
      this.host.scene.add(overlay);
      this._slantHoverOverlay = { key, mesh: overlay };
    }
    // The same key only follows the part.
    mesh.updateWorldMatrix(true, false);
    const overlay = this._slantHoverOverlay.mesh;
    mesh.matrixWorld.decompose(overlay.position, overlay.quaternion, new THREE.Vector3());
  }

  _clearSlantHoverOverlay(): void {
    const overlay = this._slantHoverOverlay;
    if (!overlay) return;
    this._slantHoverOverlay = null;
    overlay.mesh.removeFromParent();
    overlay.mesh.geometry.dispose();
    (overlay.mesh.material as THREE.Material).dispose();
  }

  // ---- slant ends ------------------------------------------------------------------------

  private registeredTargets(except?: THREE.Object3D): RayTarget[] {
    const list: RayTarget[] = [];
    for (const [id, mesh] of this.host.registryEntries()) if (mesh !== except) list.push({ id, mesh });
    return list;
  }

  /**
   * The end of a slant-cut part under the pointer's ray, or null; an end that another shown part
   * hides is none.
   */
  _resolveSlantEndOnMesh(mesh: THREE.Object3D, model: CutModel): number | null {
    const section = slantCrossSectionForType(model.type);
    if (!section) return null;
    mesh.updateWorldMatrix(true, false);
    this.inverse.copy(mesh.matrixWorld).invert();
    this.localRay.copy(this.raycaster.ray).applyMatrix4(this.inverse);
    const hit = slantEndUnderRay(this.localRay, section, model.size, model.slantCuts);
    if (!hit) return null;
    const at = hit.point.applyMatrix4(mesh.matrixWorld).distanceTo(this.raycaster.ray.origin);
    const nearest = castContainers(this.raycaster, this.registeredTargets(mesh), false)[0];
    if (nearest && nearest.distance < at - OCCLUSION_EPSILON_M) return null;
    return hit.end;
  }

  /** Profiles and pipes are prisms; their end is found the same way as any slant end. */
  _resolveSlantEndOnPrismMesh(mesh: THREE.Object3D, model: CutModel): number | null {
    return slantCrossSectionForType(model.type) === 'sheet' ? null : this._resolveSlantEndOnMesh(mesh, model);
  }

  /** A press on a slant end, or on a slant-cut part that is not selected yet. */
  tryHandleSlantEndMouseDown(_event: MouseEvent): boolean {
    const host = this.host;
    const m = host.manipulator;
    m?.onMouseMove(this.pressNdc, host.getActiveCamera());
    if (m?.isHoveringSlantCone) return false;
    const selected = this._getSelectedSlantTarget();
    if (selected) {
      const end = this._resolveSlantEndOnMesh(selected.mesh, selected.model);
      if (end !== null) {
        m?.selectSlantEnd(end);
        return true;
      }
    }
    const hit = castContainers(this.raycaster, this.registeredTargets(), false)[0];
    const model = modelOf(hit?.objectId);
    if (!hit?.objectId || !model || !isSlantCutType(model.type) || !isObjectSelectable(model)) return false;
    if (hit.objectId !== this.selectedId()) {
      m?.clearEdgeRemoteSelections();
      host.selectObject(hit.objectId);
      this._clearSlantHoverOverlay();
      const end = this._resolveSlantEndOnMesh(hit.container, model);
      if (end !== null) host.manipulator?.selectSlantEnd(end);
    }
    return true;
  }

  // ---- presses ---------------------------------------------------------------------------

  /** A left press in the `edge` tool: an edge, a box face or a slant end picked takes it. */
  private onPress(event: MouseEvent, c: PointerContext): boolean {
    // A pick that was dragged away ended without a click; its flag must not take the next one.
    this.clickTaken = false;
    if (!isEdgeTool()) return false;
    this.areaStart = { ...c.canvas };
    if (isPaintMode()) return false;
    this.pressNdc.copy(c.ndc);
    // The press point's own hover, whatever the last move showed.
    this.host.manipulator?.onMouseMove(c.ndc, this.host.getActiveCamera());
    this.updateHoverHighlight(c.ndc, c.width, c.height);
    const target = this.host.hoverTarget;
    const shift = event.shiftKey;
    const taken =
      this.pressEdge(target, shift) ||
      this.pressFace(target, shift, event.ctrlKey || event.metaKey) ||
      this.tryHandleSlantEndMouseDown(event);
    this.clickTaken = taken;
    return taken;
  }

  private pressEdge(target: HoverTarget | null, shift: boolean): boolean {
    if (target?.kind !== 'edge' || !this._isEdgeHoverCapableObject(target.objectId)) return false;
    const id = target.objectId;
    const selectedId = this.selectedId();
    const m = this.host.manipulator;
    if (
      id !== selectedId &&
      shift &&
      selectedId &&
      this._isBoxEdgeObject(selectedId) &&
      this._isBoxEdgeObject(id)
    ) {
      const other = this.targetOf(id);
      if (!other) return true;
      const edge = this._resolveBoxEdgeIndexFromHoverTarget(target, other.mesh, other.model.size);
      const { size, position, quaternion } = other.model;
      if (edge >= 0) m?.toggleEdgeRemoteEdge(id, edge, size, position, quaternion);
      return true;
    }
    const wasSelected = id === selectedId;
    if (!wasSelected || !shift) m?.clearEdgeRemoteSelections();
    if (!wasSelected) this.host.selectObject(id);
    this._selectEdgeFromHoverTarget(target, shift && wasSelected);
    return true;
  }

  private pressFace(target: HoverTarget | null, shift: boolean, all: boolean): boolean {
    const face = this._resolveFaceEdgeTarget(target);
    if (!face) return false;
    const edges = all ? [...ALL_EDGES] : face.faceEdges;
    const selectedId = this.selectedId();
    const wasSelected = face.objectId === selectedId;
    if (!wasSelected && shift && selectedId && this._isBoxEdgeObject(selectedId)) {
      const { size, position, quaternion } = face.model;
      this.host.manipulator?.addEdgeRemoteEdges(face.objectId, edges, size, position, quaternion);
      return true;
    }
    if (!wasSelected || !shift) this.host.manipulator?.clearEdgeRemoteSelections();
    if (!wasSelected) this.host.selectObject(face.objectId);
    this.host.manipulator?.selectEdges(edges, shift && wasSelected, edges);
    return true;
  }

  /** The box edge (0..11) nearest to a hovered edge segment in the mesh's frame; −1 for none. */
  _resolveBoxEdgeIndexFromHoverTarget(
    target: HoverTarget,
    mesh: THREE.Object3D,
    size: THREE.Vector3Like,
  ): number {
    if (target.kind !== 'edge') return -1;
    mesh.updateWorldMatrix(true, false);
    const start = mesh.worldToLocal(target.start.clone());
    const end = mesh.worldToLocal(target.end.clone());
    return nearestBoxEdgeIndex(start, end, { x: size.x, y: size.y, z: size.z });
  }

  /** Picks the hovered edge on the selected part: a round part's end, or one of a box's edges. */
  _selectEdgeFromHoverTarget(target: HoverTarget, additive = false): void {
    const mesh = this.host.selectedMesh;
    const model = modelOf(this.selectedId());
    const m = this.host.manipulator;
    if (target.kind !== 'edge' || !mesh || !model || !m) return;
    if (model.type === 'cylinder' || model.type === 'roundBoard') {
      mesh.updateWorldMatrix(true, false);
      const end = mesh.worldToLocal(target.point.clone()).z >= 0 ? 0 : 1;
      m.selectRoundEdge(end, model.roundEdgeCuts?.find((c) => c.edgeIndex === end) ?? null);
      return;
    }
    if (!isBoxEdgeType(model.type)) return;
    const edge = this._resolveBoxEdgeIndexFromHoverTarget(target, mesh, model.size);
    if (edge < 0) return;
    m.selectEdge(edge, model.edgeCuts?.find((c) => c.edgeIndex === edge) ?? null, additive);
  }

  // ---- area ------------------------------------------------------------------------------

  _collectBoxEdgesInRect(
    left: number,
    top: number,
    right: number,
    bottom: number,
    width: number,
    height: number,
  ): AreaEdgeList {
    const models = new Map<string, CutModel>();
    const sources: BoxEdgeSource[] = [];
    for (const [id, mesh] of this.host.registryEntries()) {
      const model = modelOf(id);
      if (!model || !isBoxEdgeType(model.type) || !mesh.visible || !isObjectSelectable(model)) continue;
      models.set(id, model);
      sources.push({ objectId: id, mesh, size: model.size });
    }
    const camera = this.host.getActiveCamera();
    return collectBoxEdgesInRect(sources, camera, { left, top, right, bottom }, width, height).map((e) => ({
      ...e,
      model: models.get(e.objectId)!,
    }));
  }

  /** While an area is dragged: the edges it would pick show, or the display hides. */
  updateAreaEdgeSelectionPreview(x: number, y: number, width: number, height: number): void {
    const start = this.areaStart;
    if (!start) return;
    const r = rectBetween(start, { x, y });
    const listed = this._collectBoxEdgesInRect(r.left, r.top, r.right, r.bottom, width, height);
    this.host.hoverTarget = null;
    if (listed.length === 0) {
      this.hideDisplay();
      return;
    }
    this.host.hoverRenderer.showEdgeSegmentsWorld(listed.flatMap((e) => e.worldSegments));
  }

  /** The area's release: the target part's edges picked, every other part's added as remote edges. */
  performAreaEdgeSelection(
    left: number,
    top: number,
    right: number,
    bottom: number,
    width: number,
    height: number,
    shift: boolean,
  ): void {
    const listed = this._collectBoxEdgesInRect(left, top, right, bottom, width, height);
    this.hideDisplay();
    const selectedId = this.selectedId();
    const targetId = areaEdgeTarget(
      listed,
      selectedId,
      selectedId ? this._isBoxEdgeObject(selectedId) : false,
      shift,
    );
    if (!targetId) return;
    const wasSelected = targetId === selectedId;
    if (!wasSelected || !shift) this.host.manipulator?.clearEdgeRemoteSelections();
    if (!wasSelected) this.host.selectObject(targetId);
    const m = this.host.manipulator;
    if (!m) return;
    const own = listed.find((e) => e.objectId === targetId);
    if (own) m.selectEdges(own.edgeIndices, shift && wasSelected, own.edgeIndices);
    for (const other of listed) {
      if (other.objectId === targetId) continue;
      const { size, position, quaternion } = other.model;
      m.addEdgeRemoteEdges(other.objectId, other.edgeIndices, size, position, quaternion);
    }
  }

  dispose(): void {
    this._clearSlantHoverOverlay();
  }
}
