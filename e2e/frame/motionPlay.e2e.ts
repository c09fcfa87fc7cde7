// The motion toolbar's Play button on the real frame: the slide show when there are slides, every
// motion when there are none, and leaving the motion mode stops either.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';

const playing = (page: Page) =>
  page.evaluate(() => ({
    show: window.panelsTest.snapPlayer.playing as boolean,
    motions: window.panelsTest.stores.useMovableStore.getState().isPlaying as boolean,
  }));

async function chooseMode(page: Page, mode: 'design' | 'movable'): Promise<void> {
  await page.locator(`[data-mode-tab=${mode}]`).click();
  await page.locator(`[data-testid=app][data-mode=${mode}]`).waitFor();
}

describe('motion toolbar', () => {
  const browser = useBrowser();

  it('Play shows the slides when there are any, else plays every motion; leaving the mode stops both', async () => {
    const { page, errors } = await openPanels(browser);
    const play = page.getByTestId('movable-play');
    await chooseMode(page, 'movable');
    expect(await play.isDisabled(), 'Play needs a motion').toBe(true);
    // A motion made while the mode shows has no slide yet: Play animates the motions themselves.
    await page.evaluate(() => {
      const api = window.panelsTest;
      const g = api.movableGroups;
      // Long enough that nothing ends on its own while the test looks.
      api.stores.useMovableStore
        .getState()
        .setGroups([g.createRootGroup(), { ...g.createMovableGroup('rotate', { id: 'door' }), playDurationSec: 10 }]);
    });
    await expect.poll(() => play.isEnabled(), { message: 'Play enabled by the motion' }).toBe(true);
    await play.click();
    await expect.poll(() => playing(page), { message: 'every motion playing, no show' }).toEqual({ show: false, motions: true });
    await expect.poll(() => play.getAttribute('aria-label'), { message: 'Play reads Stop while playing' }).toBe('Stop');
    await saveScreenshot(page, 'motion-toolbar-motions-playing');
    await chooseMode(page, 'design');
    await expect.poll(() => playing(page), { message: 'leaving the mode stopped the motions' }).toEqual({ show: false, motions: false });

    // Entering the mode again gives the lone motion a slide of its own; Play now shows the slides.
    await chooseMode(page, 'movable');
    await expect
      .poll(() => page.evaluate(() => window.panelsTest.stores.useSnapAlbumStore.getState().snaps.length), {
        message: 'the orphan motion adopted into a slide',
      })
      .toBe(1);
    await play.click();
    await expect.poll(() => playing(page), { message: 'the slide show playing' }).toMatchObject({ show: true });
    await saveScreenshot(page, 'motion-toolbar-slide-show');
    await chooseMode(page, 'design');
    await expect.poll(() => playing(page), { message: 'leaving the mode stopped the show' }).toEqual({ show: false, motions: false });
    expect(errors).toEqual([]);
  });
});
