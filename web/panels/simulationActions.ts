// What the motion panel does to the stores: pages (slides) of motions, adopting groups that have
// no page, adding motions, and the drops of groups, targets and scene-tree objects.
import { z } from 'zod';
import { notify } from '../frame/dialogs/snackbar';
import { MOVABLE_ROOT_ID, isRootGroup, type MovableGroup, type MovableKind } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { t } from '../state/links';
import { EditorViewport } from '../viewport/EditorViewport';
import { playSfx } from '../viewport/sfx';
import { addSnapFromView, goToSnap } from '../viewport/snapViews';
import { parseTreePayload } from './sceneTreeModel';

export const SIM_DRAG_MIME = 'application/x-brenv4-sim-tree';

const payloadSchema = z.union([
  z.object({ kind: z.literal('group'), groupId: z.string().min(1) }),
  z.object({ kind: z.literal('target'), objectId: z.string().min(1), fromGroupId: z.string().min(1) }),
]);
export type SimDragPayload = z.infer<typeof payloadSchema>;

export function parseSimPayload(text: string): SimDragPayload | null {
  try {
    const parsed = payloadSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/** The object ids a scene-tree drag carries (objects only; folders are not motion targets). */
export function treeObjectIds(text: string): string[] {
  const payload = parseTreePayload(text);
  if (!payload || payload.type !== 'object') return [];
  return payload.ids && payload.ids.length > 0 ? payload.ids : [payload.id];
}

export type RowDropPosition = 'before' | 'into' | 'after';

/** The upper quarter of a row places before it, the lower quarter after it, the middle nests. */
export function motionDropPosition(offsetY: number, height: number): RowDropPosition {
  const ratio = height > 0 ? offsetY / height : 0.5;
  if (ratio < 0.25) return 'before';
  if (ratio > 0.75) return 'after';
  return 'into';
}

const movable = () => useMovableStore.getState();
const viewportMovable = () => EditorViewport.getInstance().movable;
const snapExists = (id: number | null | undefined) =>
  typeof id === 'number' && useSnapAlbumStore.getState().snaps.some((s) => s.id === id);

export function isTopLevel(g: MovableGroup, byId: ReadonlyMap<string, MovableGroup>): boolean {
  if (isRootGroup(g)) return false;
  const parent = g.parentGroupId;
  return parent === null || parent === undefined || parent === MOVABLE_ROOT_ID || !byId.has(parent);
}

/** Groups without a page of their own go onto one new slide captured from the view. */
export function adoptOrphanGroups(): void {
  movable().ensureRoot('');
  const groups = movable().groups;
  const byId = new Map(groups.map((g) => [g.id, g]));
  const orphans = groups.filter((g) => isTopLevel(g, byId) && !snapExists(g.triggerSnapId));
  if (orphans.length === 0) return;
  const n = useSnapAlbumStore.getState().snaps.length + 1;
  const slide = addSnapFromView(t('dialog.snapDefaultName', { n }));
  for (const g of orphans)
    movable().updateGroup(g.id, { parentGroupId: MOVABLE_ROOT_ID, triggerSnapId: slide.id });
  movable().setOpenPageKey(slide.id);
}

/** Where new groups are put: the orbit target on the floor. */
function axisPoint() {
  const target = EditorViewport.getInstance().getCameraTarget();
  return { x: target.x, y: 0, z: target.z };
}

/** A new top-level motion on the open page, or on a new slide captured for it. */
export function addTopLevelMotion(kind: MovableKind): string {
  let page = movable().openPageKey;
  if (!snapExists(page)) {
    const name = t(
      kind === 'rotate' ? 'panel.simulation.autoSlideRotateName' : 'panel.simulation.autoSlideMoveName',
    );
    playSfx('camera');
    const slide = addSnapFromView(name);
    notify(t('dialog.snapTakenTpl', { name }), { severity: 'success', duration: 2000 });
    page = slide.id;
    movable().setOpenPageKey(page);
  }
  const id = movable().addGroup(kind, '', MOVABLE_ROOT_ID, axisPoint());
  movable().updateGroup(id, { triggerSnapId: page as number });
  return id;
}

export function addChildMotion(kind: MovableKind, parentId: string): string {
  return movable().addGroup(kind, '', parentId, axisPoint());
}

let pageTicket = 0;

/** Opens a page: its held poses go, the camera glides to its slide, then its motions play. */
export async function openMotionPage(snapId: number): Promise<void> {
  const slide = useSnapAlbumStore.getState().snaps.find((s) => s.id === snapId);
  if (!slide) return;
  movable().setOpenPageKey(snapId);
  viewportMovable().clearMovablePlayHoldForSnap(snapId);
  const ticket = ++pageTicket;
  await goToSnap(slide);
  if (ticket === pageTicket) viewportMovable().startMovablePlayBySnap(snapId);
}

/** A group dropped on a page header: moved there, or with Shift a copy added there. */
export function dropGroupOnPage(groupId: string, snapId: number, copy: boolean): void {
  if (groupId === MOVABLE_ROOT_ID) return;
  if (copy) {
    if (movable().duplicateGroupToPage(groupId, snapId) !== null) void openMotionPage(snapId);
    return;
  }
  const g = movable().groups.find((x) => x.id === groupId);
  if (!g) return;
  if (g.parentGroupId !== MOVABLE_ROOT_ID) movable().setGroupParent(groupId, MOVABLE_ROOT_ID);
  movable().updateGroup(groupId, { triggerSnapId: snapId });
}

/** A group dropped on the list outside any row: a top-level motion of the open page. */
export function dropGroupOnList(groupId: string): void {
  const page = movable().openPageKey;
  if (groupId === MOVABLE_ROOT_ID || !snapExists(page)) return;
  movable().setGroupParent(groupId, MOVABLE_ROOT_ID);
  movable().updateGroup(groupId, { triggerSnapId: page as number });
}

/** A drop on a group row; answers whether the row should unfold (new targets). */
export function dropOnGroupRow(
  groupId: string,
  position: RowDropPosition,
  sim: SimDragPayload | null,
  treeIds: readonly string[],
): boolean {
  if (sim?.kind === 'target') {
    movable().moveTarget(sim.objectId, sim.fromGroupId, groupId);
    return false;
  }
  if (sim?.kind === 'group') {
    if (position === 'into') movable().setGroupParent(sim.groupId, groupId);
    else movable().moveGroupRelative(sim.groupId, groupId, position);
    return false;
  }
  if (treeIds.length > 0) {
    movable().addTargets(groupId, treeIds);
    return true;
  }
  return false;
}

/** Range typed in the editor: degrees or millimetres, not negative; stored in degrees or metres. */
export function rangeToStored(kind: MovableKind, typed: number): number {
  const value = Number.isFinite(typed) && typed > 0 ? typed : 0;
  return kind === 'move' ? value / 1000 : value;
}

export function rangeShown(g: MovableGroup): number {
  return g.kind === 'move' ? Math.round(g.moveMax * 1000) : Math.round(g.rotateMax);
}
