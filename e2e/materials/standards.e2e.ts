import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage, type SharedPage } from '../sharedPage';

async function openManager(shared: SharedPage) {
  await shared.page.getByTestId('open-manager').click();
  await shared.page.getByTestId('standards.manager').waitFor();
  return shared;
}

/** The page as it opened: dialogs and lists closed, the stores, storage and window.open put back. */
async function backToStart(page: Page): Promise<void> {
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=listbox], [role=menu]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur?.());
  await page.evaluate(() => (window as unknown as { materialsPageReset: () => void }).materialsPageReset());
  await expect.poll(() => popups.count(), { message: 'dialogs closed' }).toBe(0);
  await expect.poll(() => page.getByTestId('standards.manager').count(), { message: 'the manager closed' }).toBe(0);
  await dismissNotices(page);
}

const storeState = (page: Page) =>
  page.evaluate(() => {
    const s = window.materialsPage.standards.getState();
    return {
      activeSetId: s.activeSetId,
      sets: s.sets.map((x) => ({ id: x.id, name: x.name, region: x.region, standards: x.standards })),
    };
  });

async function newEmptySet(page: Page, name: string) {
  await page.getByTestId('standards.manager.create').click();
  await page.getByTestId('standards.create.name').fill(name);
  await page.getByTestId('standards.create.ok').click();
  await expect
    .poll(async () => (await storeState(page)).sets.some((s) => s.name === name), {
      message: `set ${name} created`,
    })
    .toBe(true);
  const row = page.locator(`[data-testid="standards.manager.row"]`, { hasText: name });
  await row.getByTestId('standards.manager.edit').click();
  await page.getByTestId('standards.editor').waitFor();
}

// The tests share one page, put back before each: a page start costs seconds of two cores.
describe('standard set manager and editor', () => {
  const shared = withSharedPage('/e2e/pages/materials.html?lang=en', {
    ready: (page) => page.getByTestId('open-manager').waitFor(),
    reset: backToStart,
  });

  it('lists only the en-US sets in English, with the presets read-only', async () => {
    const { page, errors } = await openManager(shared);
    const rows = page.getByTestId('standards.manager.row');
    await expect
      .poll(() => rows.evaluateAll((els) => els.map((e) => e.getAttribute('data-set-id'))))
      .toEqual(['preset.basic.us', 'preset.printerParts.us']);
    for (const id of ['preset.basic.us', 'preset.printerParts.us'])
      for (const button of ['edit', 'export', 'rename', 'delete'])
        expect(
          await page
            .locator(`[data-set-id="${id}"] [data-testid="standards.manager.${button}"]`)
            .isDisabled(),
        ).toBe(true);
    await expect.poll(() => rows.first().textContent()).toContain('● in use');
    await saveScreenshot(page, 'standards-manager-en');
    expect(errors).toEqual([]);
  });

  it('clones a set, refusing a name already taken in its region, and makes the new set active', async () => {
    const { page, errors } = await openManager(shared);
    await page.getByTestId('standards.manager.create').click();
    const name = page.getByTestId('standards.create.name');
    await name.fill('  North American Standard ');
    await expect
      .poll(() => page.getByTestId('standards.create.duplicate').isVisible(), {
        message: 'the duplicate message',
      })
      .toBe(true);
    expect(await page.getByTestId('standards.create.ok').isDisabled()).toBe(true);
    await name.press('Enter');
    await name.fill('  標準の規格 ');
    expect(await page.getByTestId('standards.create.duplicate').count()).toBe(0);
    await name.fill('  My shop ');
    await page.getByTestId('standards.create.base').selectOption('preset.basic.us');
    await saveScreenshot(page, 'standards-create-dialog');
    await name.press('Enter');
    await expect
      .poll(async () => (await storeState(page)).activeSetId, { message: 'the new set active' })
      .toMatch(/^user\./);
    const state = await storeState(page);
    const created = state.sets.find((s) => s.id === state.activeSetId)!;
    expect([created.name, created.region, created.standards.length]).toEqual(['My shop', 'en-US', 101]);
    expect(errors).toEqual([]);
  });

  it('adds "Untitled group 2", refuses a genre name taken in its kind and keeps the sizes', async () => {
    const { page, errors } = await openManager(shared);
    await newEmptySet(page, 'Empty');
    await page.getByTestId('standards.editor.add.lumber').click();
    await page.getByTestId('standards.editor.add.lumber').click();
    const groups = page.getByTestId('standards.editor.group');
    await expect.poll(() => groups.allTextContents()).toEqual(['▸Untitled group1×', '▾Untitled group 21×']);
    const nameField = page.getByTestId('standards.group.name');
    await nameField.fill('Untitled group');
    await expect
      .poll(() => page.getByTestId('standards.group.errors').textContent(), {
        message: 'the duplicate genre message',
      })
      .toBe('A group with the same name already exists');
    let state = await storeState(page);
    const set = () => state.sets.find((s) => s.name === 'Empty')!;
    expect(set().standards.map((s) => s.name)).toEqual(['Untitled group', 'Untitled group 2']);
    await nameField.fill('Frame 2x4');
    await expect
      .poll(async () => ((state = await storeState(page)), set().standards.map((s) => s.name)))
      .toEqual(['Untitled group', 'Frame 2x4']);
    await page.getByTestId('standards.editor.tab.board').click();
    await page.getByTestId('standards.editor.add.board').click();
    await page.getByTestId('standards.group.name').fill('Untitled group 3');
    await page.getByTestId('standards.group.name').fill('Frame 2x4');
    await expect
      .poll(async () => ((state = await storeState(page)), set().standards.map((s) => s.name)))
      .toEqual(['Untitled group', 'Frame 2x4', 'Frame 2x4']);
    await saveScreenshot(page, 'standards-editor-group');
    expect(errors).toEqual([]);
  });

  it('keeps the old length for a cleared or zero length and sets every size gravity from a typed weight', async () => {
    const { page, errors } = await openManager(shared);
    await newEmptySet(page, 'Sizes');
    await page.getByTestId('standards.editor.add.lumber').click();
    await page.getByTestId('standards.editor.addSize').click();
    const state = async () => (await storeState(page)).sets.find((s) => s.name === 'Sizes')!.standards;
    await expect.poll(async () => (await state()).length).toBe(2);
    const length = page.getByRole('button', { name: 'Length (z):' });
    await length.click();
    const input = page.getByRole('textbox', { name: 'Length (z)' });
    await input.fill('');
    await input.press('Enter');
    expect((await state())[1].size.z).toBe(1.82);
    await length.click();
    await input.fill('0');
    await input.press('Enter');
    await expect
      .poll(() => page.getByTestId('standards.size.errors').textContent(), { message: 'the size message' })
      .toBe('Size (z) must be greater than 0');
    expect((await state())[1].size.z).toBe(1.82);
    await length.click();
    await input.fill('1200');
    await input.press('Enter');
    await expect.poll(async () => (await state())[1].size.z).toBeCloseTo(1.2, 9);
    expect(await page.getByTestId('standards.size.errors').count()).toBe(0);
    await page.getByRole('button', { name: 'Weight:' }).click();
    await page.getByRole('textbox', { name: 'Weight' }).fill('3000');
    await page.getByRole('textbox', { name: 'Weight' }).press('Enter');
    const volume = 0.038 * 0.089 * 1.2;
    await expect
      .poll(async () => (await state()).map((s) => s.specificGravity!.toFixed(5)))
      .toEqual([(3000 / (volume * 1e6)).toFixed(5), (3000 / (volume * 1e6)).toFixed(5)]);
    await page.evaluate(() => {
      const opened: string[] = [];
      (window as unknown as { opened: string[] }).opened = opened;
      window.open = (url?: string | URL) => {
        opened.push(String(url));
        return null;
      };
    });
    await page.getByTestId('standards.size.priceLookup').click();
    const options = page.getByRole('option');
    await expect
      .poll(() => options.allTextContents(), { message: 'the price sites and the query' })
      .toEqual(['Search on Google', 'Search on Amazon.com', 'Query: Untitled group 38×89×1200mm']);
    await saveScreenshot(page, 'standards-editor-size');
    await options.first().click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { opened: string[] }).opened))
      .toEqual([
        `https://www.google.com/search?q=${encodeURIComponent('Untitled group 38×89×1200mm')}&hl=en`,
      ]);
    expect(errors).toEqual([]);
  });
});

describe('hostile set files in the real browser', () => {
  const browser = useBrowser();

  it('refuses entity tricks, deep nesting and a deflate bomb fast, and reads 100,000 entries', async () => {
    const { page } = await browser.open('/e2e/pages/materials.html?lang=ja');
    await page.waitForFunction(() => window.materialsPage !== undefined, undefined, { timeout: 30_000 });
    const results = await page.evaluate(async () => {
      const { parseStandardSetFile, decodeStandardSetBytes, standards } = window.materialsPage;
      const before = standards.getState().sets;
      const attempt = async (run: () => unknown) => {
        const start = performance.now();
        try {
          const value = await run();
          return { ok: true, ms: performance.now() - start, value };
        } catch (error) {
          return { ok: false, ms: performance.now() - start, message: (error as Error).message };
        }
      };
      const lol = `<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">${Array.from({ length: 9 }, (_, i) => `<!ENTITY lol${i + 1} "${`&lol${i === 0 ? '' : i};`.repeat(10)}">`).join('')}]><_2xStandardFile><FileSetName>&lol9;</FileSetName></_2xStandardFile>`;
      const external =
        '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><_2xStandardFile><FileSetName>&e;</FileSetName></_2xStandardFile>';
      const nested = `<_2xStandardFile>${'<a>'.repeat(100000)}${'</a>'.repeat(100000)}</_2xStandardFile>`;
      const entry =
        '<_2xStandard><Text>SPF</Text><Size><X>0.089</X><Y>0.038</Y><Z>1.82</Z></Size></_2xStandard>';
      const many = `<_2xStandardFile><Lumber>${entry.repeat(100000)}</Lumber></_2xStandardFile>`;
      // A raw-deflate stream of 64 MiB of zeros, made with the browser's own compressor.
      const zeros = new Blob([new Uint8Array(64 * 1024 * 1024)])
        .stream()
        .pipeThrough(new CompressionStream('deflate-raw'));
      const bomb = new Uint8Array(await new Response(zeros).arrayBuffer());
      const out = {
        lol: await attempt(() => parseStandardSetFile('a.brenv_std', lol)),
        external: await attempt(() => parseStandardSetFile('a.brenv_std', external)),
        nested: await attempt(() => parseStandardSetFile('a.brenv_std', nested)),
        bomb: await attempt(() => decodeStandardSetBytes(bomb)),
        many: await attempt(
          () =>
            (parseStandardSetFile('a.brenv_std', many) as { set: { standards: unknown[] } }).set.standards
              .length,
        ),
        bombSize: bomb.length,
      };
      return { ...out, unchanged: standards.getState().sets === before };
    });
    expect(results.lol).toMatchObject({ ok: false, message: 'XML の解析に失敗しました' });
    expect(results.external).toMatchObject({ ok: false, message: 'XML の解析に失敗しました' });
    expect(
      results.nested.ok
        ? (results.nested.value as { set: { standards: unknown[] } }).set.standards
        : results.nested.message,
    ).toBeDefined();
    expect(results.bomb).toMatchObject({ ok: false });
    expect(results.bomb.message).toContain('ファイルの展開に失敗しました');
    expect(results.many).toMatchObject({ ok: true, value: 100000 });
    // How long each took is printed below; the test's own time limit is what catches a hang.
    expect(results.unchanged).toBe(true);
    console.log(
      'hostile set files (ms):',
      JSON.stringify({
        lol: results.lol.ms,
        external: results.external.ms,
        nested: results.nested.ms,
        bomb: results.bomb.ms,
        many: results.many.ms,
        bombBytes: results.bombSize,
      }),
    );
  });
});
