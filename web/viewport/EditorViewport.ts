import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { updateOrbitControls } from './orbitUpdate';
import { PreviewSpace } from './PreviewSpace';
import { RoomEnvironment } from 'three/examples/jsm/environments/RoomEnvironment.js';
import { CSS2DRenderer } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import { FontManager } from '../geometry/drawing/FontManager';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { findExtrudeTextFallbacks, rebuildExtrudeTextFallbacksOnFont } from '../geometry/meshes/extrudeMesh';
import { PartsLabelManager } from '../geometry/partsLabels';
import { setTextureAnisotropy } from '../geometry/textures';
import { i18n } from '../i18n';
import { notify } from '../frame/dialogs/snackbar';
import { useAppModeStore } from '../state/appModeStore';
import type { DrawMode } from '../state/editorStore';
import { useEditorStore } from '../state/editorStore';
import { foldersWithChangedLooks, isEffectivelyLocked, useLayerStore } from '../state/layerStore';
import { linkEngine } from '../state/links';
import { useObjectStore } from '../state/objectStore';
import { PixelRatioController } from '../state/pixelRatioController';
import { PIXEL_RATIO_STEPS, pixelRatioStepForDevice, useSettingsStore } from '../state/settingsStore';
import {
  commitPendingEdits,
  isDragInProgress,
  registerDragProbe,
  registerPendingEditCommitter,
} from '../state/pendingEdits';
import { redoStep, undoStep } from '../state/snapshot';
import {
  updateCommentMeshes,
  updateDimensionMeshes,
  updatePictureMeshes,
  type UpkeepContext,
} from './annotationUpkeep';
import { FloorGrid } from './FloorGrid';
import { entriesAddedSince } from './listChanges';
import { createViewportManipulator, keepManipulatorScale } from './manipulatorUpkeep';
import { MeshRegistry, type OutlineHost, type RegisteredModel } from './meshRegistry';
import { MovablePlayback } from './movablePlayback';
import { OutlineRenderer } from './OutlineRenderer';
import type { TransformManipulator } from '../tools/TransformManipulator';
import * as effects from './effects';
import { computeDropDistanceForSelection } from './dropSelection';
import type { SceneModel } from '../document/SceneModel';
import type { ToolMode } from '../state/editorStore';
import { PaintHoverHighlight } from './paintMode';
import { pointerHostOf, type EngineForPointer } from './pointerHost';
import { PointerInput } from './pointerInput';
import * as attachment from './attachment';
import { DragTransforms } from './dragTransforms';
import { EdgePicks } from './edgePicks';
import { PlacementTools } from './placement/PlacementTools';
import { ScrewButtonsUpkeep } from './screwButtons';
import { WheelEdits } from './wheelEdits';
import { ViewportBalloons } from './balloons';
import { installHandleSteps } from './handleSteps';
import { SnapPointRenderer } from '../tools/SnapPointRenderer';
import { hoverSeesVertices, hoverTargetFor, updateHoverHighlight } from './hover';
import { HoverReach } from './hoverReach';
import { HoverRenderer } from '../tools/HoverRenderer';
import { SCREEN_SNAP_RADIUS_PX, sortRayHits, type HoverTarget } from '../tools/screenSnap';
import type { ContainerHit } from './rayHits';
import * as selection from './selection';
import { ShadowCasterWatch } from './shadowCasterWatch';
import type { CubeFace } from './navigation/navCubeLabels';
import type { NavigationCube } from './navigation/NavigationCube';
import { HOME_CAMERA_POSITION, HOME_CAMERA_TARGET, type ViewCam } from './viewCamera';
import { ViewNavigation } from './viewNavigation';
import { attachViewListeners, hangViewSteps, type WheelStep } from './viewInput';
import type { Walkthrough } from './walkthrough';
import { tryTrackpadPanOrRotate } from './wheelNavigation';

export { HOME_CAMERA_POSITION, HOME_CAMERA_TARGET };
const BACKGROUND_COLOR = 0xe8e8e8;
const FLOOR_COLOR = 0xf2f2f2;
const FLOOR_Y = -0.002;
const FLOOR_SHADOW_Y = -0.001;
const FLOOR_LIFT_ELEVATION = 0.1;
const FLOOR_SIZE_M = 20;
const OUTLINE_LINEWIDTH = 4;
const OUTLINE_COLOR = 0x333333;
const OUTLINE_THRESHOLD_DEG = 1;
const IMPORT_PREVIEW_SPIN_RAD_PER_S = 0.6;

/** What the engine reads of the settings; changes of other settings are ignored. */
interface WatchedSettings {
  outlineEnabled: boolean;
  gridPitchMm: number;
  gridSubDiv: number;
  text3dFontFamily: string;
  graphicsQuality: string;
  manualPixelRatioStep: number;
  lengthUnit: string;
}

function watchedSettings(): WatchedSettings {
  const s = useSettingsStore.getState();
  return {
    outlineEnabled: s.outlineEnabled,
    gridPitchMm: s.gridPitchMm,
    gridSubDiv: s.gridSubDiv,
    text3dFontFamily: s.text3dFontFamily,
    graphicsQuality: s.graphicsQuality,
    manualPixelRatioStep: s.manualPixelRatioStep,
    lengthUnit: s.lengthUnit,
  };
}

function materialsOf(object: THREE.Object3D): THREE.Material[] {
  const material = (object as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
  if (!material) return [];
  return Array.isArray(material) ? material : [material];
}

/**
 * The one rendering engine of the editor. It owns the scene and the registry from object id to
 * mesh; the renderer, cameras and input attach to the same instance when it is mounted, and
 * everything but the canvas's place in the page survives unmounting.
 */
export class EditorViewport implements EngineForPointer {
  private static instance: EditorViewport | null = null;

  private readonly _scene: THREE.Scene;
  private readonly _camera: THREE.PerspectiveCamera;
  private readonly _orthoCamera: THREE.OrthographicCamera;
  private _activeCamera: THREE.PerspectiveCamera | THREE.OrthographicCamera;
  private readonly _registry: MeshRegistry;
  private readonly _floorGrid: FloorGrid;
  private readonly _floor: THREE.Mesh;
  private readonly _floorShadow: THREE.Mesh;
  private readonly _floorGeometry: THREE.PlaneGeometry;
  private _floorLiftScale = 1;
  private readonly _ambientLight: THREE.AmbientLight;
  private readonly _directionalLight: THREE.DirectionalLight;
  private readonly _fillLight: THREE.DirectionalLight;
  private readonly _partsLabelManager: PartsLabelManager;
  private readonly _shadowWatch = new ShadowCasterWatch();
  private readonly _movable: MovablePlayback;

  private _renderer: THREE.WebGLRenderer | null = null;
  private _autoQuality: PixelRatioController | null = null;
  private _controls: OrbitControls | null = null;
  private _labelRenderer: CSS2DRenderer | null = null;
  private _outlineRenderer: OutlineRenderer | null = null;
  private _environment: THREE.Texture | null = null;
  private _container: HTMLElement | null = null;
  private _animationId: number | null = null;
  private _resizeObserver: ResizeObserver | null = null;
  private _settingsUnsubscribe: (() => void) | null = null;
  private _storeUnsubscribes: (() => void)[] = [];
  private _selectedMesh: THREE.Object3D | null = null;
  private _hoveredId: string | null = null;
  private _manipulatorVisible = true;
  private _manipulator: TransformManipulator | null = null;
  private _importPreviewMesh: THREE.Object3D | null = null;
  private _importPreviewLastTime: number | null = null;
  private _framesRendered = 0;
  private _disposed = false;
  private _isCameraShaking = false;
  private _pointer: PointerInput | null = null;
  private readonly _nav: ViewNavigation;
  private _detachViewListeners: (() => void) | null = null;
  /** Wheel value edits, offered the wheel after the trackpad navigation and before the zoom. */
  readonly wheelSteps: WheelStep[] = [];
  private _drag: DragTransforms | null = null;
  private _wheel: WheelEdits | null = null;
  private _balloons: ViewportBalloons | null = null;
  private _snapRenderer: SnapPointRenderer | null = null;
  readonly paintHover = new PaintHoverHighlight();
  private _placement: PlacementTools | null = null;
  private _screwQuickButtons: ScrewButtonsUpkeep | null = null;
  private _edgePicks: EdgePicks | null = null;
  /** The handle of the selected comment that the manipulator follows. */
  activeCommentHandle: string | null = null;

  static getInstance(): EditorViewport {
    EditorViewport.instance ??= new EditorViewport();
    return EditorViewport.instance;
  }

  /** Disposes the instance; the next `getInstance` builds a new one. */
  static resetInstance(): void {
    EditorViewport.instance?.dispose();
    EditorViewport.instance = null;
  }

  /** The instance when one exists, without creating it. */
  static peekInstance(): EditorViewport | null {
    return EditorViewport.instance;
  }

  private constructor() {
    this._scene = new THREE.Scene();
    this._scene.background = new THREE.Color(BACKGROUND_COLOR);

    this._camera = new THREE.PerspectiveCamera(20, 1, 0.01, 100);
    this._camera.position.copy(HOME_CAMERA_POSITION);
    this._camera.lookAt(HOME_CAMERA_TARGET.x, HOME_CAMERA_TARGET.y, HOME_CAMERA_TARGET.z);

    this._floorGrid = new FloorGrid();
    this._scene.add(this._floorGrid.group);

    this._partsLabelManager = new PartsLabelManager({
      get: () => useEditorStore.getState().partsLabelDisplayMode,
      subscribe: (listener) =>
        useEditorStore.subscribe(
          (s) => s.partsLabelDisplayMode,
          (mode) => listener(mode),
        ),
    });
    this._partsLabelManager.init();

    this._ambientLight = new THREE.AmbientLight(0xffffff, 0.65);
    this._directionalLight = new THREE.DirectionalLight(0xffffff, 1);
    this._directionalLight.position.set(5, 8, 5);
    this._directionalLight.castShadow = true;
    const shadowCamera = this._directionalLight.shadow.camera;
    shadowCamera.left = -5;
    shadowCamera.right = 5;
    shadowCamera.top = 5;
    shadowCamera.bottom = -5;
    shadowCamera.near = 0.1;
    shadowCamera.far = 30;
    this._directionalLight.shadow.mapSize.set(2048, 2048);
    this._directionalLight.shadow.bias = -0.0005;
    this._directionalLight.shadow.normalBias = 0.02;
    this._fillLight = new THREE.DirectionalLight(0xffffff, 0.55);
    this._fillLight.position.set(0, 5, 5);
    this._scene.add(
      this._ambientLight,
      this._directionalLight,
      this._directionalLight.target,
      this._fillLight,
    );

    this._floorGeometry = new THREE.PlaneGeometry(FLOOR_SIZE_M, FLOOR_SIZE_M);
    this._floorGeometry.rotateX(-Math.PI / 2);
    this._floor = new THREE.Mesh(
      this._floorGeometry,
      new THREE.MeshBasicMaterial({
        color: FLOOR_COLOR,
        polygonOffset: true,
        polygonOffsetFactor: 1,
        polygonOffsetUnits: 1,
      }),
    );
    this._floor.position.y = FLOOR_Y;
    this._floor.userData.isFloorDecoration = true;
    this._floor.name = 'Floor';
    this._floorShadow = new THREE.Mesh(this._floorGeometry, new THREE.ShadowMaterial({ opacity: 0.3 }));
    this._floorShadow.position.y = FLOOR_SHADOW_Y;
    this._floorShadow.receiveShadow = true;
    this._floorShadow.userData.isFloorDecoration = true;
    this._floorShadow.name = 'FloorShadow';
    this._scene.add(this._floor, this._floorShadow);

    this._orthoCamera = new THREE.OrthographicCamera(-5, 5, 5, -5, 0.01, 100);
    this._orthoCamera.position.copy(this._camera.position);
    this._orthoCamera.lookAt(0, 0, 0);
    this._activeCamera = this._camera;
    this._nav = new ViewNavigation(this.navigationHost());

    this._registry = new MeshRegistry(this._scene);
    this._registry.setPartsLabelHost(this._partsLabelManager);
    this._registry.setRemovalListener((id, mesh) => this.forgetRemovedMesh(id, mesh));
    this._movable = new MovablePlayback(this);
  }

  // ---- accessors -------------------------------------------------------------------------

  get scene(): THREE.Scene {
    return this._scene;
  }

  get camera(): THREE.PerspectiveCamera {
    return this._camera;
  }

  get renderer(): THREE.WebGLRenderer | null {
    return this._renderer;
  }

  get controls(): OrbitControls | null {
    return this._controls;
  }

  get floorGrid(): FloorGrid {
    return this._floorGrid;
  }

  get outlineRenderer(): OutlineRenderer | null {
    return this._outlineRenderer;
  }

  /** Movable groups: markers, playback, held poses and the recording hooks. */
  get movable(): MovablePlayback {
    return this._movable;
  }

  get partsLabelManager(): PartsLabelManager {
    return this._partsLabelManager;
  }

  /** The mesh of the primary selected object, or null. */
  get selectedMesh(): THREE.Object3D | null {
    return this._selectedMesh;
  }

  /** True while the frame loop is scheduled. */
  get isLoopRunning(): boolean {
    return this._animationId !== null;
  }

  /** Frames drawn by the loop since the engine was built. */
  get framesRendered(): number {
    return this._framesRendered;
  }

  /** The handles of the selection; null before the first mount. */
  get manipulator(): TransformManipulator | null {
    return this._manipulator;
  }

  get manipulatorVisible(): boolean {
    return this._manipulatorVisible;
  }

  getScene(): THREE.Scene {
    return this._scene;
  }

  getRenderer(): THREE.WebGLRenderer | null {
    return this._renderer;
  }

  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera {
    return this._activeCamera;
  }

  getCurrentPixelRatio(): number | null {
    return this._renderer ? this._renderer.getPixelRatio() : null;
  }

  /** The orbit target; the origin until the controls exist. */
  getCameraTarget(): THREE.Vector3 {
    return this._controls ? this._controls.target.clone() : new THREE.Vector3(0, 0, 0);
  }

  // ---- mounting --------------------------------------------------------------------------

  mount(container: HTMLElement): void {
    if (this._disposed) return;
    this._container = container;
    if (!this._renderer) {
      this.firstMount(container);
      return;
    }
    const canvas = this._renderer.domElement;
    if (canvas.parentElement !== container) container.appendChild(canvas);
    this.handleResize(container);
    this._resizeObserver?.disconnect();
    this.removeEventListeners();
    this.stopAnimationLoop();
    this.observe(container);
    this.setupEventListeners();
    this._manipulator?.attachBalloonTo(container);
    this.placeLabelLayer(container);
    this.startAnimationLoop();
  }

  private firstMount(container: HTMLElement): void {
    PreviewSpace.getInstance().setViewLinks({
      meshOf: (id) => this._registry.getMesh(id),
      ensureVisible: (meshes) => this.ensurePreviewMeshesVisible(meshes),
      environment: () => ({ map: this._scene.environment, intensity: this._scene.environmentIntensity }),
    });
    const renderer = new THREE.WebGLRenderer({ antialias: true, stencil: true });
    this._renderer = renderer;
    this.applyPixelRatioFromSettings();
    const width = Math.max(1, container.clientWidth);
    const height = Math.max(1, container.clientHeight);
    renderer.setSize(width, height);
    renderer.shadowMap.enabled = true;
    renderer.shadowMap.type = THREE.PCFShadowMap;
    // Every render of the scene, in the loop or not, redraws the shadow map only when it changed.
    this._scene.onBeforeRender = (target) =>
      this._shadowWatch.update(target.shadowMap, this._scene, [this._directionalLight, this._fillLight]);
    renderer.domElement.addEventListener('webglcontextrestored', () => this._shadowWatch.invalidate());
    renderer.domElement.style.display = 'block';
    container.appendChild(renderer.domElement);

    const pmrem = new THREE.PMREMGenerator(renderer);
    const room = new RoomEnvironment();
    this._environment = pmrem.fromScene(room, 0.04).texture;
    room.dispose();
    pmrem.dispose();
    this._scene.environment = this._environment;
    this._scene.environmentIntensity = 0.25;

    const settings = watchedSettings();
    this._outlineRenderer = new OutlineRenderer(renderer, {
      linewidth: OUTLINE_LINEWIDTH,
      color: OUTLINE_COLOR,
      thresholdAngle: OUTLINE_THRESHOLD_DEG,
    });
    this._outlineRenderer.setSize(width, height);
    this._outlineRenderer.setEnabled(settings.outlineEnabled);
    this._registry.setOutlineHost(this._outlineRenderer satisfies OutlineHost);

    this._floorGrid.rebuild(settings.gridPitchMm / 1000, settings.gridSubDiv);
    this.subscribeSettings(settings);

    setTextureAnisotropy(renderer.capabilities.getMaxAnisotropy());
    this._camera.aspect = width / height;
    this._camera.updateProjectionMatrix();

    const controls = new OrbitControls(this._camera, renderer.domElement);
    controls.enableDamping = true;
    controls.dampingFactor = 0.5;
    controls.target.set(HOME_CAMERA_TARGET.x, HOME_CAMERA_TARGET.y, HOME_CAMERA_TARGET.z);
    controls.zoomToCursor = true;
    controls.mouseButtons = { LEFT: null, MIDDLE: THREE.MOUSE.PAN, RIGHT: THREE.MOUSE.ROTATE };
    controls.update();
    this._controls = controls;
    this._manipulator = createViewportManipulator(this._scene, container);
    this._nav.createCube();
    this._drag = new DragTransforms(this);
    this._drag.setupManipulatorCallbacks();
    this._wheel = new WheelEdits(this, this._drag);
    const balloons = new ViewportBalloons(this);
    this._balloons = balloons;
    this._wheel.onStepApplied = (step) => balloons.refreshWheelBalloon(balloons.computeWheelBalloonKey(), step);
    this._placement = new PlacementTools(this);
    this._screwQuickButtons = new ScrewButtonsUpkeep(this);
    this._edgePicks = new EdgePicks(this, this.pointer.raycaster);
    const wheel = this._wheel;
    this.wheelSteps.push((event) => wheel.onWheel(event));

    this.observe(container);
    this.setupEventListeners();
    this.placeLabelLayer(container);
    this.startAnimationLoop();
  }

  unmount(): void {
    this.commitWheelHistory();
    this.stopAnimationLoop();
    this._resizeObserver?.disconnect();
    this._resizeObserver = null;
    this.removeEventListeners();
    this._renderer?.domElement.remove();
    this._labelRenderer?.domElement.remove();
    this._container = null;
  }

  dispose(): void {
    if (this._disposed) return;
    this.unmount();
    this._disposed = true;
    this._settingsUnsubscribe?.();
    this._settingsUnsubscribe = null;
    this.clearImportPreview();
    this._manipulator?.dispose();
    PreviewSpace.getInstance().clearStandard();
    PreviewSpace.getInstance().setViewLinks(null);
    this._manipulator = null;
    this._registry.removeAll();
    this._registry.setOutlineHost(null);
    this._registry.setPartsLabelHost(null);
    this._registry.setRemovalListener(null);
    this._partsLabelManager.dispose();
    this._outlineRenderer?.dispose();
    this._hoverRenderer?.dispose();
    this._hoverRenderer = null;
    this._snapRenderer?.dispose();
    this._snapRenderer = null;
    this._placement?.dispose();
    this._placement = null;
    this._screwQuickButtons?.dispose();
    this._screwQuickButtons = null;
    this._edgePicks?.dispose();
    this._edgePicks = null;
    this._outlineRenderer = null;
    this._nav.dispose();
    this._controls?.dispose();
    this._controls = null;
    this._environment?.dispose();
    this._environment = null;
    this._scene.environment = null;
    this._scene.onBeforeRender = () => {};
    this._floorGrid.dispose();
    this._floorGeometry.dispose();
    for (const mesh of [this._floor, this._floorShadow]) {
      for (const material of materialsOf(mesh)) material.dispose();
      mesh.removeFromParent();
    }
    this._directionalLight.dispose();
    this._fillLight.dispose();
    this._labelRenderer = null;
    this._autoQuality = null;
    this._renderer?.dispose();
    this._renderer = null;
  }

  private observe(container: HTMLElement): void {
    if (typeof ResizeObserver === 'undefined') return;
    this._resizeObserver = new ResizeObserver(() => this.handleResize(container));
    this._resizeObserver.observe(container);
  }

  private placeLabelLayer(container: HTMLElement): void {
    if (!this._labelRenderer) {
      const labels = new CSS2DRenderer();
      Object.assign(labels.domElement.style, {
        position: 'absolute',
        top: '0',
        left: '0',
        pointerEvents: 'none',
        display: 'block',
      });
      this._labelRenderer = labels;
    }
    const element = this._labelRenderer.domElement;
    if (element.parentElement !== container) container.appendChild(element);
    this._labelRenderer.setSize(Math.max(1, container.clientWidth), Math.max(1, container.clientHeight));
  }

  private subscribeSettings(initial: WatchedSettings): void {
    this._settingsUnsubscribe?.();
    let last = initial;
    this._settingsUnsubscribe = useSettingsStore.subscribe(() => {
      const next = watchedSettings();
      const prev = last;
      last = next;
      if (next.outlineEnabled !== prev.outlineEnabled) this._outlineRenderer?.setEnabled(next.outlineEnabled);
      if (next.gridPitchMm !== prev.gridPitchMm || next.gridSubDiv !== prev.gridSubDiv)
        this._floorGrid.rebuild(next.gridPitchMm / 1000, next.gridSubDiv);
      if (next.text3dFontFamily !== prev.text3dFontFamily || next.lengthUnit !== prev.lengthUnit)
        this.rebuildAllMeshes();
      if (
        next.graphicsQuality !== prev.graphicsQuality ||
        next.manualPixelRatioStep !== prev.manualPixelRatioStep
      )
        this.applyPixelRatioFromSettings();
    });
  }

  // ---- store subscriptions ---------------------------------------------------------------

  private setupEventListeners(): void {
    if (!this._renderer) return;
    this.removeEventListeners();
    this.pointer.listen(this._renderer.domElement);
    hangViewSteps(this.pointer, this);
    this._detachViewListeners = attachViewListeners(this, this._renderer.domElement, this.wheelSteps);
    this._nav.subscribe();
    const subs = this._storeUnsubscribes;
    if (this._drag) subs.push(installHandleSteps(this, this.pointer, this._drag));
    subs.push(this._movable.subscribe(this.pointer));
    if (this._placement) subs.push(this._placement.install(this.pointer));
    if (this._screwQuickButtons) subs.push(this._screwQuickButtons.subscribe());
    if (this._edgePicks) subs.push(this._edgePicks.install(this.pointer));
    subs.push(
      useEditorStore.subscribe(
        (s) => [s.selectedObjectIds, s.primarySelectionId] as const,
        () => {
          if (this._drag?.isDragging) return;
          this.forceHideBalloon();
          this.updateHighlights();
        },
        { equalityFn: (a, b) => a[0] === b[0] && a[1] === b[1] },
      ),
    );
    subs.push(
      useAppModeStore.subscribe(
        (s) => s.appMode,
        () => this.applyAllObjectVisibilities(),
      ),
    );
    subs.push(
      useLayerStore.subscribe(
        (s) => s.layers,
        (layers, previous) => {
          this._registry.applyObjectVisibilitiesIn(foldersWithChangedLooks(previous, layers));
          const { selectedObjectIds, clearSelection } = useEditorStore.getState();
          if (selectedObjectIds.length === 0) return;
          const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
          const lost = selectedObjectIds.some((id) => {
            const object = byId.get(id);
            return !object || isEffectivelyLocked(layers, object.layerId, object.locked === true);
          });
          if (lost) clearSelection();
        },
      ),
    );
    subs.push(
      useObjectStore.subscribe(
        (s) => s.objects,
        (objects, previous) => {
          for (const object of entriesAddedSince(objects, previous)) this.applyObjectVisibility(object.id);
        },
      ),
    );
    // 3D texts made before the Japanese font arrived are boxes; draw them as text once it is here.
    const rebuild = (id: string) => this.rebuildMesh(id);
    subs.push(rebuildExtrudeTextFallbacksOnFont(() => this._registry.meshes(), rebuild));
    if (FontManager.getInstance().FontJP) findExtrudeTextFallbacks(this._registry.meshes()).forEach(rebuild);
  }

  private removeEventListeners(): void {
    this._pointer?.unlisten();
    this._detachViewListeners?.();
    this._detachViewListeners = null;
    this._nav.unsubscribe();
    for (const unsubscribe of this._storeUnsubscribes) unsubscribe();
    this._storeUnsubscribes = [];
  }

  // ---- selection and hover display -------------------------------------------------------

  /** Puts the store's selection on the objects, the selected mesh and the manipulator. */
  updateHighlights(): void {
    selection.updateHighlights(this.pointerHost);
  }

  /** The same after history steps and loads. */
  restoreSelectionFromStore(): void {
    this.updateHighlights();
  }

  /** Selects an object from the pointer (a group as a whole); null clears the selection. */
  selectObject(id: string | null): void {
    selection.selectObject(this.pointerHost, id);
  }

  // ---- pointer input ---------------------------------------------------------------------

  /** The route of pointer events; other parts of the viewport hang their steps on it. */
  get pointer(): PointerInput {
    if (this._pointer) return this._pointer;
    const pointer = new PointerInput(this.pointerHost);
    pointer.setMoveStep('hover', (_event, c) => {
      this.updateHover(c.ndc, c.width, c.height, false);
      return true;
    });
    this._pointer = pointer;
    return pointer;
  }

  private _pointerHost: ReturnType<typeof pointerHostOf> | null = null;

  private get pointerHost(): ReturnType<typeof pointerHostOf> {
    this._pointerHost ??= pointerHostOf(this);
    return this._pointerHost;
  }

  registryEntries(): Iterable<[string, THREE.Object3D]> {
    return this._registry.entries();
  }

  /** Changes whenever a mesh is added or removed. */
  get registryRevision(): number {
    return this._registry.revision;
  }

  registryMeshMap(): ReadonlyMap<string, THREE.Object3D> {
    return this._registry.meshMap();
  }

  setSelectedMesh(mesh: THREE.Object3D | null): void {
    this._selectedMesh = mesh;
  }

  /** Forgets the hover target and its display, and the paint glow (a panel took the pointer). */
  clearHoverVisuals(): void {
    this.hideSnapHover();
    this.paintHover.clear();
    this.clearSlantHoverOverlay();
  }

  // ---- handles ---------------------------------------------------------------------------

  reattachManipulatorToSelection(): void {
    attachment.reattachManipulatorToSelection(this);
  }
  detachManipulator(): void {
    this._manipulator?.detach();
  }
  prepareManipulatorFor(object: SceneModel, mesh: THREE.Object3D): void {
    attachment.prepareManipulatorFor(this, object, mesh);
  }
  /** Hands the editor's tool mode to the handles and puts them on the selection again. */
  updateTransformMode(): void {
    const manipulator = this._manipulator;
    if (!manipulator) return;
    manipulator.setMode(useEditorStore.getState().toolMode);
    if (this._selectedMesh || this._movable.markers.selectedMarker) this.reattachManipulatorToSelection();
    else manipulator.detach();
  }
  /** Turns every selected part back to no rotation, as one undo step. */
  resetRotationOfSelection(): void {
    this._drag?.resetRotationOfSelection();
  }
  get drag(): DragTransforms | null {
    return this._drag;
  }
  get snapRenderer(): SnapPointRenderer {
    this._snapRenderer ??= new SnapPointRenderer(this._scene);
    return this._snapRenderer;
  }
  get canvas(): HTMLCanvasElement | null {
    return this._renderer?.domElement ?? null;
  }
  /** A wheel step is being applied: snapping stays off. */
  wheelAdjusting = false;
  isManipulatorDragging(): boolean {
    return this._drag?.isDragging === true || this._manipulator?.isDragging === true;
  }
  isRotationAnimating(): boolean {
    return this._manipulator?.isRotationAnimating ?? false;
  }
  consumeCubeClickHandled(): boolean {
    return this._manipulator?.consumeCubeClickHandled() ?? false;
  }
  consumeEdgeClickHandled(): boolean {
    // Both are read, so neither stays set for the next press.
    const tool = this._manipulator?.consumeEdgeClickHandled() ?? false;
    const pick = this._edgePicks?.consumeClickTaken() ?? false;
    return tool || pick;
  }
  cubeClickHandledPeek(): boolean {
    return this._manipulator?.cubeClickHandledPeek() ?? false;
  }
  updateHover(ndc: THREE.Vector2, width: number, height: number, overHandle: boolean): void {
    updateHoverHighlight(this, this.pointer.raycaster, ndc, width, height, overHandle);
    this._placement?.onPointerMove(ndc);
  }
  /** A mouse press over the view is under way (a handle drag, an area, a click not yet released). */
  isPointerPressed(): boolean {
    return this._pointer?.isPressed === true;
  }
  /** A pending wheel burst becomes its undo step now. */
  commitWheelHistory(): void {
    this._wheel?.commitWheelHistory();
  }
  /** The value balloon's viewport side; null before the first mount. */
  get balloons(): ViewportBalloons | null {
    return this._balloons;
  }
  beginDragBalloon(): void {
    this._balloons?.beginDragBalloon();
  }
  updateHoverBalloon(x: number, y: number): void {
    this._balloons?.updateHoverBalloon(x, y);
  }
  drawLabels(): void {
    this._labelRenderer?.render(this._scene, this.getActiveCamera());
  }

  forceHideBalloon(): void {
    if (this._balloons) this._balloons.forceHideBalloon();
    else this._manipulator?.forceHideBalloon();
  }
  /** The thing under the pointer as the snapping finds it (vertex, edge or face), or null. */
  hoverTarget: HoverTarget | null = null;
  private _hoverRenderer: HoverRenderer | null = null;

  get hoverRenderer(): HoverRenderer {
    this._hoverRenderer ??= new HoverRenderer(this._scene);
    return this._hoverRenderer;
  }

  private _hoverReach: HoverReach | null = null;

  showSnapHover(ndc: THREE.Vector2, width: number, height: number): void {
    const meshes = this._registry.meshMap();
    this._hoverReach ??= new HoverReach(this._registry);
    // A face is only where the ray meets a mesh; a vertex may lie within the snap radius of it.
    const margin = hoverSeesVertices() ? SCREEN_SNAP_RADIUS_PX : 0;
    const near = this._hoverReach.meshesNear(ndc, this._activeCamera, height, margin);
    const { target, shown } = hoverTargetFor(ndc, this._activeCamera, width, height, near);
    this.hoverTarget = target;
    this.hoverRenderer.update(shown ? target : null, meshes);
  }

  hideSnapHover(): void {
    this.hoverTarget = null;
    this._hoverRenderer?.update(null, this._registry.meshMap());
  }

  /** The `edge` tool's picks and hover (edges, faces' edges, slant ends, area edges); null before the first mount. */
  get edgePicks(): EdgePicks | null {
    return this._edgePicks;
  }

  updateEdgeToolHover(ndc: THREE.Vector2, width: number, height: number): void {
    this._edgePicks?.updateHoverHighlight(ndc, width, height);
  }

  clearSlantHoverOverlay(): void {
    this._edgePicks?._clearSlantHoverOverlay();
  }
  sortRayHits(hits: ContainerHit[]): ContainerHit[] {
    return sortRayHits(hits);
  }
  /** Placement tools take every click; their clicks come with their tools. */
  handlePlacementClick(tool: ToolMode, hits: readonly ContainerHit[], event: MouseEvent): void {
    this._placement?.handleClick(tool, hits, event);
  }

  /** The row under a single selected screw; null before the first mount. */
  get screwQuickButtons(): ScrewButtonsUpkeep | null {
    return this._screwQuickButtons;
  }

  /** The placement tools and the measure display; null before the first mount. */
  get placement(): PlacementTools | null {
    return this._placement;
  }

  /** Shows the hover look on one object (null clears it). */
  setHoveredObject(id: string | null): void {
    if (id === this._hoveredId) return;
    const objects = useObjectStore.getState().objects;
    if (this._hoveredId) objects.find((o) => o.id === this._hoveredId)?.setHovered(false);
    this._hoveredId = id && this._registry.getMesh(id) ? id : null;
    if (this._hoveredId) objects.find((o) => o.id === this._hoveredId)?.setHovered(true);
  }

  get hoveredObjectId(): string | null {
    return this._hoveredId;
  }

  private forgetRemovedMesh(id: string, mesh: THREE.Object3D): void {
    this.paintHover.forget(mesh);
    if (this._selectedMesh === mesh) this._selectedMesh = null;
    if (this._hoveredId === id) this._hoveredId = null;
  }

  /** A panel's preview hides the handles; they stay detached through every attachment until shown again. */
  setManipulatorVisible(visible: boolean): void {
    if (this._manipulatorVisible === visible) return;
    this._manipulatorVisible = visible;
    if (visible) this.reattachManipulatorToSelection();
    else this._manipulator?.detach();
  }

  // ---- camera, walk-through and navigation cube (viewNavigation.ts) ----------------------

  private navigationHost(): ConstructorParameters<typeof ViewNavigation>[0] {
    const controls = () => this._controls;
    const renderer = () => this._renderer;
    return {
      camera: this._camera,
      orthoCamera: this._orthoCamera,
      get controls() {
        return controls();
      },
      get renderer() {
        return renderer();
      },
      getActiveCamera: () => this._activeCamera,
      setActiveCamera: (camera: ViewCam) => {
        this._activeCamera = camera;
        if (this._controls) this._controls.object = camera;
      },
      getMesh: (id: string) => this._registry.getMesh(id),
      clearHoverVisuals: () => this.clearHoverVisuals(),
    };
  }

  get orthoCamera(): THREE.OrthographicCamera {
    return this._orthoCamera;
  }

  get walkthrough(): Walkthrough {
    return this._nav.walkthrough;
  }

  get navigationCube(): NavigationCube | null {
    return this._nav.navigationCube;
  }

  setFov(deg: number): void {
    this._nav.viewCamera.setFov(deg);
  }

  setPresetView(name: string): void {
    this._nav.viewCamera.setPresetView(name);
  }

  panCameraTo(point: THREE.Vector3Like): void {
    this._nav.viewCamera.panCameraTo(point);
  }

  focusOnSelection(): void {
    this._nav.viewCamera.focusOnSelection();
  }

  /** Leaves the orthographic view, then glides home over 300 ms. */
  goHome(): void {
    this._nav.viewCamera.goHome();
  }

  /** Puts the camera and the orbit target at once, without animation; stops a running move. */
  restoreCamera(position: THREE.Vector3Like, target: THREE.Vector3Like): void {
    this._nav.viewCamera.restoreCamera(position, target);
  }

  ensurePreviewMeshesVisible(meshes: readonly THREE.Object3D[]): void {
    this._nav.viewCamera.ensurePreviewMeshesVisible(meshes);
  }

  animateCameraDolly(position: THREE.Vector3Like): void {
    this._nav.viewCamera.animateCameraDolly(position);
  }

  animateOrthoZoom(zoom: number): void {
    this._nav.viewCamera.animateOrthoZoom(zoom);
  }

  setOrthographic(on: boolean): void {
    this._nav.viewCamera.setOrthographic(on);
  }

  enterOrthographic(face: string): void {
    this._nav.viewCamera.enterOrthographic(face);
  }

  enterOrthographicWithFace(face: string): void {
    this._nav.viewCamera.enterOrthographic(face);
  }

  exitOrthographic(): void {
    this._nav.viewCamera.exitOrthographic();
  }

  exitOrthographicMode(): void {
    this._nav.viewCamera.exitOrthographic();
  }

  get orthoLockedFace(): CubeFace | null {
    return this._nav.viewCamera.orthoLockedFace;
  }

  get isWalkthroughActive(): boolean {
    return this._nav.walkthrough.isActive;
  }

  exitWalkthroughForSnapPlayback(): void {
    this._nav.walkthrough.exitForSnapPlayback();
  }

  setupWalkthroughSubscription(): void {
    this._nav.walkthrough.setupSubscription();
  }

  syncWalkthroughToStore(): void {
    this._nav.walkthrough.syncToStore();
  }

  enterWalkthrough(): void {
    this._nav.walkthrough.enter();
  }

  exitWalkthrough(keepCameraPose = false): void {
    this._nav.walkthrough.exit(keepCameraPose);
  }

  updateWalkthrough(time: number): void {
    this._nav.walkthrough.update(time);
  }

  detectWalkthroughGroundHeight(x: number, z: number): number {
    return this._nav.walkthrough.detectGroundHeight(x, z);
  }

  sampleGroundHeightAt(x: number, z: number, fromY: number): number {
    return this._nav.walkthrough.sampleGroundHeightAt(x, z, fromY);
  }

  renderSpaceNavigation(): void {
    this._nav.renderSpaceNavigation();
  }

  isPointInSpaceNavigation(x: number, y: number): boolean {
    return this._nav.isPointInSpaceNavigation(x, y);
  }

  toSpaceNavigationLocal(x: number, y: number): THREE.Vector2 {
    return this._nav.toSpaceNavigationLocal(x, y);
  }

  handleSpaceNavigationClick(x: number, y: number): void {
    this._nav.handleSpaceNavigationClick(x, y);
  }

  updateSpaceNavigationHover(x: number, y: number): void {
    this._nav.updateSpaceNavigationHover(x, y);
  }

  tryTrackpadPanOrRotate(event: WheelEvent): boolean {
    return tryTrackpadPanOrRotate(event, this._controls, this._renderer?.domElement.clientHeight ?? 1);
  }

  // ---- frame loop ------------------------------------------------------------------------

  startAnimationLoop(): void {
    this.stopAnimationLoop();
    const frame = (time: number): void => {
      this._animationId = requestAnimationFrame(frame);
      this.advanceFrame(time);
    };
    this._animationId = requestAnimationFrame(frame);
  }

  /** Stops the loop without unmounting (benchmarks drive frames themselves). */
  stopAnimationLoop(): void {
    if (this._animationId !== null) cancelAnimationFrame(this._animationId);
    this._animationId = null;
  }

  /** One frame of the loop: controls, preview spin, lights, annotation upkeep, floor lift, render, outline, labels. */
  advanceFrame(time: number = performance.now()): void {
    if (this._nav.walkthrough.isActive) this.updateWalkthrough(time);
    else if (!this._isCameraShaking && this._controls) updateOrbitControls(this._controls);
    this.spinImportPreview(time);
    const camera = this._activeCamera;
    this.updateFollowLights(camera);
    const context = this.upkeepContext(camera);
    this._hoverRenderer?.updateScale(camera, context.width, context.height);
    this._movable.frame(camera);
    updateCommentMeshes(this._registry, context);
    this._placement?.updateFrame(context);
    updateDimensionMeshes(this._registry, context);
    updatePictureMeshes(this._registry, context);
    this.updateFloorLift();
    const renderer = this._renderer;
    if (!renderer) return;
    keepManipulatorScale(this._manipulator, camera, renderer);
    camera.updateMatrixWorld();
    if (this._manipulator?.isBalloonVisible()) {
      this._scene.updateMatrixWorld();
      this._balloons?.refreshBalloonScreenPos();
    }
    renderer.render(this._scene, camera);
    this._framesRendered += 1;
    this._autoQuality?.update(renderer);
    this.drawOutline(camera);
    this._labelRenderer?.render(this._scene, camera);
    this.drawPartPreview(camera, renderer);
    this.renderSpaceNavigation();
  }

  /** The part a panel offers floats over the design: its own scene, drawn after a depth clear. */
  private drawPartPreview(camera: THREE.Camera, renderer: THREE.WebGLRenderer): void {
    const preview = PreviewSpace.getInstance();
    if (preview.mode === 'idle') return;
    preview.update(this.getCameraTarget());
    if (!preview.visible) return;
    const autoClear = renderer.autoClear;
    renderer.autoClear = false;
    renderer.clearDepth();
    renderer.render(preview.scene, camera);
    renderer.autoClear = autoClear;
  }

  private drawOutline(camera: THREE.Camera): void {
    const outline = this._outlineRenderer;
    if (!outline?.isEnabled()) return;
    outline.syncTransforms(this._registry.meshes());
    outline.renderOutline(camera);
  }

  /** One frame outside the loop (captures, video frames): the scene and the outline pass only. */
  renderOnce(): void {
    const renderer = this._renderer;
    if (!renderer) return;
    const camera = this._activeCamera;
    this.updateFollowLights(camera);
    updateCommentMeshes(this._registry, this.upkeepContext(camera));
    updateDimensionMeshes(this._registry, this.upkeepContext(camera));
    updatePictureMeshes(this._registry, this.upkeepContext(camera));
    camera.updateMatrixWorld();
    renderer.render(this._scene, camera);
    this.drawOutline(camera);
  }

  /** The same annotation upkeep as a frame, for an off-screen render with another camera. */
  applySceneStateForRender(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera): void {
    const size = this.canvasSize() ?? { width: 1, height: 1 };
    const context = { ...this.upkeepContext(camera), ...size, hideHandles: true, hideSelectionRect: true };
    updateDimensionMeshes(this._registry, context);
    updateCommentMeshes(this._registry, context);
  }

  private canvasSize(): { width: number; height: number } | null {
    if (!this._renderer) return null;
    const size = this._renderer.getSize(new THREE.Vector2());
    return { width: size.x, height: size.y };
  }

  private upkeepContext(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera): UpkeepContext {
    const size = this.canvasSize() ?? { width: 1, height: 1 };
    return { camera, width: size.width, height: size.height, hideHandles: false, hideSelectionRect: false };
  }

  updateFollowLights(camera: THREE.Camera = this._activeCamera): void {
    const target = this._controls?.target ?? new THREE.Vector3(0, 0, 0);
    this._directionalLight.target.position.copy(target);
    this._directionalLight.target.updateMatrixWorld();
    if (useSettingsStore.getState().lightFollowEnabled) {
      this._directionalLight.position.copy(camera.position);
      const bearing = Math.atan2(camera.position.x - target.x, camera.position.z - target.z) - Math.PI / 6;
      this._fillLight.position.set(5 * Math.sin(bearing), 5, 5 * Math.cos(bearing));
    } else {
      this._directionalLight.position.set(target.x + 5, target.y + 8, target.z + 5);
      this._fillLight.position.set(0, 5, 5);
    }
  }

  private updateFloorLift(): void {
    if (!this._controls) return;
    const offset = this._activeCamera.position.clone().sub(this._controls.target);
    const d = offset.length();
    const s =
      d > 0 && !this._nav.walkthrough.isActive
        ? Math.min(1, Math.abs(offset.y) / d / FLOOR_LIFT_ELEVATION)
        : 1;
    if (Math.abs(s - this._floorLiftScale) < 0.01) return;
    this._floorLiftScale = s;
    this._floor.position.y = FLOOR_Y * s;
    this._floorShadow.position.y = FLOOR_SHADOW_Y * s;
    this._floorGrid.setLiftScale(s);
  }

  // ---- size and resolution ---------------------------------------------------------------

  handleResize(container: HTMLElement | null = this._container): void {
    if (!this._renderer || !container) return;
    const width = container.clientWidth;
    const height = container.clientHeight;
    if (width === 0 || height === 0) return;
    this._pointer?.cancelArea();
    this._camera.aspect = width / height;
    this._camera.updateProjectionMatrix();
    const halfHeight = this._orthoCamera.top;
    this._orthoCamera.left = (-halfHeight * width) / height;
    this._orthoCamera.right = (halfHeight * width) / height;
    this._orthoCamera.updateProjectionMatrix();
    this._renderer.setSize(width, height);
    this._labelRenderer?.setSize(width, height);
    this._outlineRenderer?.setSize(width, height);
  }

  applyPixelRatioFromSettings(): void {
    const renderer = this._renderer;
    if (!renderer) return;
    const { graphicsQuality, manualPixelRatioStep } = useSettingsStore.getState();
    if (graphicsQuality === 'manual') {
      this._autoQuality = null;
      renderer.setPixelRatio(PIXEL_RATIO_STEPS[manualPixelRatioStep] ?? window.devicePixelRatio);
      return;
    }
    if (!this._autoQuality) {
      this._autoQuality = new PixelRatioController(pixelRatioStepForDevice());
      this._autoQuality.setOnStepChanged(() =>
        notify(i18n.t('notify.graphicsQualityDown'), { severity: 'info' }),
      );
    }
    renderer.setPixelRatio(this._autoQuality.pixelRatio);
  }

  // ---- floor, grid, colours --------------------------------------------------------------

  setFloorVisible(visible: boolean): void {
    this._floor.visible = visible;
    this._floorShadow.visible = visible;
    this._floorGrid.group.visible = visible;
  }

  setBackgroundColor(color: number): void {
    (this._scene.background as THREE.Color).setHex(color);
    // The lift is in display values, so a dark floor is as much lighter as a light one.
    const lift = 10 / 255;
    const c = new THREE.Color(color).getRGB({ r: 0, g: 0, b: 0 }, THREE.SRGBColorSpace);
    (this._floor.material as THREE.MeshBasicMaterial).color.setRGB(
      Math.min(1, c.r + lift),
      Math.min(1, c.g + lift),
      Math.min(1, c.b + lift),
      THREE.SRGBColorSpace,
    );
  }

  /** The centre colour is not used: the centre lines are the axis lines. */
  setGridColor(_center: number, main: number, sub?: number): void {
    this._floorGrid.setLineColors(main, sub ?? main);
  }

  setAxesColor(x: readonly number[], z: readonly number[]): void {
    this._floorGrid.setAxisColors(x, z);
  }

  setGridPitchAndDivisions(pitchM: number, subDiv: number): void {
    this._floorGrid.rebuild(pitchM, subDiv);
  }

  setShadowEnabled(on: boolean): void {
    this._directionalLight.castShadow = on;
    this._shadowWatch.invalidate();
    if (this._renderer) this._renderer.shadowMap.enabled = on;
    this._scene.traverse((node) => {
      for (const material of materialsOf(node)) material.needsUpdate = true;
    });
  }

  // ---- import preview --------------------------------------------------------------------

  setImportPreviewMesh(mesh: THREE.Object3D): void {
    this.clearImportPreview();
    const target = this.getCameraTarget();
    mesh.position.copy(target);
    mesh.updateMatrixWorld(true);
    const box = new THREE.Box3().setFromObject(mesh);
    if (!box.isEmpty()) mesh.position.y += target.y - box.min.y;
    mesh.userData.isImportPreviewMesh = true;
    this._scene.add(mesh);
    this._importPreviewMesh = mesh;
    this._importPreviewLastTime = null;
  }

  clearImportPreview(): void {
    const mesh = this._importPreviewMesh;
    if (!mesh) return;
    this._importPreviewMesh = null;
    this._importPreviewLastTime = null;
    // Imported models carry textures of their own; those must go with the geometry.
    disposeObjectMesh(mesh);
  }

  get importPreviewMesh(): THREE.Object3D | null {
    return this._importPreviewMesh;
  }

  spinImportPreview(now: number = performance.now()): void {
    const mesh = this._importPreviewMesh;
    if (!mesh) return;
    const last = this._importPreviewLastTime;
    this._importPreviewLastTime = now;
    if (last === null) return;
    mesh.rotation.y += ((now - last) / 1000) * IMPORT_PREVIEW_SPIN_RAD_PER_S;
  }

  // ---- registry --------------------------------------------------------------------------

  /** Number of registered object meshes. */
  get meshCount(): number {
    return this._registry.size;
  }

  addMesh(id: string, mesh: THREE.Object3D, model?: RegisteredModel): void {
    this._registry.addMesh(id, mesh, model);
  }

  removeMesh(id: string): void {
    this._registry.removeMesh(id);
  }

  getMesh(id: string): THREE.Object3D | undefined {
    return this._registry.getMesh(id);
  }

  /** Builds the object's mesh anew; a selected object stays selected on the new mesh. */
  rebuildMesh(id: string): void {
    const wasSelected = this._selectedMesh !== null && this._selectedMesh === this._registry.getMesh(id);
    const mesh = this._registry.rebuildMesh(id);
    if (wasSelected && mesh) this._selectedMesh = mesh;
    // The screw's row hung on the old mesh.
    if (this._screwQuickButtons?.buttons.shownFor?.screw.id === id) this._screwQuickButtons.sync();
  }

  rebuildAllMeshes(): void {
    for (const object of useObjectStore.getState().objects) this.rebuildMesh(object.id);
  }

  refreshOutlineFor(id: string): void {
    this._registry.refreshOutlineFor(id);
  }

  applyObjectVisibility(id: string): void {
    this._registry.applyObjectVisibility(id);
  }

  applyAllObjectVisibilities(): void {
    this._registry.applyAllObjectVisibilities();
  }

  syncFolderTintForModel(model: RegisteredModel): void {
    this._registry.syncFolderTintForModel(model);
  }

  setDrawMode(mode: DrawMode): void {
    this._registry.setDrawMode(mode);
  }

  syncDrawModeForMesh(id: string, model?: RegisteredModel): void {
    this._registry.syncDrawModeForMesh(id, model);
  }

  notifyModelReplaced(id: string, model: RegisteredModel): void {
    this._registry.notifyModelReplaced(id, model);
  }

  refreshPartsLabel(id: string): void {
    this._registry.refreshPartsLabel(id);
  }

  setOutlineHost(host: OutlineHost | null): void {
    this._registry.setOutlineHost(host);
  }

  updateCommentMeshes(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera = this._activeCamera): void {
    updateCommentMeshes(this._registry, this.upkeepContext(camera));
  }

  updateDimensionMeshes(
    camera: THREE.PerspectiveCamera | THREE.OrthographicCamera = this._activeCamera,
  ): void {
    updateDimensionMeshes(this._registry, this.upkeepContext(camera));
  }

  updatePictureMeshes(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera = this._activeCamera): void {
    updatePictureMeshes(this._registry, this.upkeepContext(camera));
  }

  // ---- effects ---------------------------------------------------------------------------

  setCameraShaking(on: boolean): void {
    this._isCameraShaking = on;
  }

  get isCameraShaking(): boolean {
    return this._isCameraShaking;
  }

  runAnimation(ms: number, step: (progress: number) => void): effects.Animation {
    return effects.runAnimation(ms, step);
  }

  animateSelectionVerticalOffset(
    startY: ReadonlyMap<string, number>,
    delta: number,
    ms: number,
    done?: () => void,
  ): effects.Animation {
    return effects.animateSelectionVerticalOffset(this, startY, delta, ms, done);
  }

  animateObjectsTranslation(
    starts: ReadonlyMap<string, THREE.Vector3Like>,
    deltas: ReadonlyMap<string, THREE.Vector3Like>,
    ms: number,
    done?: () => void,
    easing: effects.Easing = 'easeOut',
  ): effects.Animation {
    return effects.animateObjectsTranslation(this, starts, deltas, ms, done, easing);
  }

  playCameraShake(): Promise<void> {
    return effects.playCameraShake(this);
  }

  playDropEffectForMesh(
    mesh: THREE.Object3D,
    drop = 0.8,
    companions: readonly THREE.Object3D[] = [],
  ): Promise<void> {
    return effects.playDropEffectForMesh(this, mesh, drop, companions);
  }

  playMeshDropEffect(id: string, drop = 0.8): Promise<void> {
    const mesh = this._registry.getMesh(id);
    return mesh ? this.playDropEffectForMesh(mesh, drop) : Promise.resolve();
  }

  /** How far the selection can fall onto the parts below it or the floor (metres). */
  computeDropDistanceForSelection(): Promise<number> {
    return computeDropDistanceForSelection((id) => this._registry.getMesh(id));
  }

  /** Called by panels and store actions after they moved the selection. */
  refreshManipulatorPosition(): void {
    this.reattachManipulatorToSelection();
  }

  /** Undo from the menu, toolbar or keys: an open step is closed first, then undone. */
  performUndo(): void {
    if (isDragInProgress()) return;
    commitPendingEdits();
    undoStep();
  }

  performRedo(): void {
    if (isDragInProgress()) return;
    commitPendingEdits();
    redoStep();
  }
}

// Saves, closes and undo first close a wheel edit that is still waiting; keys that change the
// document wait while a press over the view runs.
registerPendingEditCommitter(() => EditorViewport.peekInstance()?.commitWheelHistory());
registerDragProbe(() => EditorViewport.peekInstance()?.isPointerPressed() === true);
// The store actions reach the engine through their links, made on first use as before.
linkEngine({ instance: () => EditorViewport.getInstance(), reset: () => EditorViewport.resetInstance() });
