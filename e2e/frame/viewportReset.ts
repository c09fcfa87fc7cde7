// Between the tests of a shared viewport test page: what the page held as it opened, and the way
// back to it.
import type { Page } from 'playwright-core';
import { dismissNotices, letGo } from './pageReset';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Api = any;

/** Takes every store of the handle, the local storage, the camera and the title. */
export async function keepViewportStart(page: Page): Promise<void> {
  await page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const vp = t.EditorViewport.getInstance();
    t.start = {
      stores: Object.fromEntries(
        Object.entries(t.stores).map(([name, s]: [string, Api]) => [name, s.getState()]),
      ),
      storage: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),
      camera: { position: vp.getActiveCamera().position.clone(), target: vp.controls.target.clone() },
      title: document.title,
    };
  });
}

/**
 * Brings the page back to what `keepViewportStart` took: keys and the mouse let go, the tool left,
 * the walk ended, the document emptied with its history, the stores, settings and storage restored,
 * the camera home and notices closed.
 */
export async function viewportBackToStart(page: Page): Promise<void> {
  await letGo(page);
  await page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const { start } = t;
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    // Leaving the tool drops what it was placing.
    t.stores.useEditorStore.getState().setToolMode(start.stores.useEditorStore.toolMode);
    t.stores.useWalkthroughStore.getState().exit();
    t.stores.useObjectStore.getState().clearAll();
    // The settings go back through their setters, which store them and apply them.
    const settings = t.stores.useSettingsStore;
    for (const [name, value] of Object.entries(start.stores.useSettingsStore)) {
      const setter = settings.getState()[`set${name[0].toUpperCase()}${name.slice(1)}`];
      if (
        typeof value !== 'function' &&
        typeof setter === 'function' &&
        !Object.is(settings.getState()[name], value)
      )
        setter(value);
    }
    for (const [name, s] of Object.entries(t.stores) as [string, Api][])
      if (name !== 'useSettingsStore') s.setState(start.stores[name], true);
    localStorage.clear();
    for (const [k, v] of Object.entries(start.storage)) localStorage.setItem(k, v as string);
    t.EditorViewport.getInstance().restoreCamera(start.camera.position, start.camera.target);
    document.title = start.title;
    t.settle();
  });
  await dismissNotices(page);
}
