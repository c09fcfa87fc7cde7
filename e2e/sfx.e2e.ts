import { describe, expect, it } from 'vitest';
import { useBrowser } from './browser';

type Lab = {
  render: (name: string) => Promise<{ peak: number; rms: number; audibleUntil: number }>;
  decodeCamera: () => Promise<number>;
  play: (name: string, enabled: boolean) => number;
};

describe('sound effects', () => {
  const browser = useBrowser();

  async function openLab() {
    const session = await browser.open('/e2e/pages/sfx.html');
    await session.page.waitForFunction(() => document.title === 'sfx ready');
    return session;
  }

  it.each([
    ['gou', 0.55],
    ['zushin', 0.9],
    ['pokon', 0.23],
    ['pop', 0.08],
    ['hyuin', 0.13],
    ['poi', 0.31],
  ])('%s is audible and fades out by %s s', async (name, end) => {
    const { page } = await openLab();
    const sound = await page.evaluate((n) => (window as unknown as { sfxLab: Lab }).sfxLab.render(n), name);
    expect(sound.peak).toBeGreaterThan(0.01);
    // the loudest effect layers two voices at gains 1 and 0.3
    expect(sound.peak).toBeLessThanOrEqual(1.3);
    expect(sound.rms).toBeGreaterThan(0.0005);
    expect(sound.audibleUntil).toBeLessThanOrEqual(end + 0.01);
    expect(sound.audibleUntil).toBeGreaterThan(end * 0.3);
  });

  it('the shutter sample decodes', async () => {
    const { page } = await openLab();
    const seconds = await page.evaluate(() => (window as unknown as { sfxLab: Lab }).sfxLab.decodeCamera());
    expect(seconds).toBeGreaterThan(0.05);
  });

  it('with sound off no audio context is made; with it on one context serves every effect', async () => {
    const { page, errors } = await openLab();
    const counts = await page.evaluate(() => {
      const lab = (window as unknown as { sfxLab: Lab }).sfxLab;
      return [lab.play('pop', false), lab.play('camera', false), lab.play('pop', true), lab.play('poi', true), lab.play('unknown', true)];
    });
    expect(counts).toEqual([0, 0, 1, 1, 1]);
    expect(errors).toEqual([]);
  });
});
