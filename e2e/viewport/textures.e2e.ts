import type { BrowserContext } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';

interface TextureApi {
  EditorViewport: { getInstance(): { renderOnce(): void; framesRendered: number } };
  setObjects(objects: unknown[]): void;
  lumber(x: number, z: number): unknown;
  picture(x: number, z: number): unknown;
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '1');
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
    await page.waitForFunction(
      () => ((window as never as { viewportTest?: TextureApi }).viewportTest ? true : false),
      undefined,
      { timeout: 90_000 },
    );
    // Parts and a picture drawn at once, before their images have loaded, then again once they have.
    await page.evaluate(async () => {
      const t = (window as never as { viewportTest: TextureApi }).viewportTest;
      t.setObjects([t.lumber(0, 0), t.lumber(0.3, 0), t.picture(-0.3, 0)]);
      const v = t.EditorViewport.getInstance();
      v.renderOnce();
      for (let i = 0; i < 30; i++) {
        await new Promise((r) => setTimeout(r, 100));
        v.renderOnce();
      }
    });
    expect(gl).toEqual([]);
    expect(errors).toEqual([]);
  });
});
