import type { BrowserContext } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { waitUntil } from '../waits';

interface TextureApi {
  EditorViewport: {
    getInstance(): { renderOnce(): void; framesRendered: number; scene: { traverse(f: (node: object) => void): void } };
  };
  setObjects(objects: unknown[]): void;
  lumber(x: number, z: number): unknown;
  picture(x: number, z: number): unknown;
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
  });
};

describe('textures that arrive after their first frame', () => {
  const browser = useBrowser();

  it('replace their one-pixel stand-in without a GL error', async () => {
    const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings);
    const gl: string[] = [];
    page.on('console', (msg) => {
      if (/GL_INVALID|WebGL:/.test(msg.text())) gl.push(msg.text());
    });
    await waitUntil(page, 'the test page', () => (window as never as { viewportTest?: TextureApi }).viewportTest);
    // Parts and a picture drawn at once, before their images have loaded, then again once they have.
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: TextureApi }).viewportTest;
      t.setObjects([t.lumber(0, 0), t.lumber(0.3, 0), t.picture(-0.3, 0)]);
      t.EditorViewport.getInstance().renderOnce();
    });
    await waitUntil(page, "the parts' and the picture's images drawn in place of their stand-ins", () => {
      const v = (window as never as { viewportTest: TextureApi }).viewportTest.EditorViewport.getInstance();
      v.renderOnce();
      const standIn = (image: unknown) =>
        (image instanceof HTMLCanvasElement && image.width <= 1) ||
        (image instanceof HTMLImageElement && image.naturalWidth === 0);
      let waiting = 0;
      v.scene.traverse((node) => {
        const material = (node as { material?: object | object[] }).material;
        for (const m of Array.isArray(material) ? material : material ? [material] : [])
          for (const value of Object.values(m) as { isTexture?: boolean; image?: unknown }[])
            if (value?.isTexture && standIn(value.image)) waiting += 1;
      });
      return waiting === 0;
    });
    // A few more frames with the images in place.
    await page.evaluate(() => {
      const v = (window as never as { viewportTest: TextureApi }).viewportTest.EditorViewport.getInstance();
      for (let i = 0; i < 3; i++) v.renderOnce();
    });
    expect(gl).toEqual([]);
    expect(errors).toEqual([]);
  });
});
