// Everything that moves the view, held together for the engine: the camera moves and the
// orthographic view, the walk-through and the navigation cube, with the subscriptions that keep
// the editor store's flag, the active camera, the face lock and the cube's mode one truth.
import type { Vector2 } from 'three';
import { type Object3D, type OrthographicCamera, type PerspectiveCamera, type WebGLRenderer } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { OUTLINED_KINDS } from './meshRegistry';
import { NavigationCube } from './navigation/NavigationCube';
import type { CubeFace } from './navigation/navCubeLabels';
import {
  isPointInSpaceNavigation,
  renderSpaceNavigation,
  toSpaceNavigationLocal,
} from './navigation/spaceNavigation';
import { computeSelectionCenter } from './selectionCenter';
import { ViewCamera, type ViewCam } from './viewCamera';
import { Walkthrough } from './walkthrough';

export interface ViewNavigationHost {
  readonly camera: PerspectiveCamera;
  readonly orthoCamera: OrthographicCamera;
  readonly controls: OrbitControls | null;
  readonly renderer: WebGLRenderer | null;
  getActiveCamera(): ViewCam;
  setActiveCamera(camera: ViewCam): void;
  getMesh(id: string): Object3D | undefined;
  /** Clears the hover target and the paint hover. */
  clearHoverVisuals(): void;
}

export class ViewNavigation {
  readonly viewCamera: ViewCamera;
  readonly walkthrough: Walkthrough;
  private cube: NavigationCube | null = null;
  private cubeCursor = false;
  private unsubscribes: (() => void)[] = [];

  constructor(private readonly host: ViewNavigationHost) {
    // The cube is made on the first mount; the camera reads it when it needs it.
    const cube = (): NavigationCube | null => this.cube;
    this.viewCamera = new ViewCamera({
      camera: host.camera,
      orthoCamera: host.orthoCamera,
      get controls() {
        return host.controls;
      },
      get navigationCube() {
        return cube();
      },
      getActiveCamera: () => host.getActiveCamera(),
      setActiveCamera: (c) => host.setActiveCamera(c),
      selectionCenter: () => this.selectionCenter(),
    });
    this.walkthrough = new Walkthrough({
      camera: host.camera,
      get controls() {
        return host.controls;
      },
      isOrthographic: () => this.viewCamera.isOrthographic,
      setOrthographicView: (on) => (on ? this.enterPlainOrthographic() : this.viewCamera.exitOrthographic()),
      clearSelectionAndHover: () => {
        useEditorStore.getState().clearSelection();
        host.clearHoverVisuals();
      },
      groundMeshes: () => this.groundMeshes(),
    });
  }

  get navigationCube(): NavigationCube | null {
    return this.cube;
  }

  /** Made with the renderer on the first mount. */
  createCube(): void {
    this.cube ??= new NavigationCube();
    this.cube.SetViewMode(this.viewCamera.isOrthographic, this.viewCamera.orthoLockedFace ?? '');
  }

  private enterPlainOrthographic(): void {
    this.viewCamera.setOrthographic(true);
    useEditorStore.setState({ isOrthographic: true });
    this.cube?.SetViewMode(true);
  }

  private selectionCenter() {
    const ids = useEditorStore.getState().selectedObjectIds;
    if (ids.length === 0) return null;
    const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
    return computeSelectionCenter(
      ids,
      (id) => this.host.getMesh(id),
      (id) => byId.get(id),
    );
  }

  private groundMeshes(): Object3D[] {
    const layers = useLayerStore.getState().layers;
    const out: Object3D[] = [];
    for (const o of useObjectStore.getState().objects) {
      if (!OUTLINED_KINDS.has(o.type) || !isEffectivelyVisible(layers, o.layerId, o.visible)) continue;
      const mesh = this.host.getMesh(o.id);
      if (mesh) out.push(mesh);
    }
    return out;
  }

  /** The store flags the view follows: the orthographic flag, the walk-through, leaving the design mode. */
  subscribe(): void {
    this.unsubscribe();
    this.unsubscribes.push(
      useEditorStore.subscribe(
        (s) => s.isOrthographic,
        (on) => this.viewCamera.syncWithStore(on),
      ),
      useAppModeStore.subscribe(
        (s) => s.appMode,
        (mode) => {
          if (mode !== 'design' && useWalkthroughStore.getState().active)
            useWalkthroughStore.getState().exit();
          if (mode !== 'design' && this.walkthrough.isActive) this.walkthrough.exit();
        },
      ),
    );
    this.walkthrough.setupSubscription();
  }

  unsubscribe(): void {
    for (const u of this.unsubscribes) u();
    this.unsubscribes = [];
    this.walkthrough.removeSubscription();
  }

  // ---- the cube in the view ---------------------------------------------------------------

  private canvasWidth(): number {
    return this.host.renderer?.domElement.clientWidth ?? 0;
  }

  isPointInSpaceNavigation(x: number, y: number): boolean {
    return isPointInSpaceNavigation(x, y, this.canvasWidth(), useAppModeStore.getState().appMode);
  }

  toSpaceNavigationLocal(x: number, y: number): Vector2 {
    return toSpaceNavigationLocal(x, y, this.canvasWidth());
  }

  /** A face chosen on the cube: the camera glides to it and the orthographic view locks to it. */
  handleSpaceNavigationClick(x: number, y: number): CubeFace | null {
    const cube = this.cube;
    if (!cube || !this.isPointInSpaceNavigation(x, y)) return null;
    const face = cube.CheckFaceClick(this.toSpaceNavigationLocal(x, y));
    if (!face) return null;
    this.viewCamera.setPresetView(face);
    this.viewCamera.enterOrthographic(face);
    return face;
  }

  updateSpaceNavigationHover(x: number, y: number): void {
    const cube = this.cube;
    const canvas = this.host.renderer?.domElement;
    if (!cube || !canvas) return;
    if (!this.isPointInSpaceNavigation(x, y)) {
      cube.ClearHover();
      if (this.cubeCursor) canvas.style.cursor = '';
      this.cubeCursor = false;
      return;
    }
    cube.UpdateHover(this.toSpaceNavigationLocal(x, y));
    canvas.style.cursor = 'pointer';
    this.cubeCursor = true;
  }

  renderSpaceNavigation(): void {
    const renderer = this.host.renderer;
    const controls = this.host.controls;
    if (!renderer || !this.cube || !controls) return;
    renderSpaceNavigation(
      renderer,
      this.cube,
      this.host.getActiveCamera(),
      controls.target,
      useAppModeStore.getState().appMode,
    );
  }

  dispose(): void {
    this.unsubscribe();
    this.viewCamera.stopMoves();
    this.cube?.dispose();
    this.cube = null;
  }
}
