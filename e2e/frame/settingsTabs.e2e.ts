// The settings dialog on the real frame, one page for the whole file: how it opens, what each
// control stores, what a reload keeps, the resolution poll, the guarded fields, the length presets,
// the units switch, the navigation prompt of a Mac, and axe over every tab in both themes.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot } from '../browser';
import { MAC_USER_AGENT } from '../journeys/productPage';
import { withSharedPage } from '../sharedPage';

type Store = { getState(): Record<string, unknown>; setState(s: Record<string, unknown>): void };
interface Api {
  stores: Record<string, Store>;
  EditorViewport: {
    peekInstance(): ({ framesRendered: number; ratioReads: number } & Record<string, unknown>) | null;
  };
  i18n: { language: string; changeLanguage(l: string): Promise<unknown> };
}

/** The profile is seeded once per tab, so that a reload reads back what the tests stored. */
async function seedOnce(ctx: BrowserContext): Promise<void> {
  await ctx.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    for (const [k, v] of Object.entries({
      'brenv4.lang': 'en',
      'brenv4.theme': 'light',
      'brenv4.graphicsQuality': 'manual',
      // Software WebGL is bound by the pixels it fills: the lowest ratio.
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.welcomeShowOnStartup': 'false',
    }))
      localStorage.setItem(k, v);
  });
}

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () =>
      ((window as never as { viewportTest: Api }).viewportTest?.EditorViewport.peekInstance()
        ?.framesRendered ?? 0) > 1,
    undefined,
    {
      timeout: 90_000,
    },
  );
}

let clockInstalled = false;
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: seedOnce,
  options: { userAgent: MAC_USER_AGENT, locale: 'en-US' },
  ready,
  reset: async (page) => {
    if (clockInstalled) await page.clock.resume();
    await page.evaluate(async () => {
      const { stores, i18n } = (window as never as { viewportTest: Api }).viewportTest;
      (stores.useDialogStore.getState().closeSettings as () => void)();
      const settings = stores.useSettingsStore.getState() as unknown as Record<string, (v: string) => void>;
      for (const unit of ['setLengthUnit', 'setWeightUnit', 'setVolumeUnit']) settings[unit]('auto');
      if (i18n.language !== 'en') await i18n.changeLanguage('en');
    });
    await page.getByTestId('settings-dialog').waitFor({ state: 'detached' });
  },
});

const dialog = () => shared.page.getByTestId('settings-dialog');
const stored = (key: string) => shared.page.evaluate((k) => localStorage.getItem(k), key);
const state = (store: string, field: string) =>
  shared.page.evaluate(
    ([s, f]) => (window as never as { viewportTest: Api }).viewportTest.stores[s].getState()[f],
    [store, field] as const,
  );
const call = (store: string, action: string, ...args: unknown[]) =>
  shared.page.evaluate(
    ([s, a, rest]) =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores[s].getState()[a] as (
          ...v: unknown[]
        ) => void
      )(...rest),
    [store, action, args] as const,
  );

async function openSettings(tab?: string): Promise<void> {
  await call('useDialogStore', 'openSettings', tab);
  await dialog().waitFor();
}

async function closeSettings(): Promise<void> {
  await shared.page.keyboard.press('Escape');
  await expect.poll(() => dialog().count(), { message: 'the settings dialog to close' }).toBe(0);
}

const shownTab = () => dialog().getByRole('tab', { selected: true }).innerText();
const tab = (name: string) => dialog().getByRole('tab', { name, exact: true });
const choice = (group: string, option: string) =>
  dialog()
    .getByRole('radiogroup', { name: group, exact: true })
    .getByRole('radio', { name: option, exact: true });

describe('settings dialog, one page', () => {
  it('a Mac user agent is asked once how it navigates; Escape stores the trackpad', async () => {
    const { page } = shared;
    const prompt = page.getByRole('dialog', { name: 'Mouse navigation (3D view)' });
    await expect.poll(() => prompt.count(), { message: 'the navigation question on a Mac' }).toBe(1);
    expect(await prompt.getByRole('button').allInnerTexts()).toEqual(
      expect.arrayContaining([
        expect.stringContaining('Magic Mouse'),
        expect.stringContaining('Trackpad / wheel mouse'),
      ]),
    );
    expect(await seriousAxeViolations(page, '[role=dialog]')).toEqual([]);
    await saveScreenshot(page, 'settings-nav-prompt');
    await call('useThemeStore', 'setTheme', 'dark');
    expect(await seriousAxeViolations(page, '[role=dialog]'), 'dark theme').toEqual([]);
    await saveScreenshot(page, 'settings-nav-prompt-dark');
    await call('useThemeStore', 'setTheme', 'light');
    await page.keyboard.press('Escape');
    await expect.poll(() => prompt.count(), { message: 'Escape closes the question' }).toBe(0);
    expect(await stored('brenv4.viewNavStyle')).toBe('trackpad');
    expect(shared.errors).toEqual([]);
  });

  const statusButton = (name: RegExp) => shared.page.getByTestId('status-bar').getByRole('button', { name });
  it.each([
    ['the UI zoom quick button', 'Display', () => statusButton(/^UI zoom: /).click()],
    ['the graphics quick button', 'Display', () => statusButton(/^Quality: /).click()],
    ['the snap quick button', 'Floor grid', () => statusButton(/^Snap: /).click()],
    ['the sound quick button', 'Editing', () => statusButton(/^SFX: /).click()],
    ['the navigation hint', 'Editing', () => statusButton(/^Two fingers ?: Pan ?, /).click()],
    ['a pending cutlist tab', 'Cut list', () => call('useDialogStore', 'openSettings', 'cutlist')],
    ['a pending tab that names no tab', 'Theme', () => call('useDialogStore', 'openSettings', 'nonsense')],
    ['no pending tab', 'Theme', () => call('useDialogStore', 'openSettings')],
  ] as const)('%s opens the %s tab', async (_how, tabName, open) => {
    await open();
    await dialog().waitFor();
    expect(await shownTab()).toBe(tabName);
    await closeSettings();
    expect(await state('useDialogStore', 'pendingSettingsTab')).toBeNull();
  });

  // Each control as a user presses it, the text it stores at once, and the store field a reload
  // must read back.
  const CONTROLS = [
    ['Theme', 'Theme', 'Dark', 'brenv4.theme', 'dark', 'useThemeStore.theme', 'dark'],
    ['Theme', 'Primary color', 'Teal', 'brenv4.primaryColor', 'teal', 'useThemeStore.primaryColor', 'teal'],
    ['Theme', 'Accent color', 'Rose', 'brenv4.accentColor', 'rose', 'useThemeStore.accentColor', 'rose'],
    ['Display', 'UI zoom', '110%', 'brenv4.uiZoom', '1.1', 'useSettingsStore.uiZoom', 1.1],
    [
      'Display',
      'Graphics quality',
      'Auto',
      'brenv4.graphicsQuality',
      'auto',
      'useSettingsStore.graphicsQuality',
      'auto',
    ],
    [
      'Display',
      'Light follows camera',
      'On',
      'brenv4.lightFollowEnabled',
      'true',
      'useSettingsStore.lightFollowEnabled',
      true,
    ],
    [
      'Floor grid',
      'Grid spacing presets',
      "1'",
      'brenv4.gridPitchMm',
      '304.8',
      'useSettingsStore.gridPitchMm',
      304.8,
    ],
    ['Floor grid', 'Subdivisions', '1/10', 'brenv4.gridSubDiv', '10', 'useSettingsStore.gridSubDiv', 10],
    [
      'Floor grid',
      'Snap to grid',
      'On',
      'brenv4.gridSnapEnabled',
      'true',
      'useSettingsStore.gridSnapEnabled',
      true,
    ],
    ['Editing', 'Auto snap', 'Off', 'brenv4.snapEnabled', 'false', 'useSettingsStore.snapEnabled', false],
    [
      'Editing',
      'Mouse navigation',
      'Mouse',
      'brenv4.viewNavStyle',
      'mouse',
      'useSettingsStore.viewNavStyle',
      'mouse',
    ],
    ['Editing', 'Sound effects', 'Off', 'brenv4.sfxEnabled', 'false', 'useSettingsStore.sfxEnabled', false],
    [
      'Save',
      'Check overlaps before saving',
      'Off',
      'brenv4.overlapCheckOnSave',
      'false',
      'useSettingsStore.overlapCheckOnSave',
      false,
    ],
  ] as const;

  it(
    'each control stores its setting at once, and a reload reads every one of them back',
    { timeout: 300_000 },
    async () => {
      const { page } = shared;
      await openSettings();
      let shownName = 'Theme';
      const show = async (name: string) => {
        if (name !== shownName) await tab(name).click();
        shownName = name;
      };
      for (const [tabName, group, option, key, text] of CONTROLS) {
        await show(tabName);
        await choice(group, option).click();
        await expect.poll(() => stored(key), { message: `${group} → ${option} stored at once` }).toBe(text);
      }
      // Sliders and fields, with what they store.
      await show('Display');
      await choice('Graphics quality', 'Manual').click();
      // One step up only: software WebGL slows every later step by the pixels it fills.
      await dialog().getByRole('slider', { name: 'Rendering resolution' }).fill('1');
      await show('Editing');
      await choice('Sound effects', 'On').click();
      await dialog().getByRole('slider', { name: 'Sound effect volume' }).fill('0.35');
      // Preview plays the landing thud (a falling sine under a triangle) at the chosen volume.
      await page.evaluate(() => {
        const played: string[] = [];
        (window as never as { played: string[] }).played = played;
        const make = BaseAudioContext.prototype.createOscillator;
        BaseAudioContext.prototype.createOscillator = function (this: BaseAudioContext) {
          const osc = make.call(this);
          const start = osc.start.bind(osc);
          osc.start = (when?: number) => {
            played.push(osc.type);
            start(when);
          };
          return osc;
        };
      });
      await dialog().getByRole('button', { name: 'Preview', exact: true }).click();
      await expect
        .poll(() => page.evaluate(() => (window as never as { played: string[] }).played), {
          message: 'the preview sound',
        })
        .toEqual(['sine', 'triangle']);
      await show('Save');
      for (const [name, value] of [
        ['Save interval', '7'],
        ['Max generations', '9'],
        ['Max size', '1000'],
      ]) {
        await dialog()
          .getByRole('button', { name: new RegExp(`^${name}: `) })
          .click();
        await page.keyboard.press('ControlOrMeta+a');
        await page.keyboard.type(value);
        await page.keyboard.press('Enter');
      }
      await choice('Enable auto-save', 'Off').click();
      // The length presets: one added, the first removed.
      await show('Cut list');
      await dialog().getByRole('button', { name: 'Add preset' }).click();
      const add = page.getByRole('dialog', { name: 'Add preset' });
      await page.keyboard.type('Shelf');
      await add.getByRole('button', { name: 'Add', exact: true }).click();
      await expect.poll(() => add.count(), { message: 'the add dialog to close' }).toBe(0);
      await dialog().getByRole('button', { name: 'Remove' }).first().click();
      const presets = () =>
        page.evaluate(() =>
          (
            (window as never as { viewportTest: Api }).viewportTest.stores.useLengthPresetsStore.getState()
              .presets as { label: string; lengthMm: number }[]
          ).map((p) => `${p.label} ${p.lengthMm}`),
        );
      const kept = await presets();
      expect(kept.at(-1)).toBe('Shelf 1000');
      // Units by hand (inches stay for weight and volume), then the language, which renames every
      // control, last.
      await show('Language');
      await choice('Unit switching', 'Manual').click();
      await choice('Length', 'mm').click();
      await choice('Display language', '日本語').click();
      await expect.poll(() => stored('brenv4.lang'), { message: 'the language stored' }).toBe('ja');
      const extra = [
        ['brenv4.graphicsQuality', 'manual', 'useSettingsStore.graphicsQuality', 'manual'],
        ['brenv4.manualPixelRatioStep', '1', 'useSettingsStore.manualPixelRatioStep', 1],
        ['brenv4.sfxEnabled', 'true', 'useSettingsStore.sfxEnabled', true],
        ['brenv4.sfxVolume', '0.35', 'useSettingsStore.sfxVolume', 0.35],
        ['brenv4.autoSaveIntervalMin', '7', 'useSettingsStore.autoSaveIntervalMin', 7],
        ['brenv4.autoSaveMaxGenerations', '9', 'useSettingsStore.autoSaveMaxGenerations', 9],
        ['brenv4.autoSaveMaxSizeMb', '1000', 'useSettingsStore.autoSaveMaxSizeMb', 1000],
        ['brenv4.autoSaveEnabled', 'false', 'useSettingsStore.autoSaveEnabled', false],
        ['brenv4.lengthUnit', 'metric', 'useSettingsStore.lengthUnit', 'metric'],
        ['brenv4.weightUnit', 'imperial', 'useSettingsStore.weightUnit', 'imperial'],
        ['brenv4.volumeUnit', 'imperial', 'useSettingsStore.volumeUnit', 'imperial'],
      ] as const;
      await expect
        .poll(() => Promise.all(extra.map(([key]) => stored(key))), {
          message: 'the sliders and the field stored',
        })
        .toEqual(extra.map(([, text]) => text));
      await closeSettings();

      await page.reload();
      await ready(page);
      const expected: Record<string, unknown> = {};
      for (const row of CONTROLS) expected[row[5]] = row[6];
      for (const [, , field, value] of extra) expected[field] = value;
      const read = await page.evaluate(
        (fields) =>
          Object.fromEntries(
            fields.map((f) => {
              const [store, name] = f.split('.');
              return [
                f,
                (window as never as { viewportTest: Api }).viewportTest.stores[store].getState()[name],
              ];
            }),
          ),
        Object.keys(expected),
      );
      expect(read).toEqual(expected);
      expect(await presets(), 'the length presets').toEqual(kept);
      const language = () =>
        page.evaluate(() => (window as never as { viewportTest: Api }).viewportTest.i18n.language);
      expect(await language()).toBe('ja');
      // Answered once: the navigation question does not come back.
      expect(await page.getByRole('dialog').count()).toBe(0);
      await openSettings('language');
      expect(await choice('表示言語', '日本語').getAttribute('aria-checked')).toBe('true');
      await choice('表示言語', 'English').click();
      await expect.poll(language, { message: 'back to English' }).toBe('en');
      await tab('Editing').click();
      expect(await choice('Mouse navigation', 'Mouse').getAttribute('aria-checked')).toBe('true');
      expect(await dialog().innerText()).toContain('Sound effect volume (35%)');
      await closeSettings();
      // Back to the light theme the later screenshots and contrast checks start from, and to
      // the zoom and the resolution that cost the least.
      await call('useThemeStore', 'setTheme', 'light');
      await call('useSettingsStore', 'setUiZoom', 1);
      await call('useSettingsStore', 'setManualPixelRatioStep', 0);
      await call('useSettingsStore', 'setAutoSaveEnabled', true);
      await call('useLengthPresetsStore', 'resetToBuiltin');
      expect(shared.errors).toEqual([]);
    },
  );

  it('the resolution line reads the renderer each second while the Display tab shows, and stops when it closes', async () => {
    const { page } = shared;
    await page.evaluate(() => {
      const viewport = (window as never as { viewportTest: Api }).viewportTest.EditorViewport.peekInstance()!;
      const read = viewport.getCurrentPixelRatio as () => number;
      viewport.ratioReads = 0;
      viewport.getCurrentPixelRatio = () => {
        viewport.ratioReads += 1;
        return read.call(viewport);
      };
    });
    const reads = () =>
      page.evaluate(
        () =>
          (window as never as { viewportTest: Api }).viewportTest.EditorViewport.peekInstance()!.ratioReads,
      );
    // The page's clock stands still and jumps only when told, each due timer firing once; no
    // element waits meanwhile (they need frames).
    await page.clock.install();
    clockInstalled = true;
    await page.clock.pauseAt(Date.now() + 60_000);
    try {
      await openSettings('display');
      await expect
        .poll(() => dialog().getByTestId('settings-resolution').innerText(), {
          message: 'the resolution line',
        })
        .toMatch(/^Current resolution: \d\.\d\d \/ This monitor: 1\.00$/);
      const shown = await reads();
      expect(shown).toBeGreaterThan(0);
      for (let second = 1; second <= 3; second++) {
        await page.clock.fastForward(1000);
        expect(await reads(), `reads after ${second} s`).toBe(shown + second);
      }
      await tab('Floor grid').dispatchEvent('click');
      const hidden = await reads();
      await page.clock.fastForward(3000);
      expect(await reads(), 'another tab shown: no reads').toBe(hidden);
      await tab('Display').dispatchEvent('click');
      await page.clock.fastForward(1000);
      const again = await reads();
      expect(again).toBeGreaterThan(hidden);
      await call('useDialogStore', 'closeSettings');
      const closed = await reads();
      await page.clock.fastForward(5000);
      expect(await reads(), 'closed: no reads').toBe(closed);
    } finally {
      await page.clock.resume();
    }
    expect(shared.errors).toEqual([]);
  });

  it('in inches a custom grid spacing of 3 stores 76.2 mm; the reset link sets 1000 mm, 1/5 and snap off at once', async () => {
    const { page } = shared;
    await call('useSettingsStore', 'setLengthUnit', 'imperial');
    await openSettings('grid');
    await dialog()
      .getByRole('button', { name: /Custom: / })
      .click();
    await page.keyboard.press('ControlOrMeta+a');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => state('useSettingsStore', 'gridPitchMm'), { message: '3 in stored in mm' })
      .toBeCloseTo(76.2, 9);
    expect(
      await dialog()
        .getByRole('button', { name: /Custom: / })
        .innerText(),
    ).toMatch(/[:\s]3\s*"$/);
    await choice('Subdivisions', '1/2').click();
    await choice('Snap to grid', 'On').click();
    await dialog().getByRole('button', { name: 'Reset grid settings to defaults' }).click();
    await expect
      .poll(
        () =>
          Promise.all([
            stored('brenv4.gridPitchMm'),
            stored('brenv4.gridSubDiv'),
            stored('brenv4.gridSnapEnabled'),
          ]),
        {
          message: 'the grid reset',
        },
      )
      .toEqual(['1000', '5', 'false']);
    await closeSettings();
    await call('useSettingsStore', 'setLengthUnit', 'auto');
    expect(shared.errors).toEqual([]);
  });

  it('with auto-save off its three fields take no click, typing or arrows', async () => {
    const { page } = shared;
    await openSettings('save');
    await choice('Enable auto-save', 'Off').click();
    const before = await Promise.all(
      ['autoSaveIntervalMin', 'autoSaveMaxGenerations', 'autoSaveMaxSizeMb'].map((f) =>
        state('useSettingsStore', f),
      ),
    );
    for (const name of ['Save interval', 'Max generations', 'Max size']) {
      const field = dialog().getByRole('button', { name: new RegExp(`^${name}: `) });
      const box = (await field.boundingBox())!;
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.type('9');
      await page.keyboard.press('Enter');
      await page.keyboard.press('ArrowUp');
      expect(
        await dialog().getByRole('textbox', { name, exact: true }).count(),
        `${name} opened no text field`,
      ).toBe(0);
    }
    // Tab walks past the guarded rows as well.
    await choice('Enable auto-save', 'Off').focus();
    await page.keyboard.press('Tab');
    expect(
      await page.evaluate(() =>
        Boolean(document.activeElement?.closest('[data-testid=settings-autosave-rows]')),
      ),
    ).toBe(false);
    expect(
      await Promise.all(
        ['autoSaveIntervalMin', 'autoSaveMaxGenerations', 'autoSaveMaxSizeMb'].map((f) =>
          state('useSettingsStore', f),
        ),
      ),
    ).toEqual(before);
    await choice('Enable auto-save', 'On').click();
    expect(await dialog().getByTestId('settings-autosave-rows').getAttribute('inert')).toBeNull();
    await closeSettings();
    expect(shared.errors).toEqual([]);
  });

  it('length presets: a blank label cannot be added, 0.5 mm is stored as 1 mm, the language hides presets it keeps, an accepted reset restores the list', async () => {
    const { page } = shared;
    await call('useSettingsStore', 'setLengthUnit', 'metric');
    const ids = () =>
      page.evaluate(() =>
        (
          (window as never as { viewportTest: Api }).viewportTest.stores.useLengthPresetsStore.getState()
            .presets as { id: string }[]
        ).map((p) => p.id),
      );
    const factory = await ids();
    await openSettings('cutlist');
    const list = dialog().getByTestId('settings-length-presets');
    // English hides the Japanese shaku lengths; the store still holds them.
    expect(await list.innerText()).not.toContain('6尺');
    expect(factory).toContain('japanese.6shaku');

    await dialog().getByRole('button', { name: 'Add preset' }).click();
    const add = page.getByRole('dialog', { name: 'Add preset' });
    const ok = add.getByRole('button', { name: 'Add', exact: true });
    for (const theme of ['dark', 'light'] as const) {
      await call('useThemeStore', 'setTheme', theme);
      expect(await seriousAxeViolations(page, '[role=dialog]'), `the add dialog, ${theme}`).toEqual([]);
    }
    await saveScreenshot(page, 'settings-add-preset');
    expect(await ok.isDisabled(), 'empty label').toBe(true);
    await page.keyboard.type('   ');
    expect(await ok.isDisabled(), 'blank label').toBe(true);
    await page.keyboard.press('ControlOrMeta+a');
    await page.keyboard.type('Offcut');
    await add.getByRole('button', { name: /Length: / }).click();
    await page.keyboard.press('ControlOrMeta+a');
    await page.keyboard.type('0.5');
    await page.keyboard.press('Enter');
    await ok.click();
    await expect.poll(() => add.count(), { message: 'the add dialog to close' }).toBe(0);
    const added = await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useLengthPresetsStore.getState()
          .presets as { label: string; lengthMm: number }[]
      ).at(-1),
    );
    expect(added).toMatchObject({ label: 'Offcut', lengthMm: 1 });
    expect(await list.locator('li').last().innerText()).toMatch(/Offcut\s+1 mm/);

    await dialog().getByRole('tab', { name: 'Language' }).click();
    await dialog().getByRole('radio', { name: '日本語' }).click();
    await dialog().getByRole('tab', { name: '材料取り図' }).click();
    await expect
      .poll(() => list.innerText(), { message: 'Japanese shows the shaku lengths' })
      .toContain('6尺');
    await dialog().getByRole('tab', { name: '言語' }).click();
    await dialog().getByRole('radio', { name: 'English' }).click();
    await tab('Cut list').click();

    page.once('dialog', (box) => {
      expect(box.type()).toBe('confirm');
      expect(box.message()).toBe(
        'Reset the length presets to their factory defaults? Your additions will be lost.',
      );
      void box.accept();
    });
    await dialog().getByRole('button', { name: 'Reset', exact: true }).click();
    await expect.poll(ids, { message: 'the accepted reset restores the factory list' }).toEqual(factory);
    expect(await list.innerText()).not.toContain('Offcut');
    await closeSettings();
    await call('useSettingsStore', 'setLengthUnit', 'auto');
    expect(shared.errors).toEqual([]);
  });

  it.each([
    ['en', 'imperial', ['inch', 'lb', 'gal·qt·fl oz']],
    ['ja', 'metric', ['mm', 'kg', 'ml']],
  ] as const)(
    'in %s, Auto → Manual stores the units Auto resolved (%s); Auto again stores auto',
    async (language, unit, shown) => {
      const { page } = shared;
      await page.evaluate(
        (l) => (window as never as { viewportTest: Api }).viewportTest.i18n.changeLanguage(l),
        language,
      );
      await openSettings('language');
      const mode = dialog().getByRole('radiogroup').nth(1);
      const units = dialog().getByTestId('settings-unit-rows');
      const chosen = () => units.getByRole('radio', { checked: true }).allInnerTexts();
      expect(await mode.getByRole('radio').nth(0).getAttribute('aria-checked'), 'Auto at first').toBe('true');
      expect(await units.getAttribute('inert')).not.toBeNull();
      expect(await chosen()).toEqual(shown);
      await mode.getByRole('radio').nth(1).click();
      await expect
        .poll(
          () => Promise.all(['brenv4.lengthUnit', 'brenv4.weightUnit', 'brenv4.volumeUnit'].map(stored)),
          {
            message: 'Manual stores the resolved units',
          },
        )
        .toEqual([unit, unit, unit]);
      expect(await units.getAttribute('inert')).toBeNull();
      expect(await chosen(), 'nothing visible changes').toEqual(shown);
      await mode.getByRole('radio').nth(0).click();
      await expect
        .poll(
          () => Promise.all(['brenv4.lengthUnit', 'brenv4.weightUnit', 'brenv4.volumeUnit'].map(stored)),
          {
            message: 'Auto stores auto for all three',
          },
        )
        .toEqual(['auto', 'auto', 'auto']);
      await closeSettings();
      await page.evaluate(() =>
        (window as never as { viewportTest: Api }).viewportTest.i18n.changeLanguage('en'),
      );
      expect(shared.errors).toEqual([]);
    },
  );

  it('every tab passes axe in both themes; each is pictured', { timeout: 300_000 }, async () => {
    const { page } = shared;
    const tabs = [
      ['theme', 'Theme'],
      ['display', 'Display'],
      ['grid', 'Floor grid'],
      ['edit', 'Editing'],
      ['save', 'Save'],
      ['cutlist', 'Cut list'],
      ['language', 'Language'],
    ] as const;
    // The factory colours: white on some other theme colours (teal, for one) is below 4.5:1.
    await call('useThemeStore', 'setPrimaryColor', 'sky');
    await call('useThemeStore', 'setAccentColor', 'orange');
    await openSettings();
    for (const theme of ['light', 'dark'] as const) {
      await call('useThemeStore', 'setTheme', theme);
      for (const [id, name] of tabs) {
        await tab(name).click();
        expect(await shownTab()).toBe(name);
        expect(await seriousAxeViolations(page, '[role=dialog]'), `${name} tab, ${theme}`).toEqual([]);
        await saveScreenshot(page, `settings-tab-${id}-${theme}`);
      }
    }
    await call('useThemeStore', 'setTheme', 'light');
    await closeSettings();
    expect(shared.errors).toEqual([]);
  });
});
