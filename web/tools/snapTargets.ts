// The parts a drag may snap onto, gathered once when the drag starts: they hold still while it
// runs, so each move asks a floor grid of their boxes for the few near the dragged ones instead
// of testing every part of the design.
import { Box3, type Object3D } from 'three';
import { enlargeOrientedBox, orientedBoxesIntersect, type OrientedBox } from './orientedBox';
import { cachedBoxAndBounds, objectIdOf, type SnapModel, type SnapWorld } from './snapWorld';

/** Grid cell on the floor (x and z), in metres. */
const CELL_M = 0.5;
/** A part whose box covers more cells than this is tested on every query instead. */
const MAX_CELLS = 256;
/** How far past a box's reach the parts kept for it are gathered, in metres. */
const AROUND_M = 0.1;

interface Target {
  mesh: Object3D;
  id: string;
  model: SnapModel | undefined;
  bounds: Box3;
  box: OrientedBox;
  /** The box grown by `grownBy`, kept while the snap radius stays. */
  grown: OrientedBox | null;
  grownBy: number;
}

/** The world-aligned reach of the box being asked about. */
const reach = new Box3();

/** How many gatherings are kept: one for each dragged box and some over. */
const AROUNDS_KEPT = 32;

/**
 * The parts whose bounds meet a reach grown by AROUND_M: a dragged or resized part's box moves a
 * little on each step, and while its reach stays inside the grown one only these can meet it.
 */
interface Around {
  reach: Box3;
  indices: Int32Array;
}

const cellKey = (ix: number, iz: number): number => ix * 1_000_003 + iz;
const cellOf = (v: number): number => Math.floor(v / CELL_M);

export class SnapTargets {
  private readonly targets: Target[] = [];
  private readonly cells = new Map<number, number[]>();
  /** Parts too large for the grid, offered to every query. */
  private readonly large: number[] = [];
  /** Per target, the box query that last offered it, so each is tested once per box. */
  private readonly seen: Int32Array;
  /** Per target, the call that took it, so it is listed once however many boxes it meets. */
  private readonly taken: Int32Array;
  private query = 0;
  private call = 0;
  /** Gatherings made, the newest last; any whose grown reach holds a query's reach serves it. */
  private readonly arounds: Around[] = [];
  /** Per target, the gathering that took it, so it is listed once however many cells hold it. */
  private readonly gathered: Int32Array;
  private gathering = 0;

  /** Every shown part of `meshes`, with `skip` leaving out the dragged ones. */
  constructor(
    meshes: Iterable<Object3D>,
    readonly world: SnapWorld,
    skip: (mesh: Object3D, id: string) => boolean = () => false,
  ) {
    for (const mesh of meshes) {
      const id = objectIdOf(mesh);
      if (!id || !mesh.visible || skip(mesh, id)) continue;
      const index = this.targets.length;
      const { box, bounds } = cachedBoxAndBounds(mesh, world);
      this.targets.push({ mesh, id, model: world.modelOf(id), bounds, box, grown: null, grownBy: 0 });
      const x0 = cellOf(bounds.min.x);
      const x1 = cellOf(bounds.max.x);
      const z0 = cellOf(bounds.min.z);
      const z1 = cellOf(bounds.max.z);
      if ((x1 - x0 + 1) * (z1 - z0 + 1) > MAX_CELLS) {
        this.large.push(index);
        continue;
      }
      for (let ix = x0; ix <= x1; ix += 1) {
        for (let iz = z0; iz <= z1; iz += 1) {
          const key = cellKey(ix, iz);
          const list = this.cells.get(key);
          if (list) list.push(index);
          else this.cells.set(key, [index]);
        }
      }
    }
    this.seen = new Int32Array(this.targets.length);
    this.taken = new Int32Array(this.targets.length);
    this.gathered = new Int32Array(this.targets.length);
  }

  get size(): number {
    return this.targets.length;
  }

  /** Whether every part gathered is still the object it was (a changed object gets a new model). */
  matches(world: SnapWorld): boolean {
    return this.targets.every((t) => world.modelOf(t.id) === t.model);
  }

  /** Parts other than `skip` whose boxes, grown by r, meet one of the given (already grown) boxes. */
  near(boxes: readonly OrientedBox[], r: number, skip: (mesh: Object3D, id: string) => boolean): Object3D[] {
    const found: number[] = [];
    this.call += 1;
    for (const box of boxes) {
      this.query += 1;
      const e = box.rotation.elements;
      const h = box.halfSize;
      // Half extents along world axes (|R| times the half sizes), grown once more by r for the target.
      const ex = Math.abs(e[0]) * h.x + Math.abs(e[3]) * h.y + Math.abs(e[6]) * h.z + r;
      const ey = Math.abs(e[1]) * h.x + Math.abs(e[4]) * h.y + Math.abs(e[7]) * h.z + r;
      const ez = Math.abs(e[2]) * h.x + Math.abs(e[5]) * h.y + Math.abs(e[8]) * h.z + r;
      reach.min.set(box.center.x - ex, box.center.y - ey, box.center.z - ez);
      reach.max.set(box.center.x + ex, box.center.y + ey, box.center.z + ez);
      let around = this.arounds.find((a) => a.reach.containsBox(reach));
      if (!around) {
        around = this.gatherAround(reach);
        if (this.arounds.length === AROUNDS_KEPT) this.arounds.shift();
        this.arounds.push(around);
      }
      for (const index of around.indices) this.offer(index, box, r, skip, found);
    }
    // In the order of the meshes given, as a pass over all of them would list them.
    return found.sort((a, b) => a - b).map((index) => this.targets[index].mesh);
  }

  /** Every part whose bounds meet `reach` grown by AROUND_M, in the order gathered. */
  private gatherAround(reach: Box3): Around {
    const grown = reach.clone().expandByScalar(AROUND_M);
    const out: number[] = [];
    this.gathering += 1;
    const take = (index: number) => {
      if (this.gathered[index] === this.gathering) return;
      this.gathered[index] = this.gathering;
      if (grown.intersectsBox(this.targets[index].bounds)) out.push(index);
    };
    for (const index of this.large) take(index);
    const x1 = cellOf(grown.max.x);
    const z1 = cellOf(grown.max.z);
    for (let ix = cellOf(grown.min.x); ix <= x1; ix += 1) {
      for (let iz = cellOf(grown.min.z); iz <= z1; iz += 1) {
        const list = this.cells.get(cellKey(ix, iz));
        if (list) for (const index of list) take(index);
      }
    }
    return { reach: grown, indices: Int32Array.from(out) };
  }

  /** Tests a target once per box query (within `reach`) and lists it once per call. */
  private offer(
    index: number,
    box: OrientedBox,
    r: number,
    skip: (mesh: Object3D, id: string) => boolean,
    found: number[],
  ): void {
    if (this.seen[index] === this.query || this.taken[index] === this.call) return;
    this.seen[index] = this.query;
    const t = this.targets[index];
    if (!reach.intersectsBox(t.bounds) || skip(t.mesh, t.id)) return;
    if (t.grown === null || t.grownBy !== r) {
      t.grown = enlargeOrientedBox(t.box, r);
      t.grownBy = r;
    }
    if (orientedBoxesIntersect(box, t.grown)) {
      this.taken[index] = this.call;
      found.push(index);
    }
  }
}
