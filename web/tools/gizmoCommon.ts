// Shared pieces of the handles: colours, the axis mapping, materials drawn over the model, the
// constant screen size and the pick layer.
import {
  Box3,
  Color,
  ColorManagement,
  DoubleSide,
  FrontSide,
  LineBasicMaterial,
  MeshBasicMaterial,
  Sphere,
  Vector3,
  type Camera,
  type Intersection,
  type Mesh,
  type Object3D,
  type OrthographicCamera,
  type PerspectiveCamera,
  type Ray,
  type Raycaster,
} from 'three';

/** Pickable handle parts are on this render layer as well as the default one. */
export const GIZMO_PICK_LAYER = 1;
export const AXIS_COLORS: readonly number[] = [0xcc0000, 0x00cc00, 0x0000cc];
export const YELLOW = 0xcccc00;
export const HANDLE_HIGHLIGHT_COLOR = 0xaaaaff;
export const HANDLE_RENDER_ORDER = 999;

/** Handle 0 (`x`) acts along Z, handle 1 (`y`) along Y, handle 2 (`z`) along X. */
export const HANDLE_AXES: readonly Readonly<Vector3>[] = [
  new Vector3(0, 0, 1),
  new Vector3(0, 1, 0),
  new Vector3(1, 0, 0),
];
export const AXIS_NAMES = ['x', 'y', 'z'] as const;
export type AxisName = (typeof AXIS_NAMES)[number];

export type GizmoCamera = PerspectiveCamera | OrthographicCamera;

export function isPerspective(camera: Camera): camera is PerspectiveCamera {
  return (camera as PerspectiveCamera).isPerspectiveCamera === true;
}

const scratch = new Vector3();

/**
 * The uniform scale that keeps a handle group the same size on screen. `eye` is the camera's
 * world position when the caller already has it (one frame places several gizmos).
 */
export function gizmoScreenScale(camera: GizmoCamera, at: Vector3, factor = 1, eye?: Vector3): number {
  if (isPerspective(camera)) {
    const from = eye ?? camera.getWorldPosition(scratch);
    return camera.fov * 0.002 * from.distanceTo(at) * 3.5 * factor;
  }
  const zoom = camera.zoom || 1;
  return ((camera.top - camera.bottom) / zoom) * 0.4 * factor;
}

export function overlayMeshMaterial(color: number, opacity: number, doubleSided = false): MeshBasicMaterial {
  return new MeshBasicMaterial({
    color,
    transparent: true,
    opacity,
    depthTest: false,
    depthWrite: false,
    side: doubleSided ? DoubleSide : FrontSide,
    toneMapped: false,
  });
}

export function overlayLineMaterial(color: number, opacity: number): LineBasicMaterial {
  return new LineBasicMaterial({
    color,
    transparent: true,
    opacity,
    depthTest: false,
    depthWrite: false,
    toneMapped: false,
  });
}

/** Drawn last and over everything; `pickable` also puts it on the handles' pick layer. */
export function asOverlay<T extends Object3D>(
  object: T,
  renderOrder = HANDLE_RENDER_ORDER,
  pickable = false,
): T {
  object.renderOrder = renderOrder;
  object.frustumCulled = false;
  if (pickable) object.layers.enable(GIZMO_PICK_LAYER);
  return object;
}

/** Visible when it and every ancestor are. */
export function isShown(object: Object3D): boolean {
  for (let o: Object3D | null = object; o; o = o.parent) if (!o.visible) return false;
  return true;
}

/** Visible up to (not including) `root`, or to the top when it is not an ancestor. */
function shownBelow(object: Object3D, root: Object3D): boolean {
  for (let o: Object3D | null = object; o && o !== root; o = o.parent) if (!o.visible) return false;
  return true;
}

const hits: Intersection[] = [];
// Grown a little so rounding never culls a part three's own sphere test would keep.
const SPHERE_GROWTH = 1 + 1e-6;

/** Casts at one part and returns the nearer of `best` and the part's hits; earlier wins ties. */
function castNearer(part: Object3D, raycaster: Raycaster, best: Intersection | null): Intersection | null {
  const from = hits.length;
  part.raycast(raycaster, hits);
  for (let i = from; i < hits.length; i++) if (best === null || hits[i].distance < best.distance) best = hits[i];
  return best;
}

/**
 * The pickable parts of one handle group. Once the handles moved, the manipulator lists the
 * shown ones with their world bounding spheres (`refresh`), so a pointer move casts only at the
 * parts the ray passes near and checks no visibility. Until then, and after a part's visibility
 * changed (`invalidate`), a cast walks each part's ancestors.
 */
export class PickParts {
  private readonly shown: Object3D[] = [];
  private readonly spheres: Sphere[];
  private readonly bounds = new Sphere();
  private readonly box = new Box3();
  private readonly partBox = new Box3();
  private count = 0;
  private fresh = false;

  constructor(
    private readonly root: Object3D,
    readonly parts: readonly Mesh[],
  ) {
    this.spheres = parts.map(() => new Sphere());
  }

  /** Lists the shown parts; call with up-to-date world matrices. */
  refresh(): void {
    this.count = 0;
    this.box.makeEmpty();
    for (const part of this.parts) {
      if (!shownBelow(part, this.root)) continue;
      const geometry = part.geometry;
      if (!geometry.boundingSphere) geometry.computeBoundingSphere();
      const sphere = this.spheres[this.count];
      // The sphere three's own cast tests first, from the same matrix.
      sphere.copy(geometry.boundingSphere!).applyMatrix4(part.matrixWorld);
      sphere.radius = sphere.radius * SPHERE_GROWTH + 1e-9;
      this.box.union(sphere.getBoundingBox(this.partBox));
      this.shown[this.count++] = part;
    }
    if (this.count > 0) this.box.getBoundingSphere(this.bounds);
    this.fresh = true;
  }

  /** A part was shown or hidden: casts walk the parts again until the next refresh. */
  invalidate(): void {
    this.fresh = false;
  }

  /** Whether the ray may come near a shown part (always, while no list is kept). */
  mayHit(ray: Ray): boolean {
    if (!this.fresh) return true;
    return this.count > 0 && ray.intersectsSphere(this.bounds);
  }

  /**
   * The nearest hit on the parts that are shown and on the ray's layers, or null; of equal
   * distances the earlier part wins. Runs on every pointer move, so it builds no lists.
   */
  nearest(raycaster: Raycaster): Intersection | null {
    if (!isShown(this.root)) return null;
    const layers = raycaster.layers;
    let best: Intersection | null = null;
    if (this.fresh) {
      const ray = raycaster.ray;
      for (let i = 0; i < this.count; i++) {
        const part = this.shown[i];
        if (part.layers.test(layers) && ray.intersectsSphere(this.spheres[i])) best = castNearer(part, raycaster, best);
      }
    } else {
      for (const part of this.parts) if (part.layers.test(layers) && shownBelow(part, this.root)) best = castNearer(part, raycaster, best);
    }
    hits.length = 0;
    return best;
  }
}

const colours = new Map<number, Color>();
let colourSpace = '';
let colourManaged = true;

/**
 * `color.setHex(hex)` from a table: hovers change colours on pointer moves, and each setHex
 * converts from sRGB anew.
 */
export function setColourHex(color: Color, hex: number): void {
  if (ColorManagement.workingColorSpace !== colourSpace || ColorManagement.enabled !== colourManaged) {
    colours.clear();
    colourSpace = ColorManagement.workingColorSpace;
    colourManaged = ColorManagement.enabled;
  }
  let c = colours.get(hex);
  if (!c) {
    c = new Color().setHex(hex);
    colours.set(hex, c);
  }
  color.copy(c);
}

/** Rounds to a multiple of the step. */
export function roundToStep(value: number, step: number): number {
  const r = Math.round(value / step) * step;
  return Object.is(r, -0) ? 0 : r;
}

/** Shift gives the fine step and wins over Alt's coarse one. */
export function lengthDragStep(fine: boolean, coarse: boolean): number {
  if (fine) return 0.0005;
  if (coarse) return 0.01;
  return 0.001;
}

export function disposeTree(root: Object3D): void {
  root.traverse((node) => {
    const holder = node as Object3D & { geometry?: { dispose(): void }; material?: unknown };
    holder.geometry?.dispose();
    const material = holder.material as { dispose(): void } | { dispose(): void }[] | undefined;
    if (Array.isArray(material)) material.forEach((m) => m.dispose());
    else material?.dispose();
  });
  root.removeFromParent();
}

/** Pointer positions in normalised device coordinates at depth 0, carried to world space. */
export function unprojectDelta(
  previous: { x: number; y: number },
  current: { x: number; y: number },
  camera: GizmoCamera,
  out: Vector3,
): Vector3 {
  const a = new Vector3(previous.x, previous.y, 0).unproject(camera);
  out.set(current.x, current.y, 0).unproject(camera);
  return out.sub(a);
}
