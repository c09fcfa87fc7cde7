// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import {
  autoSaveFileName,
  autoSaveKeyForPath,
  formatBackupSize,
  listAutoSaves,
  parseAutoSaveFileName,
  pruneAutoSaves,
  readAutoSaveThumbnail,
  writeAutoSave,
  type AutoSaveEntry,
} from './autoSave';
import { parseProjectText } from './projectFile';

const DATA = '/home/me/.local/share/brenvo';
const FOLDER = `${DATA}/autosave`;
const MB = 1024 * 1024;

/** The fake host with a folder listing, file information and removal over its files. */
function hostWithFolder(): FakeHost {
  const host = new FakeHost().install();
  const times = new Map<string, number>();
  host.answer('path.appDataDir', () => DATA);
  host.answer('fs.readDir', ({ path }) =>
    [...host.files.keys()]
      .filter((p) => p.startsWith(`${String(path)}/`))
      .map((p) => ({
        name: p.slice(String(path).length + 1),
        isDirectory: false,
        isFile: true,
        isSymlink: false,
      })),
  );
  host.answer('fs.stat', ({ path }) => {
    const bytes = host.files.get(String(path));
    if (!bytes) throw new Error('No such file or directory');
    const name = String(path).split('/').pop()!;
    return {
      size: bytes.length,
      isFile: true,
      isDirectory: false,
      mtime: times.get(String(path)) ?? parseAutoSaveFileName(name)?.timestamp ?? null,
    };
  });
  host.answer('fs.remove', ({ path }) => {
    if (!host.files.delete(String(path))) throw new Error('No such file or directory');
    return null;
  });
  return host;
}

describe('keys and names', () => {
  it.each([
    [null, 'unsaved'],
    ['', 'unsaved'],
    [undefined, 'unsaved'],
    ['a', '2b606'],
    ['ab', (((5381 * 33 + 97) * 33 + 98) >>> 0).toString(16)],
    // long paths wrap through signed 32 bits and are read back unsigned
    ['/home/me/Documents/brenvo-v4/本棚.brenv4', expect.stringMatching(/^[0-9a-f]{1,8}$/)],
  ])('autoSaveKeyForPath(%j) is %s', (path, key) => {
    expect(autoSaveKeyForPath(path)).toEqual(key);
  });

  it('a long path gives the same key as the djb2 reference with 32-bit wrapping', () => {
    const path = 'C:\\Users\\someone\\Documents\\brenvo-v4\\a very long design name for the workshop.brenv4';
    let reference = 5381n;
    for (const c of path) reference = (reference * 33n + BigInt(c.charCodeAt(0))) & 0xffffffffn;
    expect(autoSaveKeyForPath(path)).toBe(reference.toString(16));
  });

  it.each([
    ['1a2b3c__1700000000000.brenv4', { key: '1a2b3c', timestamp: 1700000000000 }],
    ['un__saved__17.brenv4', { key: 'un__saved', timestamp: 17 }],
    ['__17.brenv4', null],
    ['x__abc.brenv4', null],
    ['x__.brenv4', null],
    ['x__17.brenv', null],
    ['x__17.brenv4.tmp', null],
    // the host's temporary name while a write is under way
    ['.1a2b__17.brenv4.4242-00ff00ff00ff00ff.brenvo-partial', null],
  ])('parseAutoSaveFileName(%s)', (name, parsed) => {
    expect(parseAutoSaveFileName(name)).toEqual(parsed);
  });

  it('names round-trip', () => {
    expect(parseAutoSaveFileName(autoSaveFileName('2b606', 1700000000123))).toEqual({
      key: '2b606',
      timestamp: 1700000000123,
    });
  });

  it.each([
    [0, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [512, '512 B'],
    [1536, '2 KB'],
    [5 * MB + 200 * 1024, '5.2 MB'],
  ])('formatBackupSize(%s) is %s', (bytes, text) => {
    expect(formatBackupSize(bytes)).toBe(text);
  });
});

const entry = (key: string, mtime: number, size = 1, path = `${key}@${mtime}`): AutoSaveEntry => ({
  key,
  path,
  mtime,
  size,
});

describe('pruneAutoSaves', () => {
  const six = [1, 2, 3, 4, 5, 6].map((t) => entry('k', t));
  const unsaved = Array.from({ length: 22 }, (_, i) => entry('unsaved', i + 1));
  it.each([
    { name: 'a sixth backup of one document deletes its oldest', entries: six, limits: {}, deleted: ['k@1'] },
    {
      name: 'unsaved documents keep 20',
      entries: unsaved,
      limits: { unsavedKey: 'unsaved', unsavedMaxGenerations: 20 },
      deleted: ['unsaved@1', 'unsaved@2'],
    },
    {
      name: 'oldest first across documents until the rest fit',
      entries: [
        entry('a', 1, 20 * MB),
        entry('b', 2, 20 * MB),
        entry('a', 3, 20 * MB),
        entry('b', 4, 5 * MB),
      ],
      limits: { maxSizeBytes: 50 * MB },
      deleted: ['a@1'],
    },
    {
      name: 'generations below 1 count as 1',
      entries: [entry('k', 1), entry('k', 2)],
      limits: { maxGenerations: 0.5 },
      deleted: ['k@1'],
    },
    {
      name: 'an oversized newest backup is kept (the older ones go)',
      entries: [entry('a', 1, 10 * MB), entry('b', 2, 10 * MB), entry('a', 3, 60 * MB, 'new')],
      limits: { maxSizeBytes: 50 * MB, keepPath: 'new' },
      deleted: ['a@1', 'b@2'],
    },
    {
      name: 'an older file dated in the future does not push out the one just written',
      entries: [entry('k', 9e15, 1, 'future'), entry('k', 5, 1, 'new')],
      limits: { maxGenerations: 1, keepPath: 'new' },
      deleted: ['future'],
    },
  ])('$name', ({ entries, limits, deleted }) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(pruneAutoSaves(entries, { maxGenerations: 5, maxSizeBytes: 500 * MB, ...limits }).sort()).toEqual(
      [...deleted].sort(),
    );
    warn.mockRestore();
  });

  it('says when the limit cannot be met', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    pruneAutoSaves([entry('a', 3, 60 * MB, 'new')], {
      maxGenerations: 5,
      maxSizeBytes: 50 * MB,
      keepPath: 'new',
    });
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('[autoSave]'));
    warn.mockRestore();
  });
});

describe('writeAutoSave in the host', () => {
  let host: FakeHost;
  beforeEach(() => {
    resetEditorState();
    host = hostWithFolder();
  });
  afterEach(() => {
    host.uninstall();
    resetEditorState();
  });
  const objects = () => useObjectStore.getState().objects;

  it('writes a design that reads back, skips an unchanged one, prunes to the generations', async () => {
    useObjectStore.getState().addObject('lumber');
    const onWrite = vi.fn();
    const first = await writeAutoSave(objects(), '/docs/a.brenv4', 1000, 5, 500 * MB, null, onWrite);
    expect(first.skipped).toBe(false);
    expect(first.path).toBe(`${FOLDER}/${autoSaveKeyForPath('/docs/a.brenv4')}__1000.brenv4`);
    expect(onWrite).toHaveBeenCalledTimes(1);
    const read = parseProjectText(new TextDecoder().decode(host.files.get(first.path!)));
    expect(read.objects).toHaveLength(1);

    const again = await writeAutoSave(
      objects(),
      '/docs/a.brenv4',
      2000,
      5,
      500 * MB,
      first.fingerprint,
      onWrite,
    );
    expect(again).toEqual({ skipped: true, path: null, fingerprint: first.fingerprint });
    expect(onWrite).toHaveBeenCalledTimes(1);

    let fingerprint = first.fingerprint;
    for (let i = 2; i <= 7; i++) {
      useObjectStore.getState().addObject('board');
      fingerprint = (await writeAutoSave(objects(), '/docs/a.brenv4', i * 1000, 5, 500 * MB, fingerprint))
        .fingerprint;
    }
    const listed = await listAutoSaves();
    expect(listed.map((b) => b.timestamp)).toEqual([7000, 6000, 5000, 4000, 3000]);
    expect(listed.every((b) => b.size > 0 && b.thumbnail === '')).toBe(true);
  });

  it('one backup over the size limit is still written and listed', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    useObjectStore.getState().addObject('lumber');
    const result = await writeAutoSave(objects(), null, 5000, 5, 10, null);
    expect(result.path).toBe(`${FOLDER}/unsaved__5000.brenv4`);
    expect((await listAutoSaves()).map((b) => b.path)).toEqual([result.path]);
    warn.mockRestore();
  });

  it('a failed write throws and leaves the older backups', async () => {
    useObjectStore.getState().addObject('lumber');
    const first = await writeAutoSave(objects(), null, 1000, 5, 500 * MB, null);
    host.answer('fs.writeTextFile', () => {
      throw new Error('disk full');
    });
    useObjectStore.getState().addObject('board');
    await expect(writeAutoSave(objects(), null, 2000, 5, 500 * MB, first.fingerprint)).rejects.toThrow(
      'disk full',
    );
    expect((await listAutoSaves()).map((b) => b.path)).toEqual([first.path]);
  });

  it('thumbnails: the text inside, or empty for a broken file', async () => {
    host.files.set(
      `${FOLDER}/k__1.brenv4`,
      new TextEncoder().encode('{"thumbnail":"data:image/png;base64,AA"}'),
    );
    host.files.set(`${FOLDER}/k__2.brenv4`, new TextEncoder().encode('{"thumb'));
    expect(await readAutoSaveThumbnail(`${FOLDER}/k__1.brenv4`)).toBe('data:image/png;base64,AA');
    expect(await readAutoSaveThumbnail(`${FOLDER}/k__2.brenv4`)).toBe('');
    expect(await readAutoSaveThumbnail(`${FOLDER}/gone__3.brenv4`)).toBe('');
  });
});

describe('outside the host', () => {
  it('writes nothing and lists nothing', async () => {
    const result = await writeAutoSave([], null, 1, 5, MB, null);
    expect(result.path).toBeNull();
    expect(result.skipped).toBe(false);
    expect(await listAutoSaves()).toEqual([]);
  });
});
