// What an open document carries that no store holds: the camera of the file, for a save where no
// viewport camera exists.
import type { ProjectCamera } from './projectFile';

export interface CarriedMembers {
  camera: ProjectCamera | null;
}

const empty = (): CarriedMembers => ({ camera: null });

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
