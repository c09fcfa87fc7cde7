// The viewport harness page as the handle tests use it: a scene of parts, the page points of the
// handles (from their drawn geometry, projected by the active camera), and the document's state.
import type { BrowserContext, Page } from 'playwright-core';

export type V3 = { x: number; y: number; z: number };
export type Q = V3 & { w: number };
export type PagePoint = [number, number];

export interface PartState {
  id: string;
  position: V3;
  quaternion: Q;
  size: V3;
}

interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  plainMakers: Record<string, (...args: never[]) => unknown>;
  project(p: V3): [number, number];
  settle(): void;
  stores: Record<string, { getState(): Record<string, never>; setState(s: unknown): void }>;
  EditorViewport: { getInstance(): Record<string, never> };
}

export const settings = async (ctx: BrowserContext): Promise<void> => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.leftPanel.activeTab', 'scene');
    // The folder tree would cover the parts on the left of the view.
    localStorage.setItem('brenv4.leftPanel.mode', 'compact');
  });
};

export async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () =>
      ((
        window as never as {
          viewportTest?: { EditorViewport: { peekInstance(): { framesRendered: number } | null } };
        }
      ).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
    undefined,
    { timeout: 90_000 },
  );
}

export interface PartSpec {
  id: string;
  x: number;
  z: number;
  size?: V3;
  extra?: Record<string, unknown>;
}

/**
 * Puts these lumbers in the document with a clean history and no changes; snapping as asked,
 * the floor grid's own snap off. The tool is `move`, nothing is selected.
 */
export function setScene(page: Page, parts: PartSpec[], snap = false): Promise<void> {
  return page.evaluate(
    ({ parts, snap }) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.setObjects(parts.map((p) => t.lumber(p.x, p.z, p.size ?? { x: 0.1, y: 0.1, z: 0.2 }, { id: p.id, ...p.extra })));
      t.stores.useSettingsStore.setState({ snapEnabled: snap, gridSnapEnabled: false });
      const editor = t.stores.useEditorStore.getState() as unknown as {
        setDirty(on: boolean): void;
        setToolMode(m: string): void;
        clearSelection(): void;
      };
      editor.setToolMode('move');
      editor.clearSelection();
      (t.stores.useHistoryStore.getState() as unknown as { clearHistory(): void }).clearHistory();
      editor.setDirty(false);
      t.settle();
    },
    { parts, snap },
  );
}

/** The page point of a world point. */
export const pagePoint = (page: Page, p: V3): Promise<PagePoint> =>
  page.evaluate((p) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    const [x, y] = t.project(p);
    return [canvas.left + x, canvas.top + y] as PagePoint;
  }, p);

/** A part's top face centre on the page, a few pixels in so the ray meets the part. */
export const topOf = async (page: Page, x: number, z: number, height = 0.1): Promise<PagePoint> => {
  const [px, py] = await pagePoint(page, { x, y: height, z });
  return [px, py + 3];
};

export type Handle =
  | { kind: 'arrow'; index: number }
  | { kind: 'resize'; direction: number }
  | { kind: 'cube'; axis: number }
  | { kind: 'arc'; axis: number }
  | { kind: 'centre' };

/** Where a handle is drawn on the page: the middle of its mesh's geometry, in world space, projected. */
export const handleAt = (page: Page, handle: Handle): Promise<PagePoint> =>
  page.evaluate((handle) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    interface Part {
      geometry: { getAttribute(n: string): { count: number; getX(i: number): number; getY(i: number): number; getZ(i: number): number } };
      updateWorldMatrix(a: boolean, b: boolean): void;
      localToWorld<T>(v: T): V3;
      getWorldPosition<T>(v: T): V3;
    }
    const vp = t.EditorViewport.getInstance() as unknown as {
      manipulator: {
        gizmos: {
          move: { handles: { cone: Part }[]; group: Part & { visible: boolean } };
          resize: { handles: { cone: Part }[] };
          rotation: { axes: { cube: Part; arc: Part }[]; group: Part };
        };
      };
      advanceFrame(): void;
    };
    // Handles keep their size on the screen: a frame places them for the current camera.
    vp.advanceFrame();
    const g = vp.manipulator.gizmos;
    const THREE = (window as never as { viewportTest: { THREE: { Vector3: new (x?: number, y?: number, z?: number) => V3 } } })
      .viewportTest.THREE;
    const middle = (part: Part): V3 => {
      part.updateWorldMatrix(true, false);
      const position = part.geometry.getAttribute('position');
      const sum = { x: 0, y: 0, z: 0 };
      for (let i = 0; i < position.count; i++) {
        sum.x += position.getX(i);
        sum.y += position.getY(i);
        sum.z += position.getZ(i);
      }
      return part.localToWorld(new THREE.Vector3(sum.x / position.count, sum.y / position.count, sum.z / position.count));
    };
    let p: V3;
    switch (handle.kind) {
      case 'arrow':
        p = middle(g.move.handles[handle.index].cone);
        break;
      case 'resize':
        p = middle(g.resize.handles[handle.direction].cone);
        break;
      case 'cube':
        p = middle(g.rotation.axes[handle.axis].cube);
        break;
      case 'arc':
        p = middle(g.rotation.axes[handle.axis].arc);
        break;
      case 'centre': {
        const shown = g.move.group.visible ? g.move.group : g.rotation.group;
        shown.updateWorldMatrix(true, false);
        p = shown.getWorldPosition(new THREE.Vector3());
        break;
      }
    }
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    const [x, y] = t.project(p);
    return [canvas.left + x, canvas.top + y] as PagePoint;
  }, handle);

export interface DocState {
  objects: PartState[];
  steps: number;
  dirty: boolean;
  controls: boolean;
  dragging: boolean;
}

export const docState = (page: Page): Promise<DocState> =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = (
      t.stores.useObjectStore.getState() as unknown as { objects: { toPlain(): PartState }[] }
    ).objects.map((o) => o.toPlain());
    const vp = t.EditorViewport.getInstance() as unknown as {
      controls: { enabled: boolean };
      isManipulatorDragging(): boolean;
    };
    return {
      objects: objects.map((o) => ({ id: o.id, position: o.position, quaternion: o.quaternion, size: o.size })),
      steps: (t.stores.useHistoryStore.getState() as unknown as { undoStack: unknown[] }).undoStack.length,
      dirty: (t.stores.useEditorStore.getState() as unknown as { isDirty: boolean }).isDirty,
      controls: vp.controls.enabled,
      dragging: vp.isManipulatorDragging(),
    };
  });

/** A part's mesh as drawn now (what a drag moves before anything is written). */
export const meshPose = (page: Page, id: string): Promise<{ position: V3; quaternion: Q }> =>
  page.evaluate((id) => {
    const vp = (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance() as unknown as {
      getMesh(id: string): { position: V3; quaternion: Q };
    };
    const mesh = vp.getMesh(id);
    return {
      position: { x: mesh.position.x, y: mesh.position.y, z: mesh.position.z },
      quaternion: { x: mesh.quaternion.x, y: mesh.quaternion.y, z: mesh.quaternion.z, w: mesh.quaternion.w },
    };
  }, id);

/** Undo as the menu runs it. */
export const undo = (page: Page): Promise<void> =>
  page.evaluate(() =>
    (
      (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance() as unknown as {
        performUndo(): void;
      }
    ).performUndo(),
  );

/** Calls an editor store action with its arguments. */
export const editor = (page: Page, action: string, ...args: unknown[]): Promise<void> =>
  page.evaluate(
    ({ action, args }) => {
      const state = (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState() as unknown as Record<
        string,
        (...a: unknown[]) => void
      >;
      state[action](...args);
    },
    { action, args },
  );

export const selectedIds = (page: Page): Promise<string[]> =>
  page.evaluate(
    () =>
      (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
        .selectedObjectIds as unknown as string[],
  );

/** The turn a quaternion makes, in degrees, and about which unit axis. */
export function turnOf(q: Q): { degrees: number; axis: V3 } {
  const w = Math.min(1, Math.abs(q.w));
  const degrees = (2 * Math.acos(w) * 180) / Math.PI;
  const s = Math.sqrt(Math.max(0, 1 - w * w)) || 1;
  const sign = q.w < 0 ? -1 : 1;
  return { degrees, axis: { x: (sign * q.x) / s, y: (sign * q.y) / s, z: (sign * q.z) / s } };
}
