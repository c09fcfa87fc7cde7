// A shared viewport page put back to what it was when it first drew: the stores' values (every
// field that is not an action, by the very references it started with), the stored settings, the
// camera, the view's looks, the pointer and the keys. Taken once after the page is ready.
import type { Page } from 'playwright-core';

type V3 = { x: number; y: number; z: number };
interface Store {
  getState(): Record<string, unknown>;
  setState(s: Record<string, unknown>): void;
}
interface Engine {
  camera: { position: V3; fov: number; zoom: number; updateProjectionMatrix(): void };
  orthoCamera: { position: V3; zoom: number; updateProjectionMatrix(): void };
  getActiveCamera(): unknown;
  getCameraTarget(): V3;
  isWalkthroughActive: boolean;
  isManipulatorDragging(): boolean;
  exitWalkthrough(keepCameraPose?: boolean): void;
  exitOrthographic(): void;
  restoreCamera(position: V3, target: V3): void;
  setHoveredObject(id: string | null): void;
  clearHoverVisuals(): void;
  forceHideBalloon(): void;
  setFloorVisible(on: boolean): void;
  setShadowEnabled(on: boolean): void;
  setFov(deg: number): void;
  renderer: { shadowMap: { enabled: boolean } } | null;
  floorGrid: { group: { visible: boolean } };
}
interface Api {
  stores: Record<string, Store>;
  EditorViewport: { getInstance(): Engine };
  setObjects(plains: unknown[]): string[];
  setDrawMode(mode: string): void;
  settle(): void;
}
interface Fresh {
  stores: Record<string, Record<string, unknown>>;
  storage: [string, string][];
  position: V3;
  target: V3;
  fov: number;
  orthoPosition: V3;
  orthoZoom: number;
  shadows: boolean;
  floor: boolean;
}
type FreshWindow = { viewportTest: Api; freshState?: Fresh };

/** Keeps what the page holds now as its fresh state; run once the page has drawn. */
export function keepFresh(page: Page): Promise<void> {
  return page.evaluate(() => {
    const w = window as never as FreshWindow;
    const t = w.viewportTest;
    const stores: Fresh['stores'] = {};
    for (const [name, store] of Object.entries(t.stores)) {
      const values: Record<string, unknown> = {};
      for (const [k, v] of Object.entries(store.getState())) if (typeof v !== 'function') values[k] = v;
      stores[name] = values;
    }
    const vp = t.EditorViewport.getInstance();
    const target = vp.getCameraTarget();
    const storage: [string, string][] = [];
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i)!;
      storage.push([key, localStorage.getItem(key)!]);
    }
    w.freshState = {
      stores,
      storage,
      position: { ...vp.camera.position },
      target: { x: target.x, y: target.y, z: target.z },
      fov: vp.camera.fov,
      orthoPosition: { ...vp.orthoCamera.position },
      orthoZoom: vp.orthoCamera.zoom,
      shadows: vp.renderer?.shadowMap.enabled ?? true,
      floor: vp.floorGrid.group.visible,
    };
  });
}

/**
 * Puts the page back as `keepFresh` found it. `keys` are released first (a test that failed while
 * holding them would leave them down); the pointer goes up at the page's corner, where it started.
 */
export async function backToFresh(page: Page, keys: string[] = []): Promise<void> {
  for (const key of keys) await page.keyboard.up(key);
  await page.mouse.move(0, 0);
  await page.mouse.up();
  await page.evaluate(() => {
    const w = window as never as FreshWindow;
    const t = w.viewportTest;
    const fresh = w.freshState!;
    const vp = t.EditorViewport.getInstance();
    if (vp.isWalkthroughActive) vp.exitWalkthrough();
    (document.activeElement as HTMLElement | null)?.blur();
    t.setObjects([]);
    // Before the stores: leaving the orthographic view by the store's flag keeps the locked face.
    vp.exitOrthographic();
    for (const [name, values] of Object.entries(fresh.stores))
      if (name !== 'useObjectStore') t.stores[name].setState(values);
    t.setDrawMode(fresh.stores.useEditorStore.drawMode as string);
    vp.setFov(fresh.fov);
    vp.orthoCamera.position.x = fresh.orthoPosition.x;
    vp.orthoCamera.position.y = fresh.orthoPosition.y;
    vp.orthoCamera.position.z = fresh.orthoPosition.z;
    vp.orthoCamera.zoom = fresh.orthoZoom;
    vp.orthoCamera.updateProjectionMatrix();
    vp.restoreCamera(fresh.position, fresh.target);
    vp.setHoveredObject(null);
    vp.clearHoverVisuals();
    vp.forceHideBalloon();
    vp.setFloorVisible(fresh.floor);
    // Only when changed: it makes every material build its program again.
    if (vp.renderer && vp.renderer.shadowMap.enabled !== fresh.shadows) vp.setShadowEnabled(fresh.shadows);
    // Last, so nothing the stores' listeners write is left behind.
    localStorage.clear();
    for (const [k, v] of fresh.storage) localStorage.setItem(k, v);
    t.settle();
  });
}
