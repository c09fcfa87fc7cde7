// @vitest-environment happy-dom
import { act, cleanup, render } from '@testing-library/react';
import { createElement } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBoard, createCylinder, createLumber } from '../document/records';
import { displayAreaToM2, displayVolumeToMl, volumeInputField, areaInputField } from '../document/units';
import { SnackbarProvider } from '../frame/dialogs/snackbar';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n/index';
import { useEditorStore } from '../state/editorStore';
import { useSettingsStore } from '../state/settingsStore';
import { JA_MAKER_CATALOG, STANDARD_PALETTE, standardPalettePaints, US_MAKER_CATALOG } from './paintCatalogs';
import {
  paintFormDefaults,
  paintFromForm,
  paintSpecSummary,
  paintSearchQuery,
  isOpenableUrl,
} from './paintForm';
import { loadShelf, saveShelf, shelfFileText } from './paintPersistence';
import { sanitizePaint } from './paintRecords';
import {
  appendImportedShelf,
  exportPaintShelfToFile,
  readPaintShelfImport,
  replaceShelfWithImported,
} from './paintShelfExchange';
import { resolveFacePaintId, resolvePaint, usePaintStore } from './paintStore';
import type { Paint, PaintCatalog } from './paints';

const initialPaints = usePaintStore.getState();
const initialEditor = useEditorStore.getState();
const initialSettings = useSettingsStore.getState();
afterEach(() => {
  usePaintStore.setState(initialPaints, true);
  useEditorStore.setState(initialEditor, true);
  useSettingsStore.setState(initialSettings, true);
});

const paint = (id: string, name = id): Paint => ({
  id,
  name,
  color: { r: 1, g: 0, b: 0 },
  finish: 'flat',
  specs: [],
});
const store = () => usePaintStore.getState();

describe('shelf and snapshot actions', () => {
  it('adds deep copies once, updates in place, deletes, and stamps the shelf on each change', () => {
    vi.useFakeTimers({ now: new Date('2026-01-01T00:00:00Z') });
    const a = paint('a');
    store().addPaintToShelf(a);
    store().addPaintToShelf({ ...paint('a'), name: 'again' });
    store().addPaintToShelf(paint('b'));
    a.color.r = 0;
    expect(store().shelf.paints.map((p) => [p.id, p.name, p.color.r])).toEqual([
      ['a', 'a', 1],
      ['b', 'b', 1],
    ]);
    vi.setSystemTime(new Date('2026-01-02T00:00:00Z'));
    const before = store().shelf;
    store().updatePaintInShelf(paint('none'));
    store().deletePaintFromShelf('none');
    expect(store().shelf).toBe(before);
    store().updatePaintInShelf({ ...paint('a'), name: 'renamed' });
    expect(store().shelf.paints.map((p) => p.name)).toEqual(['renamed', 'b']);
    expect(store().shelf.updatedAt).toBe('2026-01-02T00:00:00.000Z');
    store().deletePaintFromShelf('a');
    expect(store().shelf.paints.map((p) => p.id)).toEqual(['b']);
    vi.useRealTimers();
  });

  it('records a picked paint once, from the shelf first, and marks the document changed only then', () => {
    store().addPaintToShelf({ ...paint('a'), name: 'shelf copy' });
    store().recordPaintUsage('a', paint('a', 'given'));
    expect(useEditorStore.getState().isDirty).toBe(true);
    useEditorStore.getState().setDirty(false);
    store().recordPaintUsage('a', paint('a', 'other'));
    expect(useEditorStore.getState().isDirty).toBe(false);
    store().recordPaintUsage('standard-red-500', { ...standardPalettePaints()[0], id: 'x' });
    expect(store().snapshot.paints.map((p) => [p.id, p.name])).toEqual([
      ['a', 'shelf copy'],
      ['standard-red-500', 'white'],
    ]);
    expect(store().shelf.paints).toHaveLength(1);
    expect(resolvePaint('a')?.name).toBe('shelf copy');
  });

  it('repairs paints from outside and drops those without an id or colour', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    store().restoreSnapshot({
      id: 'x',
      name: 'x',
      isPreset: true,
      createdAt: '',
      updatedAt: '',
      paints: [
        {
          id: 'ok',
          name: 'n',
          color: { r: 0.5, g: 0.5, b: 0.5 },
          finish: 'glossy',
          specs: [{ capacity: NaN, area: 1, price: Infinity }],
        },
        { id: 'nocolor', name: 'n', finish: 'flat' },
        { name: 'noid', color: { r: 0, g: 0, b: 0 } },
        { id: 'nospecs', color: { r: 2, g: 0, b: 0 }, finish: 'wood' },
      ] as unknown as Paint[],
    });
    expect(store().snapshot.paints).toEqual([
      {
        id: 'ok',
        name: 'n',
        color: { r: 0.5, g: 0.5, b: 0.5 },
        finish: 'glossy',
        specs: [{ capacity: 0, area: 1, price: 0 }],
      },
      { id: 'nospecs', name: 'nospecs', color: { r: 1, g: 0, b: 0 }, finish: 'wood', specs: [] },
    ]);
    expect(String(warn.mock.calls[0][0])).toContain('2 件');
    expect(resolvePaint('nocolor')).toBeNull();
    expect(sanitizePaint(null)).toBeNull();
  });

  it('resolves face paints for lumber and boards only, also for a cylinder asked for a face', () => {
    const board = createBoard({ faceOverrides: { '+Y': 'a' }, defaultPaintId: 'b' });
    expect([
      resolveFacePaintId(board, '+Y'),
      resolveFacePaintId(board, '-Y'),
      resolveFacePaintId(board),
    ]).toEqual(['a', 'b', 'b']);
    expect(resolveFacePaintId(createLumber({ faceOverrides: { '-Z': 'c' } }), '-Z')).toBe('c');
    expect(
      resolveFacePaintId(createCylinder({ defaultPaintId: 'b', faceOverrides: { '+Y': 'a' } }), '+Y'),
    ).toBe('b');
  });
});

describe('palette and maker catalogues', () => {
  it('holds 178 palette colours in order with four-decimal channels', () => {
    expect(STANDARD_PALETTE).toHaveLength(178);
    expect(STANDARD_PALETTE.slice(0, 4).map((e) => e.key)).toEqual([
      'white',
      'black',
      'slate-200',
      'slate-300',
    ]);
    expect(STANDARD_PALETTE.at(-1)!.key).toBe('rose-900');
    expect(STANDARD_PALETTE.find((e) => e.key === 'slate-500')!.color).toEqual({
      r: 0.3922,
      g: 0.4549,
      b: 0.5451,
    });
    expect(STANDARD_PALETTE.find((e) => e.key === 'red-500')!.color).toEqual({
      r: 0.9373,
      g: 0.2667,
      b: 0.2667,
    });
    expect(standardPalettePaints()[2]).toEqual({
      id: 'standard-slate-200',
      name: 'slate-200',
      color: STANDARD_PALETTE[2].color,
      finish: 'wood',
      specs: [{ capacity: 0, area: 0, price: 0 }],
    });
  });

  it('holds the US catalogue with its ids, cans and finishes', () => {
    const paints = US_MAKER_CATALOG.paints;
    expect(paints).toHaveLength(25);
    expect(paints[0].id).toBe('us-maker-001-behr-ultra-pure-white');
    expect(paints[10].id).toBe('us-maker-011-rust-oleum-hammered-black');
    expect(paints[2]).toMatchObject({ finish: 'smooth', specs: [{ price: 27.98 }, { price: 44.98 }] });
    expect(paints[10]).toMatchObject({
      finish: 'rough',
      specs: [{ capacity: 354.882, area: 1.5, price: 8.48 }],
    });
    expect(paints.map((p) => p.finish).join(',')).toContain('flat,smooth,flat,flat,smooth,flat');
    expect(Object.keys(paints[0])).toEqual([
      'id',
      'name',
      'color',
      'finish',
      'maker',
      'url',
      'notes',
      'specs',
      'category',
    ]);
    expect(paints.every((p) => p.url!.startsWith('https://'))).toBe(true);
  });

  it('holds the Japanese catalogue with makers kept as written and the four Watco cans', () => {
    const paints = JA_MAKER_CATALOG.paints;
    expect(paints).toHaveLength(56);
    expect(paints[0]).toMatchObject({
      id: 'legacy-maker-001-ターナー色彩㈱-スノーホワイト',
      color: { r: 1, g: 1, b: 1 },
      finish: 'flat',
    });
    const watco = paints.filter((p) => p.category === 'ワトコオイル');
    expect(watco.map((p) => p.id.slice(0, 16))).toEqual(
      Array.from({ length: 8 }, (_, i) => `legacy-maker-0${49 + i}`),
    );
    expect(watco[0].specs.map((s) => s.price)).toEqual([1595, 4070, 10747, 40051]);
    expect(paints.every((p) => p.notes!.startsWith(`[ブランド: ${p.category}] `))).toBe(true);
    expect(paints.filter((p) => p.finish === 'rough')).toHaveLength(8);
  });
});

describe('the paint form', () => {
  it.each([
    ['en', { capacity: 236.5882365, area: 0.9290304, price: 8 }],
    ['ja', { capacity: 200, area: 1, price: 1000 }],
  ])('starts a new paint in %s with one can', (language, can) => {
    const [spec] = paintFormDefaults(language).specs;
    expect(spec.capacity).toBeCloseTo(can.capacity, 6);
    expect(spec.area).toBeCloseTo(can.area, 9);
    expect(spec.price).toBe(can.price);
  });

  it('gives back 8 US fl oz and 10 ft² as typed in imperial units', () => {
    const [spec] = paintFormDefaults('en').specs;
    const volume = volumeInputField(spec.capacity, 'imperial');
    const area = areaInputField(spec.area, 'imperial');
    expect([volume.display, volume.suffix, area.display, area.suffix]).toEqual([8, 'fl oz', 10, 'ft²']);
    expect(displayVolumeToMl(8, 'imperial', spec.capacity)).toBeCloseTo(spec.capacity, 9);
    expect(displayAreaToM2(10, 'imperial')).toBeCloseTo(spec.area, 8);
    expect(areaInputField(displayAreaToM2(10, 'imperial'), 'imperial').display).toBe(10);
    expect(volumeInputField(displayVolumeToMl(8, 'imperial', spec.capacity), 'imperial').display).toBe(8);
  });

  it('saves trimmed texts, no category, finite numbers', () => {
    const form = {
      ...paintFormDefaults('ja'),
      name: ' Oil ',
      maker: '  ',
      url: ' https://x.example ',
      specs: [{ capacity: NaN, area: 2, price: 1 }],
    };
    expect(paintFromForm('id', form)).toEqual({
      id: 'id',
      name: 'Oil',
      color: { r: 1, g: 1, b: 1 },
      finish: 'flat',
      url: 'https://x.example',
      specs: [{ capacity: 0, area: 2, price: 1 }],
    });
    expect(paintSearchQuery(' Watco ', ' Natural ')).toBe('Watco Natural');
    expect(paintSearchQuery('', ' ')).toBeUndefined();
    useSettingsStore.setState({ volumeUnit: 'metric' });
    expect(paintSpecSummary([{ capacity: 200, area: 1, price: 0 }])).toBe('200 ml -');
  });

  it.each([
    ['https://a.example/x', true],
    ['mailto:a@b.example', true],
    ['javascript:alert(1)', false],
    ['file:///etc/passwd', false],
    ['not a link', false],
  ])('opens %s only when it is a web or mail address', (url, openable) => {
    expect(isOpenableUrl(url)).toBe(openable);
  });
});

describe('the shelf file', () => {
  let host: FakeHost;
  const path = '/data/paints/user.shelf.brenv_paint.json';
  beforeEach(() => {
    host = new FakeHost().install();
    host.answer('path.appDataDir', () => '/data');
  });
  afterEach(() => host.uninstall());
  const put = (text: string) => host.files.set(path, new TextEncoder().encode(text));
  const shelf = (paints: Paint[], extra: Partial<PaintCatalog> = {}): PaintCatalog => ({
    id: 'x',
    name: 'Old',
    isPreset: true,
    createdAt: 'c',
    updatedAt: 'u',
    paints,
    ...extra,
  });

  it('forces the shelf fields when saving and writes an export as held', async () => {
    await saveShelf(shelf([paint('a')]));
    const saved = JSON.parse(new TextDecoder().decode(host.files.get(path)));
    expect(saved).toMatchObject({
      schema: 'brenv-paint-shelf',
      version: 1,
      shelf: { id: 'user.shelf', name: '塗料棚', isPreset: false },
    });
    expect(Object.keys(saved.shelf)).toEqual(['id', 'name', 'isPreset', 'paints', 'createdAt', 'updatedAt']);
    expect(JSON.parse(shelfFileText(shelf([]), false)).shelf).toMatchObject({
      id: 'x',
      name: 'Old',
      isPreset: true,
    });
  });

  it.each([
    [
      '{"schema":"other"}',
      '[paintPersistence] schema 不一致でスキップ: user.shelf.brenv_paint.json (schema=other)',
    ],
    [
      '{"schema":"brenv-paint-shelf","shelf":{}}',
      '[paintPersistence] shelf フィールドが欠落: user.shelf.brenv_paint.json',
    ],
    ['{broken', '[paintPersistence] 読み込み失敗でスキップ: user.shelf.brenv_paint.json'],
  ])('skips %s and keeps the file aside before the first write over it', async (text, warning) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    put(text);
    expect(await loadShelf()).toBeUndefined();
    expect(String(warn.mock.calls[0][0])).toBe(warning);
    await saveShelf(shelf([paint('new')]));
    const aside = [...host.files.keys()].filter((p) => p.startsWith(`${path}.unreadable-`));
    expect(aside).toHaveLength(1);
    expect(new TextDecoder().decode(host.files.get(aside[0]))).toBe(text);
    await saveShelf(shelf([paint('newer')]));
    expect([...host.files.keys()].filter((p) => p.includes('.unreadable-'))).toHaveLength(1);
  });

  it('loads a version 2 shelf with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    put(JSON.stringify({ schema: 'brenv-paint-shelf', version: 2, shelf: shelf([paint('a')]) }));
    const loaded = await loadShelf();
    expect(loaded).toMatchObject({
      id: 'user.shelf',
      name: '塗料棚',
      isPreset: false,
      paints: [{ id: 'a' }],
    });
    expect(String(warn.mock.calls[0][0])).toContain('バージョン差 (2 ≠ 1)');
  });

  it('appends an imported shelf of five paints, two already held: three added, two reported', async () => {
    store().restoreShelf(shelf([paint('a'), paint('b')]));
    const result = await appendImportedShelf(shelf(['a', 'c', 'b', 'd', 'e'].map((id) => paint(id))));
    expect(result).toEqual({ added: 3, skipped: 2 });
    expect(store().shelf.paints.map((p) => p.id)).toEqual(['a', 'b', 'c', 'd', 'e']);
    expect(JSON.parse(new TextDecoder().decode(host.files.get(path))).shelf.paints).toHaveLength(5);
  });
});

describe('exchanging shelf files', () => {
  let host: FakeHost;
  const picked = '/home/me/Documents/in.brenv_paint.json';
  const language = i18n.language;
  beforeAll(async () => {
    await i18n.changeLanguage('en');
  });
  afterAll(async () => {
    await i18n.changeLanguage(language);
  });
  beforeEach(() => {
    host = new FakeHost().install();
    host.answer('path.appDataDir', () => '/data');
    host.answer('dialog.open', () => picked);
    host.answer('dialog.save', () => '/home/me/Documents/out.brenv_paint.json');
    render(createElement(SnackbarProvider));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => {
    cleanup();
    host.uninstall();
  });
  const shown = () =>
    [...document.querySelectorAll<HTMLElement>('[data-testid="snackbar.strip"] > *')].map((el) => [
      el.dataset.severity,
      el.firstElementChild?.textContent,
    ]);
  const held = () => store().shelf.paints.map((p) => p.id);
  const fileOf = (paints: Paint[]) =>
    JSON.stringify({ schema: 'brenv-paint-shelf', version: 1, shelf: { id: 's', name: 's', paints } });
  const failWrites = () =>
    host.answer('fs.writeTextFile', () => {
      throw new Error('disk full');
    });

  it.each([
    ['an unreadable text', '{broken', 'Failed to read file'],
    ['another schema', '{"schema":"other"}', 'File format mismatch (schema=other)'],
    ['no object', '[1, 2]', 'File format mismatch (schema=unknown)'],
    [
      'no paint list',
      '{"schema":"brenv-paint-shelf","shelf":{"paints":{}}}',
      'Paint shelf data not found in the file',
    ],
    ['a missing file', null, 'Failed to read file'],
  ])('refuses %s with its error and leaves the shelf as it was', async (_, text, message) => {
    store().restoreShelf({ ...store().shelf, paints: [paint('kept')] });
    if (text !== null) host.files.set(picked, new TextEncoder().encode(text));
    let loaded: unknown;
    await act(async () => {
      loaded = await readPaintShelfImport();
    });
    expect(loaded).toBeNull();
    expect(shown()).toEqual([['error', message]]);
    expect(held()).toEqual(['kept']);
  });

  it('reads a shelf file with its name and repairs its paints', async () => {
    host.files.set(picked, new TextEncoder().encode(fileOf([paint('a'), { id: 'no colour' } as Paint])));
    const loaded = await readPaintShelfImport();
    expect([loaded?.fileName, loaded?.shelf.paints.map((p) => p.id)]).toEqual(['in.brenv_paint.json', ['a']]);
  });

  it('shows what append, replace and export did, with "(Save failed)" as a warning when the write fails', async () => {
    store().restoreShelf({ ...store().shelf, paints: [paint('a')] });
    await act(async () => {
      await appendImportedShelf({ ...store().shelf, paints: [paint('a'), paint('b')] });
    });
    failWrites();
    await act(async () => {
      await appendImportedShelf({ ...store().shelf, paints: [paint('c')] });
      await replaceShelfWithImported({ ...store().shelf, paints: [paint('x')] });
      await exportPaintShelfToFile();
    });
    expect(shown()).toEqual([
      ['success', 'Added 1 paints to the shelf (1 duplicates skipped)'],
      ['warning', 'Added 1 paints to the shelf (Save failed)'],
      ['warning', 'Replaced the shelf with 1 paints (Save failed)'],
      ['error', 'Failed to export paint shelf'],
    ]);
    // What the user chose stays on the shelf though the file was not written.
    expect(held()).toEqual(['x']);
  });

  it('exports the shelf as held under the chosen name', async () => {
    store().restoreShelf({ ...store().shelf, paints: [paint('a'), paint('b')] });
    await act(async () => {
      await exportPaintShelfToFile();
    });
    expect(shown()).toEqual([['success', 'Exported paint shelf (2 items)']]);
    const file = JSON.parse(
      new TextDecoder().decode(host.files.get('/home/me/Documents/out.brenv_paint.json')),
    );
    expect(file.shelf.paints.map((p: Paint) => p.id)).toEqual(['a', 'b']);
  });
});
