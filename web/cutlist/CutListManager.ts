import {
  Color,
  DirectionalLight,
  Group,
  HemisphereLight,
  LineBasicMaterial,
  MeshBasicMaterial,
  MOUSE,
  OrthographicCamera,
  PMREMGenerator,
  Raycaster,
  Scene,
  TOUCH,
  Vector2,
  Vector3,
  WebGLRenderer,
  type Mesh,
  type Object3D,
  type Texture,
} from 'three';
import { MapControls } from 'three/addons/controls/MapControls.js';
import { RoomEnvironment } from 'three/addons/environments/RoomEnvironment.js';
import { BoardModel } from '../document/partModels';
import type { BoardPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { formatLength, resolveLengthUnit } from '../document/units';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { i18n } from '../i18n/index';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { PIXEL_RATIO_STEPS, pixelRatioStepForDevice, useSettingsStore } from '../state/settingsStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { EditorViewport } from '../viewport/EditorViewport';
import {
  cutListGroupKey,
  cutListPartLabel,
  cutListPartName,
  cutListStandardSize,
  isCutListPart,
  isOneDimensionalPart,
  type CutListPartLabel,
} from './classification';
import { cutListDiagramMesh } from './cutListDiagramMesh';
import { CutListBase, CutListParts, CutListTitle, type CutListItemEntry } from './CutListItems';
import { ACCEPT_TOLERANCE } from './cutListMeasures';
import { CutListSheetSession, restoreLayouts } from './cutListPersistence';
import { useCutListSettingsStore, type PackingMode } from './cutListSettingsStore';
import { packGuillotine, packShelf } from './packers';
import { stableSort } from './stableSort';
import {
  baseOverrideLengths,
  legacyOverrideLengths,
  serializeBaseOverrides,
  serializeLayouts,
  summarizeItemList,
  type CutListBaseOverride,
  type CutListLayout,
  type CutListSummary,
  type KeptSummary,
  type LegacyBaseOverride,
  type SummarizeContext,
} from './summary';
import { CutListPendingState, type PendingDocumentState } from './summaryState';

export const CLICK_THRESHOLD_PX = 4;
export type PartsOperation = 'reverseTB' | 'reverseLR' | 'rotate90';
type ChangeListener = () => void;

const MIN_ZOOM = 10;
const MAX_ZOOM = 20000;
const GHOST_SNAP = 0.03;
/**
 * Metres around the view within which stock pieces are laid out, so that what stands out of them
 * (dimensions across the list; the remaining-length text past the end) shows as it scrolls in.
 */
const VIEW_MARGIN_ACROSS = 0.1;
const VIEW_MARGIN_ALONG = 0.5;
const DROP_SNAP = 0.009;
const TRACKPAD_STEP = 50;
const KIND_RANK: Partial<Record<CutListPartLabel, number>> = { Lumber: 0, Board: 1, Cylinder: 2, Plywood: 3 };

const GHOST_COLOR = 0x66aaff;
const GHOST_SNAPPED_COLOR = 0x88ff88;
const GHOST_EDGE_COLOR = 0x003366;

// Corner pairs one edge apart and the way from the first to the second: along the length (z) or
// across (x). Corners: 0 (x, z), 1 (x, z + l), 2 (x + w, z + l), 3 (x + w, z).
const CORNER_STEPS: readonly { r: number; a: number; dx: number; dz: number }[] = [
  { r: 0, a: 1, dx: 0, dz: 1 },
  { r: 3, a: 2, dx: 0, dz: 1 },
  { r: 1, a: 0, dx: 0, dz: -1 },
  { r: 2, a: 3, dx: 0, dz: -1 },
  { r: 0, a: 3, dx: 1, dz: 0 },
  { r: 1, a: 2, dx: 1, dz: 0 },
  { r: 3, a: 0, dx: -1, dz: 0 },
  { r: 2, a: 1, dx: -1, dz: 0 },
];

interface DragState {
  part: CutListParts;
  base: CutListBase;
  grab: Vector3;
  snapped: boolean;
  moved: boolean;
}

function sortKey(object: SceneModel): { rank: number; width: number; length: number } {
  return {
    rank: KIND_RANK[cutListPartLabel(object)] ?? 99,
    width: cutListStandardSize(object).x,
    length: object.size.z,
  };
}

/** The objects that take part, by kind, then standard width, then (equal widths) longest first. */
export function GetSortedModels(objects: readonly SceneModel[]): SceneModel[] {
  const keyed = objects.filter(isCutListPart).map((object) => ({ object, key: sortKey(object) }));
  return stableSort(keyed, (a, b) => {
    if (a.key.rank !== b.key.rank) return a.key.rank - b.key.rank;
    if (a.key.width !== b.key.width) return a.key.width - b.key.width;
    return b.key.length - a.key.length;
  }).map((k) => k.object);
}

/** The size text of a heading: x × y × z of the standard, a round bar as φ x × z. */
export function headingSizeText(stock: SceneModel): string {
  const s = cutListStandardSize(stock);
  const label = cutListPartLabel(stock);
  const imperial = resolveLengthUnit() === 'imperial';
  const z = formatLength(s.z, { feetInches: imperial });
  if (label === 'Cylinder' && Math.abs(s.x - s.y) < 1e-12)
    return `φ${formatLength(s.x, { withUnit: false })}×${z}`;
  const x = formatLength(s.x, { withUnit: false, feetInches: imperial && label === 'Board' });
  return `${x}×${formatLength(s.y, { withUnit: false })}×${z}`;
}

function markDocumentChanged(): void {
  useEditorStore.getState().setDirty(true);
}

/** The single owner of the cut-list sheet: its scene, its list of stock pieces and their editing. */
export class CutListManager {
  private static instance: CutListManager | null = null;
  static getInstance(): CutListManager {
    CutListManager.instance ??= new CutListManager();
    return CutListManager.instance;
  }

  private readonly scene = new Scene();
  private readonly listGroup = new Group();
  private readonly camera = new OrthographicCamera(-0.5, 0.5, 0.5, -0.5, 0.01, 100);
  private items: CutListItemEntry[] = [];
  private readonly selected = new Set<CutListParts>();
  private drag: DragState | null = null;
  private ghost: Group | null = null;
  private press: { x: number; y: number; onPart: boolean } | null = null;
  private layoutDirty = true;
  /** Stock pieces whose parts, labels and dimensions wait to be laid out until they come into view. */
  private unlaid = new Set<CutListBase>();
  /** The list a rebuild replaced, freed after the next layout. */
  private retired: CutListItemEntry[] = [];
  private pickStale = true;
  private pickMeshes: Object3D[] = [];
  private readonly listeners = new Set<ChangeListener>();
  private renderer: WebGLRenderer | null = null;
  private controls: MapControls | null = null;
  private container: HTMLElement | null = null;
  private frame = 0;
  private lastZoom = -1;
  private settingEditorSelection = false;
  private envMap: Texture | null = null;
  private readonly touches = new Set<number>();
  private detach: (() => void)[] = [];
  private readonly raycaster = new Raycaster();
  private readonly persistence = new CutListPendingState(() => this.notify());

  private constructor() {
    this.scene.background = new Color(0xf2f2f2);
    this.scene.add(new HemisphereLight(0xaaaaaa, 0x444444, 3));
    const sun = new DirectionalLight(0xffffff, 2);
    sun.position.set(0, 20, 0);
    this.scene.add(sun);
    this.listGroup.rotation.y = -Math.PI / 2;
    this.scene.add(this.listGroup);
    this.camera.up.set(0, 0, -1);
    this.camera.position.set(0, 10, 0);
    this.camera.lookAt(0, 0, 0);
    this.followStores();
  }

  /** The sheet's scene with every stock piece laid out (the view itself lays out only what it shows). */
  get Scene(): Scene {
    this.layOut(null);
    return this.scene;
  }

  get ItemList(): readonly CutListItemEntry[] {
    return this.items;
  }

  get IsDragging(): boolean {
    return this.drag !== null;
  }

  get Camera(): OrthographicCamera {
    return this.camera;
  }

  private get bases(): CutListBase[] {
    return this.items.filter((i): i is CutListBase => i instanceof CutListBase);
  }

  // Lifecycle --------------------------------------------------------------------------------

  SetContainer(element: HTMLElement): void {
    this.ReleaseContainer();
    this.container = element;
    const renderer = new WebGLRenderer({ antialias: true, alpha: false, preserveDrawingBuffer: true });
    renderer.setPixelRatio(this.pixelRatio());
    renderer.setSize(Math.max(1, element.clientWidth), Math.max(1, element.clientHeight));
    element.appendChild(renderer.domElement);
    this.renderer = renderer;
    if (!this.envMap) {
      const pmrem = new PMREMGenerator(renderer);
      this.envMap = pmrem.fromScene(new RoomEnvironment(), 0.04).texture;
      pmrem.dispose();
      this.scene.environment = this.envMap;
      this.scene.environmentIntensity = 0.4;
    }
    this.Resize(element.clientWidth, element.clientHeight);
    const controls = new MapControls(this.camera, renderer.domElement);
    controls.enableRotate = false;
    controls.screenSpacePanning = true;
    controls.mouseButtons = { LEFT: MOUSE.PAN, MIDDLE: MOUSE.PAN, RIGHT: MOUSE.PAN };
    controls.touches = { ONE: TOUCH.PAN, TWO: TOUCH.DOLLY_PAN };
    controls.panSpeed = 0.75;
    controls.zoomSpeed = 0.75;
    controls.minZoom = MIN_ZOOM;
    controls.maxZoom = MAX_ZOOM;
    controls.enableDamping = false;
    this.controls = controls;
    this.listen(element, 'wheel', (e) => this.onWheel(e as WheelEvent), { capture: true, passive: false });
    this.listen(element, 'pointerdown', (e) => this.onPointerDown(e as PointerEvent), { capture: true });
    this.listen(window, 'pointermove', (e) => this.onPointerMove(e as PointerEvent));
    this.listen(window, 'pointerup', (e) => this.onPointerUp(e as PointerEvent));
    this.listen(window, 'pointercancel', (e) => this.onPointerCancel(e as PointerEvent));
    const loop = (): void => {
      this.frame = requestAnimationFrame(loop);
      this.renderFrame();
    };
    this.frame = requestAnimationFrame(loop);
  }

  ReleaseContainer(): void {
    if (!this.container) return;
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    for (const off of this.detach) off();
    this.detach = [];
    this.CancelDrag();
    this.controls?.dispose();
    this.controls = null;
    this.renderer?.domElement.remove();
    this.renderer?.dispose();
    this.renderer = null;
    this.container = null;
  }

  Resize(width: number, height: number): void {
    const w = Math.max(1, Math.round(width));
    const h = Math.max(1, Math.round(height));
    this.camera.left = -w / 2;
    this.camera.right = w / 2;
    this.camera.top = h / 2;
    this.camera.bottom = -h / 2;
    this.camera.updateProjectionMatrix();
    this.renderer?.setSize(w, h);
    this.layoutDirty = true;
  }

  ZoomBy(factor: number): void {
    if (!Number.isFinite(factor) || factor <= 0) return;
    this.camera.zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, this.camera.zoom * factor));
    this.camera.updateProjectionMatrix();
  }

  /** One frame: controls follow the camera, labels follow the zoom, then the picture. */
  renderFrame(): void {
    if (this.controls) {
      this.controls.target.set(this.camera.position.x, 0, this.camera.position.z);
      this.controls.update();
    }
    this.layOut(this.camera);
    this.renderer?.render(this.scene, this.camera);
  }

  /**
   * Lays out the stock pieces that wait for it: those the camera sees (with a margin), or all of
   * them without a camera. A zoom change or a dirty layout puts every piece back in the queue.
   */
  private layOut(view: OrthographicCamera | null): void {
    if (this.camera.zoom !== this.lastZoom || this.layoutDirty) {
      this.lastZoom = this.camera.zoom;
      this.layoutDirty = false;
      this.unlaid = new Set(this.bases);
    }
    if (this.unlaid.size > 0) {
      const seen = view ? this.viewRect(view) : null;
      for (const base of this.unlaid) {
        if (seen && !this.inView(base, seen)) continue;
        base.UpdateLayout(this.camera);
        this.unlaid.delete(base);
        this.pickStale = true;
      }
    }
    this.disposeRetired();
  }

  /** What the camera shows, in the list group's frame: along the list (x) and along a stock (-z). */
  private viewRect(view: OrthographicCamera): { x0: number; x1: number; z0: number; z1: number } {
    this.listGroup.updateMatrixWorld();
    const inverse = this.listGroup.matrixWorld.clone().invert();
    const p = view.position;
    const a = new Vector3(p.x + view.left / view.zoom, 0, p.z - view.top / view.zoom).applyMatrix4(inverse);
    const b = new Vector3(p.x + view.right / view.zoom, 0, p.z - view.bottom / view.zoom).applyMatrix4(
      inverse,
    );
    return {
      x0: Math.min(a.x, b.x) - VIEW_MARGIN_ACROSS,
      x1: Math.max(a.x, b.x) + VIEW_MARGIN_ACROSS,
      z0: Math.min(a.z, b.z) - VIEW_MARGIN_ALONG,
      z1: Math.max(a.z, b.z) + VIEW_MARGIN_ALONG,
    };
  }

  private inView(base: CutListBase, r: { x0: number; x1: number; z0: number; z1: number }): boolean {
    const x = base.Objects.position.x;
    // Labels and dimensions stand out of the stock; the margin takes them in.
    return (
      x + base.BaseWidth >= r.x0 && x <= r.x1 && -(base.BaseLength + base.OverLength) <= r.z1 && 0 >= r.z0
    );
  }

  private listen(
    target: EventTarget,
    type: string,
    handler: (e: Event) => void,
    options?: AddEventListenerOptions,
  ): void {
    target.addEventListener(type, handler, options);
    this.detach.push(() => target.removeEventListener(type, handler, options));
  }

  private pixelRatio(): number {
    const s = useSettingsStore.getState();
    const step = s.graphicsQuality === 'manual' ? s.manualPixelRatioStep : pixelRatioStepForDevice();
    return PIXEL_RATIO_STEPS[step] ?? 1;
  }

  private followStores(): void {
    let labelMode = useEditorStore.getState().partsLabelDisplayMode;
    let selection = useEditorStore.getState().selectedObjectIds;
    useEditorStore.subscribe((s) => {
      if (s.partsLabelDisplayMode !== labelMode) {
        labelMode = s.partsLabelDisplayMode;
        this.layoutDirty = true;
      }
      if (s.selectedObjectIds !== selection) {
        selection = s.selectedObjectIds;
        this.SyncSelectionFromIds(selection);
      }
    });
    useAnnotationTextSizeStore.subscribe(() => {
      this.layoutDirty = true;
    });
    useLayerStore.subscribe((s, prev) => {
      if (s.layers === prev.layers) return;
      for (const part of this.allParts()) part.RefreshFolderColor();
    });
    useSettingsStore.subscribe((s, prev) => {
      if (s.graphicsQuality !== prev.graphicsQuality || s.manualPixelRatioStep !== prev.manualPixelRatioStep)
        this.renderer?.setPixelRatio(this.pixelRatio());
      if (s.lengthUnit !== prev.lengthUnit) this.retitle();
    });
    // The headings are texts of the shown language and its units (the automatic unit follows the
    // language): made again, the layout and the hand edits stay.
    i18n.on('languageChanged', () => this.retitle());
  }

  private retitle(): void {
    this.layoutDirty = true;
    if (this.bases.length === 0) return;
    this.CreateTitlelineObject();
    this.Update();
  }

  subscribeChange(listener: ChangeListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notify(): void {
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch (err) {
        console.error('[CutListManager] change listener threw:', err);
      }
    }
  }

  // Building ---------------------------------------------------------------------------------

  private allParts(): CutListParts[] {
    return this.bases.flatMap((b) => b.PartsList);
  }

  private clearItems(): void {
    this.disposeRetired();
    for (const item of this.takeItems()) item.Dispose();
  }

  /** Empties the list and takes its items off the sheet, leaving them for the caller to free. */
  private takeItems(): CutListItemEntry[] {
    this.clearPartSelection();
    this.CancelDrag();
    const taken = this.items;
    for (const item of taken) item.Objects.removeFromParent();
    this.items = [];
    return taken;
  }

  private disposeRetired(): void {
    for (const item of this.retired) item.Dispose();
    this.retired = [];
  }

  CreateItemList(objects: readonly SceneModel[], keepCamera = false): void {
    // The old list is freed once the new one is laid out, so a rebuild of the same design (a
    // kerf or mode change) takes the shapes and texts the old one already made.
    this.disposeRetired();
    this.retired = this.takeItems();
    const sorted = GetSortedModels(objects);
    const mode: PackingMode = useCutListSettingsStore.getState().packingMode;
    let next = 1;
    if (mode === 'adjacent') {
      for (const object of sorted) next = this.AddCutListParts(object, next, true);
    } else {
      for (const object of sorted.filter(isOneDimensionalPart))
        next = this.AddCutListParts(object, next, true);
      next = this.addBoardsAligned(
        sorted.filter((o) => !isOneDimensionalPart(o)),
        next,
        mode,
      );
    }
    this.CreateTitlelineObject();
    for (const base of this.bases) base.Repack();
    this.Update();
    if (!keepCamera) this.AdjustCameraPosition();
    this.persistence.markBuilt();
  }

  RestoreItemList(
    objects: readonly SceneModel[],
    layouts: readonly CutListLayout[],
    keepCamera = false,
    baseOverrides: readonly CutListBaseOverride[] | null = null,
  ): void {
    this.clearItems();
    restoreLayouts(
      {
        bases: () => this.bases,
        newBase: (object, next) => this.newBase(object, next),
        insertBase: (base) => this.insertBase(base),
        AddCutListParts: (object, next, fit) => this.AddCutListParts(object, next, fit),
      },
      GetSortedModels(objects),
      layouts,
      baseOverrides,
    );
    this.CreateTitlelineObject();
    this.Update();
    if (!keepCamera) this.AdjustCameraPosition();
    this.persistence.markBuilt();
  }

  private kerf(): number {
    return useCutListSettingsStore.getState().cutWidthMm / 1000;
  }

  private newBase(object: SceneModel, next: number): CutListBase {
    const base = new CutListBase(object, this.kerf());
    base.BaseID = next;
    return base;
  }

  /** Right after the last stock piece of the same standard, or at the end. */
  private insertBase(base: CutListBase): void {
    const id = base.GetBaseStandardID();
    let at = this.items.length - 1;
    // From the end: a build appends piece after piece of one standard.
    while (at >= 0) {
      const item = this.items[at];
      if (item instanceof CutListBase && item.GetBaseStandardID() === id) break;
      at--;
    }
    if (at < 0) this.items.push(base);
    else this.items.splice(at + 1, 0, base);
    this.listGroup.add(base.Objects);
  }

  /** Adds one part where it fits, else on a new stock piece; returns the next stock number. */
  AddCutListParts(object: SceneModel, next: number, fit: boolean): number {
    const part = new CutListParts(object);
    for (const item of this.items)
      if (item instanceof CutListBase && item.AddCutListPart(part, fit)) return next;
    const base = this.newBase(object, next);
    base.AddCutListPart(part, fit);
    this.insertBase(base);
    return next + 1;
  }

  private addBoardsAligned(objects: readonly SceneModel[], next: number, mode: PackingMode): number {
    const groups = new Map<string, SceneModel[]>();
    for (const object of objects) {
      const id = cutListGroupKey(object);
      const group = groups.get(id);
      if (group) group.push(object);
      else groups.set(id, [object]);
    }
    const kerf = this.kerf();
    for (const group of groups.values()) {
      const s = cutListStandardSize(group[0]);
      const items = group.map((o, i) => ({ id: String(i), width: o.size.x, length: o.size.z }));
      const pack = mode === 'shelf' ? packShelf : packGuillotine;
      const result = pack(items, s.x, s.z, kerf);
      for (let index = 0; index < result.baseCount; index++) {
        const placements = result.placements.filter((p) => p.baseIndex === index);
        if (placements.length === 0) continue;
        const base = this.newBase(group[Number(placements[0].id)], next++);
        for (const p of placements) {
          const part = new CutListParts(group[Number(p.id)]);
          part.RelativeLocation.set(p.x, p.z);
          base.AddCutListPart(part, false);
        }
        this.insertBase(base);
      }
    }
    return next;
  }

  /** Headings before every run of one standard, counting its pieces. */
  CreateTitlelineObject(): void {
    for (const item of this.items) if (item instanceof CutListTitle) item.Dispose();
    const bases = this.bases;
    const out: CutListItemEntry[] = [];
    for (let i = 0; i < bases.length; i++) {
      const id = bases[i].GetBaseStandardID();
      if (i === 0 || bases[i - 1].GetBaseStandardID() !== id) {
        const count = bases.filter((b) => b.GetBaseStandardID() === id).length;
        const title = new CutListTitle(id);
        const stock = bases[i].BaseObject;
        title.SetText(
          i18n.t('cutlist.summary.titleAggregateTpl', {
            name: cutListPartName(stock),
            size: headingSizeText(stock),
            count,
            unit: i18n.t(
              bases[i].isOneDimensional ? 'cutlist.summary.unitPiece' : 'cutlist.summary.unitSheet',
            ),
          }),
        );
        this.listGroup.add(title.Objects);
        out.push(title);
      }
      out.push(bases[i]);
    }
    this.items = out;
  }

  /** Headings recounted after pieces came or went; a heading without pieces goes. */
  RemakeTitlelineObject(): void {
    this.CreateTitlelineObject();
  }

  /** Lays the list out down the sheet. */
  Update(): void {
    let offset = 0;
    let previous: CutListItemEntry | null = null;
    for (const item of this.items) {
      if (item instanceof CutListTitle) {
        if (previous instanceof CutListBase) offset += 0.08;
        item.Location = new Vector3(offset, 0, 0);
        offset += 0.06 + 0.04;
      } else {
        item.Location = new Vector3(offset, 0, 0);
        item.UpdatePartsLocations();
        offset += item.BaseWidth + 0.08;
      }
      previous = item;
    }
    this.layoutDirty = true;
    this.pickStale = true;
    this.notify();
  }

  AdjustCameraPosition(): void {
    const lengths = this.bases.map((b) => b.BaseLength);
    const e = lengths.length > 0 ? Math.max(...lengths) : 1;
    const t = Math.max(e, 1.5);
    const width = this.camera.right - this.camera.left;
    const height = this.camera.top - this.camera.bottom;
    const zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, width / (t * 1.2)));
    this.camera.zoom = zoom;
    this.camera.position.set((0.425 * width) / zoom, 10, (height * 0.5) / zoom - 40 / zoom);
    this.camera.updateProjectionMatrix();
    this.controls?.target.set(this.camera.position.x, 0, this.camera.position.z);
    this.layoutDirty = true;
  }

  // Picking ----------------------------------------------------------------------------------

  private refreshPickCache(): void {
    if (!this.pickStale) return;
    this.pickMeshes = [];
    for (const base of this.bases) {
      for (const part of base.PartsList) {
        // Parts not drawn yet lie out of view, where no pointer reaches.
        part.BuiltMesh?.traverse((o) => {
          if ((o as Mesh).isMesh && !o.userData.isEdgeLine) {
            o.userData.cutListPart = part;
            this.pickMeshes.push(o);
          }
        });
      }
      const stock = base.BuiltStockMesh;
      if (stock) {
        stock.traverse((o) => {
          if ((o as Mesh).isMesh && !o.userData.isEdgeLine) {
            o.userData.cutListBase = base;
            this.pickMeshes.push(o);
          }
        });
      }
    }
    this.pickStale = false;
  }

  private ndc(clientX: number, clientY: number): Vector2 | null {
    const canvas = this.renderer?.domElement;
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return new Vector2(((clientX - r.left) / r.width) * 2 - 1, -((clientY - r.top) / r.height) * 2 + 1);
  }

  private hits(clientX: number, clientY: number): Object3D[] {
    const p = this.ndc(clientX, clientY);
    if (!p) return [];
    this.refreshPickCache();
    this.scene.updateMatrixWorld(true);
    this.raycaster.setFromCamera(p, this.camera);
    return this.raycaster.intersectObjects(this.pickMeshes, false).map((h) => h.object);
  }

  private partAt(clientX: number, clientY: number, except?: CutListParts): CutListParts | null {
    for (const o of this.hits(clientX, clientY)) {
      const part = o.userData.cutListPart as CutListParts | undefined;
      if (part && part !== except) return part;
    }
    return null;
  }

  PickBaseAtClient(clientX: number, clientY: number): CutListBase | null {
    const hits = this.hits(clientX, clientY);
    for (const o of hits) {
      const part = o.userData.cutListPart as CutListParts | undefined;
      if (part) return this.baseOf(part);
    }
    for (const o of hits) {
      const base = o.userData.cutListBase as CutListBase | undefined;
      if (base) return base;
    }
    return null;
  }

  private baseOf(part: CutListParts): CutListBase | null {
    return this.bases.find((b) => b.PartsList.includes(part)) ?? null;
  }

  /** The pointer on the sheet, in the list group's frame. */
  private pointInList(clientX: number, clientY: number): Vector3 | null {
    const p = this.ndc(clientX, clientY);
    if (!p) return null;
    this.camera.updateMatrixWorld();
    const world = new Vector3(p.x, p.y, 0).unproject(this.camera);
    world.y = 0;
    this.listGroup.updateMatrixWorld(true);
    return this.listGroup.worldToLocal(world);
  }

  private partCentreInList(part: CutListParts, base: CutListBase): Vector3 {
    return base.Objects.position.clone().add(part.Objects.position);
  }

  // Selection --------------------------------------------------------------------------------

  GetSelectedParts(): CutListParts[] {
    return this.allParts().filter((p) => this.selected.has(p));
  }

  private clearPartSelection(): void {
    for (const part of this.selected) part.SetSelected(false);
    this.selected.clear();
  }

  SyncSelectionFromIds(ids: readonly string[]): void {
    if (this.settingEditorSelection) return;
    const wanted = new Set(ids);
    let changed = false;
    for (const part of this.allParts()) {
      const on = wanted.has(part.ID);
      if (on === part.IsSelected) continue;
      changed = true;
      part.SetSelected(on);
      if (on) this.selected.add(part);
      else this.selected.delete(part);
    }
    if (changed) this.notify();
  }

  private setEditorSelection(ids: string[]): void {
    this.settingEditorSelection = true;
    try {
      if (ids.length === 0) useEditorStore.getState().clearSelection();
      else useEditorStore.getState().selectObjects(ids);
    } finally {
      this.settingEditorSelection = false;
    }
  }

  // Pointer editing --------------------------------------------------------------------------

  private onWheel(e: WheelEvent): void {
    if (e.ctrlKey) {
      e.preventDefault();
      return;
    }
    const horizontal = e.deltaX !== 0;
    const trackpad = e.deltaMode === 0 && Math.abs(e.deltaY) < TRACKPAD_STEP;
    if (!horizontal && !trackpad) return;
    const mainlyHorizontal = Math.abs(e.deltaX) > Math.abs(e.deltaY);
    if (useSettingsStore.getState().viewNavStyle === 'mouse' && !mainlyHorizontal) return;
    e.preventDefault();
    e.stopPropagation();
    const zoom = this.camera.zoom;
    this.camera.position.x += e.deltaX / zoom;
    this.camera.position.z += e.deltaY / zoom;
    this.controls?.target.set(this.camera.position.x, 0, this.camera.position.z);
  }

  private onPointerDown(e: PointerEvent): void {
    if (e.pointerType === 'touch') {
      this.touches.add(e.pointerId);
      if (this.touches.size > 1) {
        this.CancelDrag();
        return;
      }
    }
    if (e.button !== 0) return;
    const part = this.partAt(e.clientX, e.clientY);
    this.press = { x: e.clientX, y: e.clientY, onPart: part !== null };
    if (!part) return;
    const base = this.baseOf(part);
    if (!base) return;
    this.clearPartSelection();
    part.SetSelected(true);
    this.selected.add(part);
    this.setEditorSelection([part.ID]);
    const pointer = this.pointInList(e.clientX, e.clientY) ?? new Vector3();
    this.drag = {
      part,
      base,
      grab: this.partCentreInList(part, base).sub(pointer),
      snapped: false,
      moved: false,
    };
    this.buildGhost(part);
    if (this.controls) this.controls.enablePan = false;
    this.notify();
  }

  private onPointerMove(e: PointerEvent): void {
    const drag = this.drag;
    if (!drag || !this.ghost) return;
    const pointer = this.pointInList(e.clientX, e.clientY);
    if (!pointer) return;
    drag.moved = true;
    this.ghost.visible = true;
    this.ghost.position.copy(pointer.add(drag.grab));
    this.ghost.position.y = drag.part.Objects.position.y + 0.002;
    drag.snapped = false;
    const target = this.PickBaseAtClient(e.clientX, e.clientY);
    if (target && target.GetBaseStandardID() === drag.base.GetBaseStandardID())
      drag.snapped = this.SnapGhost(target, drag.part, GHOST_SNAP);
    this.tintGhost(drag.snapped);
  }

  private onPointerUp(e: PointerEvent): void {
    if (e.pointerType === 'touch') {
      this.touches.delete(e.pointerId);
      if (this.touches.size > 0) {
        this.CancelDrag();
        return;
      }
    }
    const press = this.press;
    this.press = null;
    const drag = this.drag;
    if (drag) {
      if (drag.moved) {
        const target = this.PickBaseAtClient(e.clientX, e.clientY);
        const changed = target
          ? this.EditCutListParts(drag, target, e.clientX, e.clientY)
          : this.DivideCutListBase(drag.part, drag.base);
        if (changed) markDocumentChanged();
        this.Update();
      }
    } else if (press && !press.onPart) {
      const moved = Math.hypot(e.clientX - press.x, e.clientY - press.y);
      if (moved <= CLICK_THRESHOLD_PX) {
        const had = this.selected.size > 0;
        this.clearPartSelection();
        this.setEditorSelection([]);
        if (had) this.notify();
      }
    }
    this.endDrag();
  }

  private onPointerCancel(e: PointerEvent): void {
    this.touches.delete(e.pointerId);
    this.CancelDrag();
  }

  CancelDrag(): void {
    this.press = null;
    this.endDrag();
  }

  private endDrag(): void {
    this.drag = null;
    if (this.ghost) {
      this.ghost.removeFromParent();
      disposeObjectMesh(this.ghost);
      this.ghost = null;
    }
    if (this.controls) this.controls.enablePan = true;
  }

  private buildGhost(part: CutListParts): void {
    if (this.ghost) {
      this.ghost.removeFromParent();
      disposeObjectMesh(this.ghost);
    }
    const mesh = cutListDiagramMesh(part.PartsObject);
    mesh.traverse((o) => {
      const holder = o as Mesh;
      if (!holder.material) return;
      const old = Array.isArray(holder.material) ? holder.material : [holder.material];
      for (const m of old) m.dispose();
      holder.material = o.userData.isEdgeLine
        ? new LineBasicMaterial({ color: GHOST_EDGE_COLOR })
        : new MeshBasicMaterial({ color: GHOST_COLOR, transparent: true, opacity: 0.75, depthWrite: false });
    });
    const ghost = new Group();
    const pose = new Group();
    pose.scale.set(part.ReverseTB ? -1 : 1, 1, part.ReverseLR ? -1 : 1);
    pose.add(mesh);
    ghost.add(pose);
    ghost.visible = false;
    ghost.renderOrder = 10;
    this.ghost = ghost;
    this.listGroup.add(ghost);
  }

  private tintGhost(snapped: boolean): void {
    this.ghost?.traverse((o) => {
      const m = (o as Mesh).material;
      if (m instanceof MeshBasicMaterial) m.color.set(snapped ? GHOST_SNAPPED_COLOR : GHOST_COLOR);
    });
  }

  /** The ghost's lower corner in the stock's frame (x across, z from the start). */
  private ghostCorner(base: CutListBase, part: CutListParts): Vector2 {
    const g = this.ghost!.position;
    return new Vector2(
      g.x - base.Objects.position.x - part.Width / 2,
      -(g.z - base.Objects.position.z) - part.Length / 2,
    );
  }

  private setGhostCorner(base: CutListBase, part: CutListParts, corner: Vector2): void {
    const g = this.ghost!.position;
    g.x = base.Objects.position.x + corner.x + part.Width / 2;
    g.z = base.Objects.position.z - corner.y - part.Length / 2;
  }

  /** Pulls the ghost onto a stock corner, or one kerf off a neighbour's corner. */
  SnapGhost(base: CutListBase, part: CutListParts, threshold: number): boolean {
    if (!this.ghost) return false;
    const corner = this.ghostCorner(base, part);
    const snapped = snapCorner(corner, part, base, threshold, part);
    if (!snapped) return false;
    this.setGhostCorner(base, part, snapped);
    return true;
  }

  /** A drop on a stock piece; returns whether the layout changed. */
  EditCutListParts(drag: DragState, target: CutListBase, clientX: number, clientY: number): boolean {
    const { part, base: source } = drag;
    if (source.GetBaseStandardID() !== target.GetBaseStandardID()) return false;
    let changed = false;
    if (!target.isOneDimensional) {
      if (!this.ghost) return false;
      const corner = this.ghostCorner(target, part);
      const W = target.BaseWidth;
      const L = target.BaseLength;
      if (
        corner.x < -ACCEPT_TOLERANCE ||
        corner.y < -ACCEPT_TOLERANCE ||
        corner.x + part.Width > W + ACCEPT_TOLERANCE ||
        corner.y + part.Length > L + ACCEPT_TOLERANCE
      )
        return false;
      const placed = snapCorner(corner, part, target, DROP_SNAP, part) ?? corner;
      const x = part.ReverseTB && W > 0 ? W - placed.x - part.Width : placed.x;
      if (target !== source) source.RemoveCutListPart(part);
      part.RelativeLocation.set(x, placed.y);
      if (target !== source) target.AddCutListPart(part, false);
      target.recalcRemain();
      changed = true;
    } else if (target === source) {
      const other = this.partAt(clientX, clientY, part);
      const onOther = other && source.PartsList.includes(other) ? other : null;
      const onSelf = this.partAt(clientX, clientY) === part;
      if (onOther) {
        source.ExchangeCutListPart(part, onOther);
        changed = true;
      } else if (!onSelf) {
        changed = source.PartsList[source.PartsList.length - 1] !== part;
        source.MoveCutListPartToEnd(part);
      }
    } else {
      source.RemoveCutListPart(part);
      target.AddCutListPart(part, false);
      changed = true;
    }
    if (!source.HasParts) this.removeBase(source);
    return changed;
  }

  /** A drop outside every stock piece: the part gets a stock piece of its own. */
  DivideCutListBase(part: CutListParts, source: CutListBase): boolean {
    if (source.PartsList.length <= 1) return false;
    source.RemoveCutListPart(part);
    const base = this.newBase(part.PartsObject, Math.max(0, ...this.bases.map((b) => b.BaseID)) + 1);
    part.RelativeLocation.set(0, 0);
    base.AddCutListPart(part, false);
    this.insertBase(base);
    this.RemakeTitlelineObject();
    return true;
  }

  private removeBase(base: CutListBase): void {
    this.items = this.items.filter((i) => i !== base);
    base.Dispose();
    this.RemakeTitlelineObject();
  }

  // Operations -------------------------------------------------------------------------------

  ApplyPartsOperation(operation: PartsOperation): void {
    const parts = this.GetSelectedParts();
    if (parts.length === 0) return;
    if (operation === 'reverseTB' || operation === 'reverseLR') {
      for (const part of parts) {
        if (operation === 'reverseTB') part.ToggleReverseTB();
        else part.ToggleReverseLR();
      }
      this.leftPackBarsOf(parts);
      markDocumentChanged();
      this.layoutDirty = true;
      this.pickStale = true;
      this.notify();
      return;
    }
    this.rotateBoards(parts);
  }

  private leftPackBarsOf(parts: readonly CutListParts[]): void {
    const bars = new Set(parts.map((p) => this.baseOf(p)).filter((b): b is CutListBase => b !== null));
    for (const bar of bars) if (bar.isOneDimensional) bar.leftPackKeepingPose();
  }

  private rotateBoards(parts: readonly CutListParts[]): void {
    const store = useObjectStore.getState();
    const boards = parts.filter(
      (p) => p.PartsObject.type === 'board' && store.objects.some((o) => o.id === p.ID && o.type === 'board'),
    );
    if (boards.length === 0) return;
    saveSnapshot();
    const ids = [...new Set(boards.map((p) => p.ID))];
    for (const id of ids) {
      const current = useObjectStore.getState().objects.find((o) => o.id === id);
      if (!current) continue;
      const turned = BoardModel.computeXZRotated(current.toPlain() as BoardPlain);
      useObjectStore.getState().updateObject(id, {
        size: turned.size,
        quaternion: turned.quaternion,
        edgeCuts: turned.edgeCuts ?? [],
        cutAngles: turned.cutAngles,
      });
      EditorViewport.getInstance().rebuildMesh(id);
    }
    commitPendingSnapshot();
    const objects = useObjectStore.getState().objects;
    for (const part of this.allParts()) {
      if (!ids.includes(part.ID)) continue;
      const replaced = objects.find((o) => o.id === part.ID);
      if (replaced) part.setObject(replaced);
    }
    this.leftPackBarsOf(parts);
    for (const base of this.bases) {
      base.UpdatePartsLocations();
      base.recalcRemain();
    }
    this.layoutDirty = true;
    this.pickStale = true;
    this.notify();
  }

  SetBaseCustomLength(base: CutListBase, mm: number | null): void {
    base.SetCustomBaseLength(mm);
    this.Update();
    markDocumentChanged();
  }

  // Summary and persistence ------------------------------------------------------------------

  Summarize(): CutListSummary {
    return summarizeItemList(this.items, this.summaryContext(useObjectStore.getState().objects));
  }

  /**
   * `Summarize` through a kept summary: only the groups whose stock pieces changed since its last
   * count are counted again, all of them when the objects or the length unit changed.
   */
  SummarizeKept(kept: KeptSummary): CutListSummary {
    const objects = useObjectStore.getState().objects;
    return kept.count(this.items, {
      ...this.summaryContext(objects),
      groupInputs: [objects, resolveLengthUnit()],
    });
  }

  private summaryContext(objects: readonly SceneModel[]): SummarizeContext {
    return {
      objectById: (id) => objects.find((o) => o.id === id),
      sizeTextOf: (stock) => headingSizeText(stock.BaseObject),
      cutUnitPrice: useCutListSettingsStore.getState().cutUnitPrice,
      cutCountOverride: this.persistence.CutCountOverride,
    };
  }

  get CutCountOverride(): number | null {
    return this.persistence.CutCountOverride;
  }
  SetCutCountOverride(n: number | null | undefined): void {
    this.persistence.SetCutCountOverride(n);
  }
  RestoreCutCountOverride(n: number | null | undefined): void {
    this.persistence.RestoreCutCountOverride(n);
  }

  /** The sheet's layout; before the open document's sheet is built, the layout it was opened with. */
  SerializeLayouts(): CutListLayout[] {
    return this.persistence.layoutsToSave(() => serializeLayouts(this.items));
  }
  SerializeBaseOverrides(): CutListBaseOverride[] {
    return this.persistence.baseOverridesToSave(() => serializeBaseOverrides(this.items));
  }

  SetPendingLayouts(list: CutListLayout[] | null | undefined): void {
    this.persistence.SetPendingLayouts(list);
  }
  ConsumePendingLayouts(): CutListLayout[] | null {
    return this.persistence.ConsumePendingLayouts();
  }
  SetPendingBaseOverrides(list: CutListBaseOverride[] | null | undefined): void {
    this.persistence.SetPendingBaseOverrides(list);
  }
  ConsumePendingBaseOverrides(): CutListBaseOverride[] | null {
    return this.persistence.ConsumePendingBaseOverrides();
  }
  SetPendingLegacyBaseOverrides(list: LegacyBaseOverride[] | null | undefined): void {
    this.persistence.SetPendingLegacyBaseOverrides(list);
  }
  ConsumePendingLegacyBaseOverrides(): LegacyBaseOverride[] | null {
    return this.persistence.ConsumePendingLegacyBaseOverrides();
  }

  /** A document was applied (or started, with no data): its cut-list data wait for the sheet. */
  applyDocumentCutList(data: Parameters<CutListPendingState['applyDocument']>[0]): void {
    this.persistence.applyDocument(data);
  }

  documentCutListState(): PendingDocumentState {
    return this.persistence.documentState();
  }
  restoreDocumentCutListState(state: PendingDocumentState): void {
    this.persistence.restoreDocumentState(state);
  }

  /** Custom lengths by standard and ordinal; not a change of the document. */
  ApplyBaseOverrides(list: readonly CutListBaseOverride[] | null | undefined): void {
    if (!list?.length) return;
    for (const { stock, customLengthMm } of baseOverrideLengths(this.bases, list))
      stock.SetCustomBaseLength(customLengthMm);
    this.Update();
  }
  ApplyLegacyBaseOverrides(list: readonly LegacyBaseOverride[] | null | undefined): void {
    if (!list?.length) return;
    for (const { stock, customLengthMm } of legacyOverrideLengths(this.bases, list))
      stock.SetCustomBaseLength(customLengthMm);
    this.Update();
  }

  /** The sheet view's showing: it builds the sheet once the fonts are ready and hands it back on close. */
  openSheetSession(): CutListSheetSession {
    return new CutListSheetSession(this, this.persistence);
  }

  /** Frees the whole list (for tests and a new document). */
  Reset(): void {
    this.clearItems();
    this.Update();
  }
}

/** A part's corner as drawn: a part mirrored across the width lies on the other side. */
function visibleCorner(part: CutListParts, n: number): Vector2 {
  const c = part.getCornerVertex(n);
  c.x += part.placedX() - part.RelativeLocation.x;
  return c;
}

/**
 * A lower corner (x, z on the stock) pulled onto the stock's corner of the same number, else one
 * kerf off an adjacent corner of another part; null when nothing lies within the threshold.
 */
function snapCorner(
  corner: Vector2,
  part: CutListParts,
  base: CutListBase,
  threshold: number,
  self: CutListParts,
): Vector2 | null {
  const bar = base.isOneDimensional;
  const w = part.Width;
  const l = part.Length;
  const offsets = [new Vector2(0, 0), new Vector2(0, l), new Vector2(w, l), new Vector2(w, 0)];
  const corners = offsets.map((o) => corner.clone().add(o));
  const near = (a: Vector2, b: Vector2): boolean =>
    bar ? Math.abs(a.y - b.y) <= threshold : a.distanceTo(b) <= threshold;
  const used = bar ? [0, 1] : [0, 1, 2, 3];
  for (const n of used) {
    const target = base.getCornerVertex(n);
    if (!near(corners[n], target)) continue;
    const out = target.clone().sub(offsets[n]);
    if (bar) out.x = corner.x;
    return out;
  }
  const k = base.CutOffset;
  for (const other of base.PartsList) {
    if (other === self) continue;
    for (const step of CORNER_STEPS) {
      if (bar && step.dx !== 0) continue;
      const a = visibleCorner(other, step.a);
      if (!near(corners[step.r], a)) continue;
      const to = new Vector2(a.x + step.dx * k, a.y + step.dz * k);
      const out = to.sub(offsets[step.r]);
      if (bar) out.x = corner.x;
      return out;
    }
  }
  return null;
}
