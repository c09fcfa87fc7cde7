// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n/index';
import { PRESET_STANDARD_SETS } from './presetStandardSets';
import { deleteUserSetFile, loadUserStandardSets, saveUserSet } from './standardPersistence';
import { serializeStandardSetFile } from './standardSetFile';
import { useStandardSetStore } from './standardSetStore';
import type { StandardSet } from './standardTypes';

const FOLDER = '/data/standards';
const initial = useStandardSetStore.getState();
let host: FakeHost;

function hostWithFolder(Fake: typeof FakeHost): FakeHost {
  const host = new Fake().install();
  host.answer('path.appDataDir', () => '/data');
  host.answer('fs.readDir', () =>
    [...host.files.keys()]
      .filter((p) => p.startsWith(`${FOLDER}/`))
      .map((p) => ({ name: p.slice(FOLDER.length + 1), isFile: true, isDirectory: false, isSymlink: false })),
  );
  host.answer('fs.remove', ({ path }) => {
    host.files.delete(String(path));
    return null;
  });
  return host;
}

beforeEach(() => {
  localStorage.clear();
  host = hostWithFolder(FakeHost);
});
afterEach(async () => {
  host.uninstall();
  useStandardSetStore.setState(initial, true);
  vi.restoreAllMocks();
  await i18n.changeLanguage('ja');
});

const lumber = PRESET_STANDARD_SETS[0].standards[0];
const userSet = (id: string, name = id, region: StandardSet['region'] = 'ja-JP'): StandardSet => ({
  id,
  name,
  version: '4.0',
  editable: true,
  region,
  standards: [lumber],
});
const put = (name: string, text: string) =>
  host.files.set(`${FOLDER}/${name}`, new TextEncoder().encode(text));
const read = (name: string) => new TextDecoder().decode(host.files.get(`${FOLDER}/${name}`));

describe('user set files', () => {
  it('writes the set file under its cleaned name and removes it', async () => {
    const path = await saveUserSet(userSet('user/a'));
    expect(path).toBe(`${FOLDER}/user_a.brenv_std.json`);
    expect(read('user_a.brenv_std.json')).toBe(serializeStandardSetFile(userSet('user/a')));
    await deleteUserSetFile('user/a');
    expect(host.files.has(path!)).toBe(false);
  });

  it('writes the newest state last when a slow first write is overtaken', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const writes: string[] = [];
    host.answer('fs.writeTextFile', async ({ path, contents }) => {
      const name = (JSON.parse(String(contents)) as { set: StandardSet }).set.name;
      writes.push(name);
      if (name === 'first') await gate;
      host.files.set(String(path), new TextEncoder().encode(String(contents)));
      return null;
    });
    const first = saveUserSet(userSet('user.a', 'first'));
    await vi.waitFor(() => expect(writes).toHaveLength(1));
    const second = saveUserSet(userSet('user.a', 'second'));
    const third = saveUserSet(userSet('user.a', 'third'));
    release();
    await Promise.all([first, second, third]);
    expect(writes).toEqual(['first', 'third']);
    expect(JSON.parse(read('user.a.brenv_std.json')).set.name).toBe('third');
  });

  it('does not bring a file back that a deletion removed while a save waited', async () => {
    const save = saveUserSet(userSet('user.a'));
    const removal = deleteUserSetFile('user.a');
    await Promise.all([save, removal]);
    expect(host.files.has(`${FOLDER}/user.a.brenv_std.json`)).toBe(false);
  });

  it('loads sound sets in listing order and skips, with a warning, whatever cannot stand', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    put('a.brenv_std.json', serializeStandardSetFile({ ...userSet('user.a'), editable: false }));
    put('b.brenv_std.json', JSON.stringify({ schema: 'other', set: {} }));
    put('c.brenv_std.json', JSON.stringify({ schema: 'brenv4-standard-set', version: '4.0' }));
    put('d.brenv_std.json', '{broken');
    put('e.BRENV_STD.JSON', serializeStandardSetFile(userSet('user.e')));
    put('f.brenv_std.json', serializeStandardSetFile(userSet('preset.basic')));
    put('g.brenv_std.json', serializeStandardSetFile(userSet('user.a', 'again')));
    const withBad = {
      ...userSet('user.h'),
      standards: [lumber, { ...lumber, id: 'bad', size: { x: 1, y: 1 } }],
    };
    put('h.brenv_std.json', JSON.stringify({ schema: 'brenv4-standard-set', version: '3.0', set: withBad }));
    const sets = await loadUserStandardSets();
    expect(sets.map((s) => [s.id, s.editable, s.standards.map((x) => x.id)])).toEqual([
      ['user.a', true, [lumber.id]],
      ['user.h', true, [lumber.id]],
    ]);
    const texts = warn.mock.calls.map((c) => String(c[0]));
    for (const text of [
      '[standardPersistence] schema 不一致でスキップ: b.brenv_std.json',
      '[standardPersistence] set フィールドが欠落: c.brenv_std.json',
      '[standardPersistence] 読み込み失敗でスキップ: d.brenv_std.json',
      '[standardPersistence] バージョン差 (3.0 ≠ 4.0) が検出されましたが読み込みを続行: h.brenv_std.json',
    ])
      expect(texts).toContain(text);
    expect(
      texts.filter((t) => t.includes('f.brenv_std.json') || t.includes('g.brenv_std.json')),
    ).toHaveLength(2);
  });

  it('answers at once outside the host', async () => {
    host.uninstall();
    expect(await saveUserSet(userSet('user.a'))).toBeUndefined();
    expect(await loadUserStandardSets()).toEqual([]);
  });
});

/** The start-up load runs once per page: each case loads the modules anew over the same files. */
async function freshModules(): Promise<void> {
  const files = host.files;
  host.uninstall();
  vi.resetModules();
  const fresh = await import('../host/fakeHost');
  host = hostWithFolder(fresh.FakeHost);
  for (const [path, bytes] of files) host.files.set(path, bytes);
  const language = i18n.language;
  const { i18n: freshI18n } = await import('../i18n/index');
  await freshI18n.changeLanguage(language);
}

describe('start-up', () => {
  it('restores the user sets behind the built-ins, keeps a stored user set active and couples English', async () => {
    put('a.brenv_std.json', serializeStandardSetFile(userSet('user.us', 'US', 'en-US')));
    localStorage.setItem('brenv4.standard.activeSetId', 'user.us');
    await i18n.changeLanguage('en');
    await freshModules();
    const { loadStandardSetsAtStartup } = await import('./standardStartup');
    const { useStandardSetStore: store } = await import('./standardSetStore');
    expect(store.getState().activeSetId).toBe('preset.basic');
    await loadStandardSetsAtStartup();
    expect(store.getState().sets.map((s) => s.id)).toEqual([
      ...PRESET_STANDARD_SETS.map((s) => s.id),
      'user.us',
    ]);
    expect(store.getState().activeSetId).toBe('user.us');
  });

  it('starts English without user sets on the US basic set', async () => {
    await i18n.changeLanguage('en');
    await freshModules();
    const { loadStandardSetsAtStartup } = await import('./standardStartup');
    const { useStandardSetStore: store } = await import('./standardSetStore');
    await loadStandardSetsAtStartup();
    expect(store.getState().activeSetId).toBe('preset.basic.us');
  });
});
