// The reach spheres a screen walk met, kept in the order walked with copies of what makes each
// current (world matrix, size), so the next walk passes a mesh that stood still by on flat
// numbers, without a cache lookup: a walk over every mesh of a big design is mostly memory reads.
import type { Object3D } from 'three';
import { entryReplacements, type KeptReach } from './snapWorld';

interface Size {
  x: number;
  y: number;
  z: number;
}

export class KeptReaches {
  private revision: unknown = undefined;
  private replacements = -1;
  private checkReplaced = true;
  private meshes: (Object3D | undefined)[] = [];
  /** Each mesh's world matrix numbers as held by three (never swapped for another array). */
  private elements: ArrayLike<number>[] = [];
  private ids: string[] = [];
  private entries: (KeptReach | null)[] = [];
  private sizes: (Size | undefined)[] = [];
  private matrices = new Float64Array(16 * 256);
  /** x, y, z of the size, and 1 when the mesh had a usable size (else 0). */
  private sizeNumbers = new Float64Array(4 * 256);
  /** Centre and radius of each kept sphere. */
  private spheres = new Float64Array(4 * 256);

  /** Starts a walk: a world without a revision keeps nothing, another revision drops what was kept. */
  begin(revision: unknown): void {
    if (revision !== this.revision) this.entries.fill(null);
    this.revision = revision;
    // Entries are replaced only when their mesh moved or changed: while none was, none kept was.
    const replacements = entryReplacements();
    this.checkReplaced = replacements !== this.replacements;
    this.replacements = replacements;
  }

  /** Whether the entry kept at place k still stands for the mesh as it is. */
  isCurrent(k: number, mesh: Object3D): boolean {
    if (this.meshes[k] !== mesh) return false;
    const entry = this.entries[k];
    if (!entry || (this.checkReplaced && entry.replaced)) return false;
    const e = this.elements[k];
    const m = this.matrices;
    const at = 16 * k;
    for (let i = 0; i < 16; i += 1) if (m[at + i] !== e[i]) return false;
    // As sameObjectSize asks it.
    const size = mesh.userData.objectSize as Size | undefined;
    const j = 4 * k;
    const s = this.sizeNumbers;
    if (size === this.sizes[k] && size === undefined) return true;
    const usable = !!size && Number.isFinite(size.x) && Number.isFinite(size.y) && Number.isFinite(size.z);
    if (!usable || s[j + 3] === 0) return !usable && s[j + 3] === 0;
    return s[j] === size.x && s[j + 1] === size.y && s[j + 2] === size.z;
  }

  /** The kept sphere's centre and radius start at 4k in `sphereNumbers`. */
  get sphereNumbers(): Float64Array {
    return this.spheres;
  }

  entryAt(k: number): KeptReach {
    return this.entries[k]!;
  }

  idAt(k: number): string {
    return this.ids[k];
  }

  /** Takes the mesh at place k; `entry` null keeps nothing for it (it is looked at in full each walk). */
  keep(k: number, mesh: Object3D, id: string, entry: KeptReach | null): void {
    this.meshes[k] = mesh;
    this.ids[k] = id;
    this.entries[k] = this.revision === undefined ? null : entry;
    this.elements[k] = mesh.matrixWorld.elements;
    const size = mesh.userData.objectSize as Size | undefined;
    this.sizes[k] = size;
    if (!entry) return;
    if (16 * k + 16 > this.matrices.length) {
      const grow = (a: Float64Array) => {
        const b = new Float64Array(a.length * 2);
        b.set(a);
        return b;
      };
      this.matrices = grow(this.matrices);
      this.sizeNumbers = grow(this.sizeNumbers);
      this.spheres = grow(this.spheres);
    }
    this.matrices.set(mesh.matrixWorld.elements, 16 * k);
    const usable = !!size && Number.isFinite(size.x) && Number.isFinite(size.y) && Number.isFinite(size.z);
    const j = 4 * k;
    this.sizeNumbers[j] = usable ? size.x : 0;
    this.sizeNumbers[j + 1] = usable ? size.y : 0;
    this.sizeNumbers[j + 2] = usable ? size.z : 0;
    this.sizeNumbers[j + 3] = usable ? 1 : 0;
    const { center, radius } = entry.sphere;
    this.spheres[j] = center.x;
    this.spheres[j + 1] = center.y;
    this.spheres[j + 2] = center.z;
    this.spheres[j + 3] = radius;
  }

  /** Ends a walk of `count` meshes: those past the end are let go. */
  end(count: number): void {
    this.meshes.length = count;
    this.elements.length = count;
    this.ids.length = count;
    this.entries.length = count;
    this.sizes.length = count;
  }
}
