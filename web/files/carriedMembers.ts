// Parts of an open document whose editors are not part of this program yet (movable groups,
// slides). They are kept as the file had them, so opening and saving a design never loses them.
import type { MovableGroupRecord, ProjectCamera, SnapRecord } from './projectFile';

export interface CarriedMembers {
  movableGroups: MovableGroupRecord[];
  snaps: SnapRecord[];
  /** The camera of the open file, for a save where no viewport camera exists. */
  camera: ProjectCamera | null;
}

const empty = (): CarriedMembers => ({ movableGroups: [], snaps: [], camera: null });

let carried: CarriedMembers = empty();

export function carriedMembers(): Readonly<CarriedMembers> {
  return carried;
}

export function setCarriedMembers(next: CarriedMembers): void {
  carried = next;
}

export function clearCarriedMembers(): void {
  carried = empty();
}
