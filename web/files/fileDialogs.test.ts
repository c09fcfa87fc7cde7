import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n/index';
import { FakeHost } from '../host/fakeHost';
import { documentsPathFor, ensureUserDocumentsDir, userDocumentsDir } from './documents';
import {
  chooseFolder,
  openImageBytes,
  openMeshBytes,
  openProjectDialog,
  readProjectByPath,
  saveBinaryBytes,
  savePdfBytes,
  saveProjectDialog,
  saveTextFile,
  writePngToDir,
} from './fileDialogs';

const DOCS = '/home/me/Documents/brenvo-v4';
let host: FakeHost;

beforeEach(() => {
  host = new FakeHost().install();
});
afterEach(() => host.uninstall());

const bytes = (...values: number[]) => new Uint8Array(values);
const t = (key: string) => {
  const text = i18n.t(key);
  expect(text).not.toBe(key);
  return text;
};

describe.each([
  {
    helper: 'saveProjectDialog',
    run: () => saveProjectDialog('棚 1'),
    cmd: 'dialog.save',
    title: 'dialog.fileSaveAsTitle',
    defaultPath: `${DOCS}/棚 1.brenv4`,
    filter: { name: 'dialog.fileFilterProject', extensions: ['brenv4'] },
  },
  {
    helper: 'openProjectDialog',
    run: () => openProjectDialog(),
    cmd: 'dialog.open',
    title: 'dialog.fileOpenProjectTitle',
    defaultPath: DOCS,
    filter: { name: 'dialog.fileFilterProjectLegacy', extensions: ['brenv4', 'brenv', 'json'] },
  },
  {
    helper: 'openImageBytes',
    run: () => openImageBytes(),
    cmd: 'dialog.open',
    title: 'dialog.fileOpenImageTitle',
    defaultPath: DOCS,
    filter: { name: 'dialog.fileFilterImage', extensions: ['png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp'] },
  },
  {
    helper: 'openMeshBytes',
    run: () => openMeshBytes(),
    cmd: 'dialog.open',
    title: 'dialog.fileOpen3dModelTitle',
    defaultPath: DOCS,
    filter: { name: 'dialog.fileFilter3dModel', extensions: ['stl', 'obj', 'gltf', 'glb'] },
  },
  {
    helper: 'savePdfBytes',
    run: () => savePdfBytes(bytes(37, 80), 'cutlist'),
    cmd: 'dialog.save',
    title: 'dialog.fileSavePdfTitle',
    defaultPath: `${DOCS}/cutlist.pdf`,
    filter: { name: 'dialog.fileFilterPdf', extensions: ['pdf'] },
  },
  {
    helper: 'saveBinaryBytes',
    run: () => saveBinaryBytes(bytes(1), 'chair', 'STL', ['stl', 'STL']),
    cmd: 'dialog.save',
    title: 'dialog.fileSaveAsTitle',
    defaultPath: `${DOCS}/chair.stl`,
    filter: { name: 'STL', extensions: ['stl', 'STL'] },
  },
  {
    helper: 'saveTextFile',
    run: () => saveTextFile('<svg/>', 'outline', 'SVG', ['svg']),
    cmd: 'dialog.save',
    title: 'dialog.fileSaveAsTitle',
    defaultPath: `${DOCS}/outline.svg`,
    filter: { name: 'SVG', extensions: ['svg'] },
  },
])('$helper', ({ run, cmd, title, defaultPath, filter }) => {
  const named = (name: string) => (name.startsWith('dialog.') ? t(name) : name);

  it('opens the dialog in the documents folder with its title and filter', async () => {
    host.answer(cmd, () => null);
    await run();
    const [call] = host.callsOf(cmd);
    expect(call.args.options).toMatchObject({
      title: t(title),
      defaultPath,
      filters: [{ name: named(filter.name), extensions: filter.extensions }],
    });
    if (cmd === 'dialog.open') expect(call.args.options).toMatchObject({ multiple: false, directory: false });
  });

  it.each([null, undefined, '', ['/a', '/b'], 42])('treats the answer %j as a cancel', async (answer) => {
    host.answer(cmd, () => answer);
    expect(await run()).toBeNull();
    expect(host.calls.filter((c) => c.cmd.startsWith('fs.read') || c.cmd.startsWith('fs.write'))).toEqual([]);
  });
});

describe('what the helpers do with the chosen path', () => {
  it('reads a design as text, an image as bytes, and writes exports', async () => {
    host.files.set('/x/机.brenv4', new TextEncoder().encode('{"名前":"机"}'));
    host.answer('dialog.open', () => '/x/机.brenv4');
    expect(await openProjectDialog()).toEqual({
      text: '{"名前":"机"}',
      fileName: '机.brenv4',
      path: '/x/机.brenv4',
    });

    host.files.set('C:\\pics\\photo.JPG', bytes(255, 216));
    host.answer('dialog.open', () => 'C:\\pics\\photo.JPG');
    expect(await openImageBytes()).toEqual({
      bytes: bytes(255, 216),
      fileName: 'photo.JPG',
      path: 'C:\\pics\\photo.JPG',
    });

    host.answer('dialog.save', () => '/out/cutlist.pdf');
    expect(await savePdfBytes(bytes(37, 80, 68, 70), 'cutlist')).toBe('/out/cutlist.pdf');
    expect(host.files.get('/out/cutlist.pdf')).toEqual(bytes(37, 80, 68, 70));

    host.answer('dialog.save', () => '/out/a.svg');
    expect(await saveTextFile('<svg>線</svg>', 'a', 'SVG', ['svg'])).toBe('/out/a.svg');
    expect(new TextDecoder().decode(host.files.get('/out/a.svg'))).toBe('<svg>線</svg>');
  });

  it('passes write failures to the caller unchanged', async () => {
    host.answer('dialog.save', () => '/full/disk.pdf');
    host.answer('fs.writeFile', () => {
      throw new Error('cannot write /full/disk.pdf: No space left on device');
    });
    await expect(savePdfBytes(bytes(1), 'disk')).rejects.toThrow('No space left on device');
  });

  it('refuses an empty extension list as a programming error', async () => {
    await expect(saveBinaryBytes(bytes(1), 'a', 'X', [])).rejects.toThrow(
      'saveBinaryBytes: the extension list is empty',
    );
    await expect(saveTextFile('x', 'a', 'X', [])).rejects.toThrow(
      'saveTextFile: the extension list is empty',
    );
    expect(host.calls).toEqual([]);
  });

  it('resolves side files of a mesh by their last name only, from the model folder', async () => {
    host.files.set('/models/chair.gltf', bytes(123));
    host.files.set('/models/chair.bin', bytes(9, 9));
    host.answer('dialog.open', () => '/models/chair.gltf');
    const mesh = await openMeshBytes();
    expect(mesh?.bytes).toEqual(bytes(123));
    const side = await mesh?.sidecarResolver('../../etc/buffers/chair.bin');
    expect(side).toBeInstanceOf(ArrayBuffer);
    expect(new Uint8Array(side!)).toEqual(bytes(9, 9));
    expect(new Uint8Array((await mesh?.sidecarResolver('textures\\chair.bin'))!)).toEqual(bytes(9, 9));
    expect(await mesh?.sidecarResolver('textures/')).toBeNull();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(await mesh?.sidecarResolver('missing.png')).toBeNull();
    expect(warn.mock.calls[0].slice(0, 2)).toEqual(['[fileDialogs] サイドカー取得失敗', 'missing.png']);
    expect(host.callsOf('fs.readFile').map((c) => c.args.path)).toEqual([
      '/models/chair.gltf',
      '/models/chair.bin',
      '/models/chair.bin',
      '/models/missing.png',
    ]);
  });

  it('chooses a folder, and writes a PNG data URL into it', async () => {
    host.answer('dialog.open', () => '/shots');
    expect(await chooseFolder()).toBe('/shots');
    expect(host.callsOf('dialog.open')[0].args.options).toEqual({
      title: t('dialog.folderSelectTitle'),
      multiple: false,
      directory: true,
      defaultPath: DOCS,
    });
    expect(await writePngToDir('/shots', 'view 1', 'data:image/png;base64,iVBORw0=')).toBe(
      '/shots/view 1.png',
    );
    expect(host.files.get('/shots/view 1.png')).toEqual(bytes(0x89, 0x50, 0x4e, 0x47, 0x0d));
    await expect(writePngToDir('/shots', 'x', 'data:image/jpeg;base64,AAAA')).rejects.toThrow(
      'writePngToDir: PNG dataURL ではありません',
    );
  });
});

describe('designs by path', () => {
  it('gives null for a file that is gone or cannot be read', async () => {
    host.files.set('/d/ok.brenv4', new TextEncoder().encode('{}'));
    expect(await readProjectByPath('/d/ok.brenv4')).toEqual({
      text: '{}',
      fileName: 'ok.brenv4',
      path: '/d/ok.brenv4',
    });
    expect(await readProjectByPath('/d/gone.brenv4')).toBeNull();
    host.answer('fs.exists', () => {
      throw new Error('access denied');
    });
    expect(await readProjectByPath('/d/ok.brenv4')).toBeNull();
  });
});

describe('the documents folder', () => {
  it('is created when missing, and every failure becomes null with its warning', async () => {
    expect(await userDocumentsDir()).toBe(DOCS);
    expect(await ensureUserDocumentsDir()).toBe(DOCS);
    expect(host.callsOf('fs.mkdir')[0].args).toEqual({ path: DOCS, options: { recursive: true } });
    expect(await ensureUserDocumentsDir()).toBe(DOCS);
    expect(host.callsOf('fs.mkdir')).toHaveLength(1);

    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    host.folders.clear();
    host.answer('fs.mkdir', () => {
      throw new Error('Permission denied');
    });
    expect(await ensureUserDocumentsDir()).toBeNull();
    expect(warn.mock.calls.at(-1)?.[0]).toBe('[userDocumentsDir] mkdir に失敗:');

    host.answer('path.documentDir', () => {
      throw new Error('no documents folder');
    });
    expect(await userDocumentsDir()).toBeNull();
    expect(warn.mock.calls.at(-1)?.[0]).toBe('[userDocumentsDir] documentDir / join に失敗:');
    expect(await documentsPathFor('a.brenv4')).toBe('a.brenv4');
    host.answer('dialog.save', () => null);
    await saveProjectDialog('a');
    expect(host.callsOf('dialog.save')[0].args.options).toMatchObject({ defaultPath: undefined });
  });

  it('is no folder at all outside the host', async () => {
    host.uninstall();
    expect(await userDocumentsDir()).toBeNull();
    expect(await documentsPathFor('a.brenv4')).toBe('a.brenv4');
    host.install();
    expect(await documentsPathFor('a.brenv4')).toBe(`${DOCS}/a.brenv4`);
  });
});
