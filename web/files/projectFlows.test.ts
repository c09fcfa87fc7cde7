// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CutListBase } from '../cutlist/CutListItems';
import { CutListManager } from '../cutlist/CutListManager';
import { useCutListSettingsStore } from '../cutlist/cutListSettingsStore';
import { createBoard, createExtrude, createLumber, createPolygonObject } from '../document/records';
import type { PolygonPlain } from '../document/recordTypes';
import { i18n } from '../i18n/index';
import { FakeHost } from '../host/fakeHost';
import { usePaintStore } from '../materials/paintStore';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useAppModeStore } from '../state/appModeStore';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useLayerStore } from '../state/layerStore';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { engine } from '../state/links';
import { undoStep } from '../state/snapshot';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { resetEditorState } from '../state/testing';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { carriedMembers, clearCarriedMembers } from './carriedMembers';
import { baseNameOf } from './documentRecord';
import { XML_PARSE_FAILED } from './legacy/LegacyProjectImporter';
import { buildProjectDocument, stringifyProjectDocument } from './projectFile';
import { fixtureProjectInput } from './projectFixture';
import {
  applyLoadedProject,
  loadProjectFromPath,
  newDocument,
  openProject,
  readProjectContent,
  saveProject,
} from './projectFlows';
import { RECENT_FILES_KEY, readRecentFiles, useRecentFilesStore } from './recentFilesStore';

const DOCS = '/home/me/Documents/brenvo-v4';
let host: FakeHost;
const encode = (text: string) => new TextEncoder().encode(text);
const decode = (bytes: Uint8Array | undefined) => new TextDecoder().decode(bytes);
const objects = () => useObjectStore.getState().objects;
const rootName = () => useLayerStore.getState().layers[0].name;
const dialogPaths: (string | null)[] = [];

/**
 * The design without merged objects (no class for them yet), without a thumbnail (no WebGL here)
 * and looking at the origin (an unmounted viewport has no orbit controls to keep another target).
 */
function fixtureText(): string {
  const input = fixtureProjectInput();
  return stringifyProjectDocument(
    buildProjectDocument({
      ...input,
      cameraTarget: { x: 0, y: 0, z: 0 },
      objects: input.objects.filter((o) => o.type !== 'merged'),
      thumbnail: undefined,
    }),
  );
}

/** Every store a read could touch, as plain values. */
function allStores(): string {
  const plain = (state: object) =>
    Object.fromEntries(Object.entries(state).filter(([, v]) => typeof v !== 'function'));
  return JSON.stringify({
    objects: objects().map((o) => o.toPlain()),
    layers: plain(useLayerStore.getState()),
    editor: plain(useEditorStore.getState()),
    dialog: plain(useDialogStore.getState()),
    history: plain(useHistoryStore.getState()),
    appMode: plain(useAppModeStore.getState()),
    walkthrough: plain(useWalkthroughStore.getState()),
    cutList: plain(useCutListSettingsStore.getState()),
    paint: plain(usePaintStore.getState()),
    textSize: plain(useAnnotationTextSizeStore.getState()),
    recent: plain(useRecentFilesStore.getState()),
    carried: carriedMembers(),
    movable: plain(useMovableStore.getState()),
    snaps: plain(useSnapAlbumStore.getState()),
    cutListLayout: {
      layouts: CutListManager.getInstance().SerializeLayouts(),
      baseOverrides: CutListManager.getInstance().SerializeBaseOverrides(),
      cutCountOverride: CutListManager.getInstance().CutCountOverride,
    },
  });
}

const documentStores = [
  useCutListSettingsStore,
  usePaintStore,
  useAnnotationTextSizeStore,
  useWalkthroughStore,
];
const initials = documentStores.map((s) => s.getInitialState());

beforeEach(() => {
  resetEditorState();
  documentStores.forEach((store, i) =>
    (store as { setState: (s: unknown, r: true) => void }).setState(initials[i], true),
  );
  clearCarriedMembers();
  localStorage.clear();
  useRecentFilesStore.setState({ list: [] });
  dialogPaths.length = 0;
  host = new FakeHost().install();
  host.answer('dialog.save', () => dialogPaths.shift() ?? null);
  host.answer('dialog.open', () => dialogPaths.shift() ?? null);
});
afterEach(() => host.uninstall());

describe('saveProject in the host', () => {
  it('asks for a path on an untitled document and names the root folder after the file', async () => {
    useObjectStore.getState().addObject('lumber');
    dialogPaths.push(`${DOCS}/Shelf.brenv4`);
    const path = await saveProject(objects());
    expect(path).toBe(`${DOCS}/Shelf.brenv4`);
    expect(host.callsOf('dialog.save')[0].args.options).toMatchObject({
      defaultPath: `${DOCS}/${i18n.t('common.untitled')}.brenv4`,
    });

    expect(rootName()).toBe('Shelf');
    const written = JSON.parse(decode(host.files.get(path!)));
    expect(written.layers[0].name).toBe('Shelf');
    expect(written.objects).toHaveLength(1);
    expect(useDialogStore.getState().lastSavedPath).toBe(path);
    expect(useRecentFilesStore.getState().list.map((e) => [e.path, e.name])).toEqual([
      [path, 'Shelf.brenv4'],
    ]);
  });

  it('keeps a root folder the user named', async () => {
    useLayerStore.getState().updateLayer(0, { name: 'Bench' });
    dialogPaths.push(`${DOCS}/other.brenv4`);
    await saveProject(objects());
    expect(host.callsOf('dialog.save')[0].args.options).toMatchObject({
      defaultPath: `${DOCS}/Bench.brenv4`,
    });
    expect(rootName()).toBe('Bench');
  });

  it('saves again to the same path without asking; Save As always asks', async () => {
    dialogPaths.push(`${DOCS}/a.brenv4`, `${DOCS}/b.brenv4`);
    await saveProject(objects());
    useObjectStore.getState().addObject('board');
    expect(await saveProject(objects())).toBe(`${DOCS}/a.brenv4`);
    expect(host.callsOf('dialog.save')).toHaveLength(1);
    expect(JSON.parse(decode(host.files.get(`${DOCS}/a.brenv4`))).objects).toHaveLength(1);
    expect(await saveProject(objects(), undefined, true)).toBe(`${DOCS}/b.brenv4`);
    expect(host.callsOf('dialog.save')).toHaveLength(2);
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/b.brenv4`);
  });

  it('answers null and writes nothing when the dialog is cancelled', async () => {
    expect(await saveProject(objects())).toBeNull();
    expect(host.callsOf('fs.writeTextFile')).toHaveLength(0);
    expect(useDialogStore.getState().lastSavedPath).toBeNull();
  });

  it('leaves the path, the dirty flag and the recent files as they were when the write fails', async () => {
    dialogPaths.push(`${DOCS}/a.brenv4`);
    await saveProject(objects());
    useObjectStore.getState().addObject('lumber');
    useEditorStore.getState().setDirty(true);
    const recent = useRecentFilesStore.getState().list;
    host.answer('fs.writeTextFile', () => {
      throw new Error('disk full');
    });
    dialogPaths.push(`${DOCS}/b.brenv4`);
    await expect(saveProject(objects(), undefined, true)).rejects.toThrow('disk full');
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/a.brenv4`);
    expect(useEditorStore.getState().isDirty).toBe(true);
    expect(useRecentFilesStore.getState().list).toBe(recent);
  });
});

describe('saveProject in a browser', () => {
  beforeEach(() => host.uninstall());

  it.each([
    ['a/b:c', 'a_b_c.brenv4'],
    [' .. . ', 'untitled.brenv4'],
  ])('downloads the root folder %j as %s', async (name, fileName) => {
    const names: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      names.push(this.download);
    });
    useLayerStore.getState().updateLayer(0, { name });
    expect(await saveProject(objects())).toBeNull();
    expect(names).toEqual([fileName]);
    click.mockRestore();
  });
});

describe('opening a design', () => {
  it('puts every member into the stores, and a save writes the same text back', async () => {
    const text = fixtureText();
    host.files.set(`${DOCS}/shelf.brenv4`, encode(text));
    const loaded = await loadProjectFromPath(`${DOCS}/shelf.brenv4`);
    applyLoadedProject(loaded!);
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/shelf.brenv4`);
    expect(useEditorStore.getState().isDirty).toBe(false);
    expect(useHistoryStore.getState().undoStack).toHaveLength(0);
    expect(useCutListSettingsStore.getState()).toMatchObject({ cutWidthMm: 2, packingMode: 'shelf' });
    expect(useAnnotationTextSizeStore.getState().textSize).toBe('large');
    expect(rootName()).toBe('棚');
    expect(useMovableStore.getState().groups.map((g) => g.id)).toEqual(['root', 'door']);
    expect(useSnapAlbumStore.getState().snaps.map((s) => s.name)).toEqual(['正面']);
    await saveProject(objects());
    expect(decode(host.files.get(`${DOCS}/shelf.brenv4`))).toBe(text);
  });

  it('opens a design whose embedded meshes hold fields of the wrong type, dropping only those', async () => {
    const v = (x: number) => ({ x, y: 0, z: x * 2 });
    const sound = { name: 'oak', baseColor: { r: 1, g: 0.5, b: 0 }, doubleSided: true };
    const plain = { baseColor: { r: 0.5, g: 0.5, b: 0.5 }, doubleSided: false };
    const triangle = { indices: [0, 1, 2], materialIndex: 2 };
    const tabled = createPolygonObject('T', [], [], { id: 'tabled', name: 'T' });
    const inline = createPolygonObject('I', [v(0), v(1), v(2)], [triangle], { id: 'inline', name: 'I' });
    const { vertices: _v, faces: _f, ...bare } = tabled;
    const text = JSON.stringify({
      version: 1,
      objects: [
        createLumber({ id: 'leg' }),
        { ...bare, meshRef: 'T' },
        { ...inline, materials: 'oak', faces: [triangle, { indices: [0, 1, 2], uvs: [null, null, null] }] },
      ],
      polygonMeshTable: [
        {
          meshId: 'T',
          vertices: [v(0), v(1), v(2), null],
          faces: [triangle, null, { indices: [0, 1, 3] }, { indices: 'abc' }],
          materials: [5, {}, sound, { ...sound, baseColorTextureDataUrl: 'https://example.com/t.png' }],
        },
      ],
    });
    host.files.set(`${DOCS}/hostile.brenv4`, encode(text));
    applyLoadedProject((await loadProjectFromPath(`${DOCS}/hostile.brenv4`))!);
    expect(objects().map((o) => o.id)).toEqual(['leg', 'tabled', 'inline']);
    const [, t, i] = objects().map((o) => o.toPlain() as PolygonPlain);
    expect(t.vertices).toEqual([v(0), v(1), v(2), v(0)]);
    expect(t.faces).toEqual([triangle]);
    // The texture at an address goes, the rest of that material stays.
    expect(t.materials).toEqual([plain, plain, sound, sound]);
    expect(i.materials).toBeUndefined();
    expect(i.faces).toEqual([triangle, { indices: [0, 1, 2] }]);
  });

  it('binds a .brenv4 file from the dialog and lists it with its thumbnail', async () => {
    const text = stringifyProjectDocument(
      buildProjectDocument({
        ...fixtureProjectInput(),
        objects: [],
        thumbnail: 'data:image/webp;base64,QQ==',
      }),
    );
    host.files.set(`${DOCS}/a.brenv4`, encode(text));
    dialogPaths.push(`${DOCS}/a.brenv4`);
    const loaded = await openProject();
    expect(loaded?.project.objects).toEqual([]);
    expect(useDialogStore.getState().lastSavedPath).toBe(`${DOCS}/a.brenv4`);
    expect(useRecentFilesStore.getState().list[0]).toMatchObject({
      path: `${DOCS}/a.brenv4`,
      name: 'a.brenv4',
      thumbnail: 'data:image/webp;base64,QQ==',
    });
  });

  it('binds no path for a .json design, a sample or a backup', async () => {
    useDialogStore.getState().setLastSavedPath('/old.brenv4');
    host.files.set(`${DOCS}/a.json`, encode('{"version":1,"objects":[]}'));
    dialogPaths.push(`${DOCS}/a.json`);
    await openProject();
    expect(useDialogStore.getState().lastSavedPath).toBeNull();
    host.files.set('/samples/s.brenv4', encode('{"version":1,"objects":[]}'));
    useDialogStore.getState().setLastSavedPath('/old.brenv4');
    await loadProjectFromPath('/samples/s.brenv4', { addToRecent: false, bindAsLastSaved: false });
    expect(useDialogStore.getState().lastSavedPath).toBeNull();
    expect(useRecentFilesStore.getState().list.map((e) => e.path)).toEqual([`${DOCS}/a.json`]);
  });

  it('drops a recent file that has gone', async () => {
    useRecentFilesStore.getState().addRecentFile('/gone.brenv4');
    expect(await loadProjectFromPath('/gone.brenv4')).toBeNull();
    expect(useRecentFilesStore.getState().list).toEqual([]);
  });

  it('keeps the kerf and packing mode when the design has no cut list', async () => {
    useCutListSettingsStore.getState().setCutWidthMm(5);
    applyLoadedProject(await readProjectContent('{"version":1,"objects":[]}', 'a.brenv4'));
    expect(useCutListSettingsStore.getState()).toMatchObject({ cutWidthMm: 5, packingMode: 'guillotine' });
  });

  it.each([
    ['an XML text under another name', '<?xml version="1.0"?><a/>', 'a.json', null],
    ['a root element without declaration', '  <_2xModel/>', 'x', null],
    ['JSON text named .BRENV', '{"version":1,"objects":[]}', 'OLD.BRENV', XML_PARSE_FAILED],
  ])('reads %s as a previous-generation file', async (_what, text, name, failure) => {
    const reading = readProjectContent(text, name);
    if (failure) await expect(reading).rejects.toThrow(failure);
    else expect((await reading).rootName).toBe(baseNameOf(name, ''));
  });
});

describe('opening a previous-generation file', () => {
  const corpus = (name: string) => readFileSync(join(__dirname, 'legacy/corpus', name), 'utf8');

  it('puts its folders, slides, paints and layout into the stores, binds no path and lists it', async () => {
    const alert = vi.fn();
    vi.stubGlobal('alert', alert);
    useDialogStore.getState().setLastSavedPath('/old.brenv4');
    host.files.set(`${DOCS}/Old Shelf.brenv`, encode(corpus('paints-folders.brenv')));
    const loaded = await loadProjectFromPath(`${DOCS}/Old Shelf.brenv`);
    applyLoadedProject(loaded!);
    expect(rootName()).toBe('Old Shelf');
    expect(useLayerStore.getState().layers.map((l) => l.name)).toEqual([
      'Old Shelf',
      'レイヤー7',
      'Doors',
      'Half camera',
      'レイヤー10',
    ]);
    expect(useSnapAlbumStore.getState().snaps.map((s) => s.name)).toEqual(['Doors', 'スライド2']);
    expect(usePaintStore.getState().snapshot.paints.map((p) => p.name)).toContain('Walnut');
    expect(objects().map((o) => o.id)).toEqual(['legacy-P1', 'legacy-P2']);
    expect(useDialogStore.getState().lastSavedPath).toBeNull();
    expect(useRecentFilesStore.getState().list[0]).toMatchObject({ path: `${DOCS}/Old Shelf.brenv` });
    expect(useEditorStore.getState().isDirty).toBe(false);
    expect(alert).toHaveBeenCalledOnce();
    const [heading, ...lines] = (alert.mock.calls[0][0] as string).split('\n');
    expect(heading).toBe(i18n.t('notify.importWarnings', { warnings: '' }).trim());
    expect(lines).toHaveLength(1);
    vi.unstubAllGlobals();
  });

  it('hands the placements on as a layout with a 3 mm kerf and the custom lengths on as pending', async () => {
    const alert = vi.fn();
    vi.stubGlobal('alert', alert);
    const loaded = await readProjectContent(corpus('cutlist.brenv'), 'cutlist.brenv');
    expect(loaded.project.cutList).toEqual({
      cutWidthMm: 3,
      layouts: [
        { baseId: 0, partsId: 'legacy-K1', x: 0.1, z: 0.2, reverseTB: true, reverseLR: true },
        { baseId: 1, partsId: 'legacy-K3', x: 0.5, z: 0 },
        { baseId: 0, partsId: 'legacy-K5', x: 0, z: 0.25 },
      ],
    });
    expect(loaded.legacyBaseOverrides?.map((o) => o.customLengthMm)).toEqual([910, 2400, 450]);
    applyLoadedProject(loaded);
    expect(useCutListSettingsStore.getState()).toMatchObject({ cutWidthMm: 3, packingMode: 'adjacent' });
    expect(CutListManager.getInstance().ConsumePendingLegacyBaseOverrides()).toHaveLength(3);
    vi.unstubAllGlobals();
  });
});

describe('a read that fails changes no store', () => {
  const cases: [string, string, string, string | RegExp][] = [
    [
      'not JSON',
      'a.brenv4',
      '{"version":',
      'JSONの解析に失敗しました。ファイルが破損している可能性があります。',
    ],
    ['not an object', 'a.brenv4', '"text"', '無効なプロジェクトファイルです'],
    ['no version', 'a.brenv4', '{"objects":[]}', 'バージョン情報がありません'],
    [
      'a newer version',
      'a.brenv4',
      '{"version":2,"objects":[]}',
      '未対応のバージョンです (v2)。アプリを更新してください。',
    ],
    ['objects not a list', 'a.brenv4', '{"version":1,"objects":null}', 'オブジェクトデータがありません'],
    [
      'a missing mesh entry',
      'a.brenv4',
      '{"version":1,"objects":[{"type":"polygon","meshRef":"X|1 x 1 x 1"}]}',
      'polygon mesh "X|1 x 1 x 1" が polygonMeshTable に存在しません。古い形式または壊れたファイルの可能性があります。',
    ],
    ['an object that is not a record', 'a.brenv4', '{"version":1,"objects":[null]}', /1 件目/],
    ['an object its class cannot take', 'a.brenv4', '{"version":1,"objects":[{"type":"lumber"}]}', /1 件目/],
    ['a legacy file that does not parse', 'a.brenv', '<?xml version="1.0"?>', XML_PARSE_FAILED],
    [
      'a legacy file with a declaration',
      'a.brenv',
      '<!DOCTYPE x [<!ENTITY a "a">]><_2xModel/>',
      XML_PARSE_FAILED,
    ],
  ];

  beforeEach(async () => {
    // A document with content, a path, recent files and carried members.
    host.files.set(`${DOCS}/open.brenv4`, encode(fixtureText()));
    applyLoadedProject((await loadProjectFromPath(`${DOCS}/open.brenv4`))!);
    useEditorStore.getState().setDirty(true);
  });

  it.each(cases)('%s, through the open dialog', async (_label, name, text, message) => {
    host.files.set(`${DOCS}/${name}`, encode(text));
    dialogPaths.push(`${DOCS}/${name}`);
    const before = allStores();
    await expect(openProject()).rejects.toThrow(message);
    expect(allStores()).toBe(before);
  });

  it.each(cases)('%s, by path', async (_label, name, text, message) => {
    host.files.set(`/x/${name}`, encode(text));
    const before = allStores();
    await expect(loadProjectFromPath(`/x/${name}`)).rejects.toThrow(message);
    expect(allStores()).toBe(before);
  });
});

describe('an open that fails after the read puts the open document back', () => {
  const OPEN = `${DOCS}/open.brenv4`;
  const FIXTURE = `${DOCS}/shelf.brenv4`;
  const BROKEN = `${DOCS}/broken.brenv4`;
  const manager = CutListManager.getInstance();
  // Passes the reader: an extrusion whose shape no builder knows throws only as its mesh is built.
  const brokenText = () => {
    const design = JSON.parse(fixtureText());
    design.objects.push({ ...createExtrude({ id: 'broken-extrude' }), extrudeShape: 'spiral' });
    return JSON.stringify(design);
  };
  const userDesign = JSON.stringify({
    version: 1,
    objects: [createBoard({ id: 'user-board' }), createLumber({ id: 'user-leg' })],
    cutList: {
      cutWidthMm: 4,
      packingMode: 'guillotine',
      layouts: [{ baseId: 0, partsId: 'user-board', x: 0.1, z: 0.2 }],
      cutCountOverride: 3,
    },
    annotationTextSize: 'small',
  });
  const meshIds = () =>
    objects()
      .filter((o) => engine().getMesh(o.id))
      .map((o) => o.id);

  beforeEach(async () => {
    host.files.set(OPEN, encode(userDesign));
    host.files.set(FIXTURE, encode(fixtureText()));
    host.files.set(BROKEN, encode(brokenText()));
    applyLoadedProject((await loadProjectFromPath(OPEN))!);
    // Unsaved work: a part added (one undo step) and a folder.
    useObjectStore.getState().addObject('lumber');
    useLayerStore.getState().addLayer('Drawers');
    useEditorStore.getState().setDirty(true);
  });
  afterEach(() => manager.Reset());

  it.each([
    ['through the open dialog', () => (dialogPaths.push(BROKEN), openProject())],
    ['by path', () => loadProjectFromPath(BROKEN)],
  ])('%s: every store, the meshes, the save target and the recent files are as before', async (_, read) => {
    const before = allStores();
    const ids = objects().map((o) => o.id);
    const steps = useHistoryStore.getState().undoStack.length;
    expect(steps).toBeGreaterThan(0);
    const loaded = (await read())!;
    expect(() => applyLoadedProject(loaded)).toThrow('unsupported shape spiral');

    expect(allStores()).toBe(before);
    expect(meshIds()).toEqual(ids);
    expect(engine().getMesh('broken-extrude')).toBeUndefined();
    expect(useRecentFilesStore.getState().list.map((e) => e.path)).toEqual([OPEN]);
    expect(readRecentFiles().map((e) => e.path)).toEqual([OPEN]);
    // The undo history still undoes the folder, then the part, added before the open.
    const folders = () => useLayerStore.getState().layers.map((l) => l.name);
    expect(folders()).toContain('Drawers');
    expect([undoStep(), folders().includes('Drawers'), objects().length]).toEqual([true, false, 3]);
    expect([undoStep(), objects().map((o) => o.id)]).toEqual([true, ids.slice(0, 2)]);
    expect(useHistoryStore.getState().undoStack).toHaveLength(steps - 2);

    // A save goes to the document's own file, never to the one that failed.
    await saveProject(objects());
    expect(host.callsOf('dialog.save')).toHaveLength(0);
    expect(decode(host.files.get(BROKEN))).toBe(brokenText());
    expect(JSON.parse(decode(host.files.get(OPEN))).objects.map((o: { id: string }) => o.id)).toEqual(
      ids.slice(0, 2),
    );

    applyLoadedProject((await loadProjectFromPath(FIXTURE))!);
    expect(useDialogStore.getState().lastSavedPath).toBe(FIXTURE);
    expect(useSnapAlbumStore.getState().snaps.map((s) => s.name)).toEqual(['正面']);
    expect(meshIds()).toEqual(objects().map((o) => o.id));
    expect(useEditorStore.getState().isDirty).toBe(false);
  });

  it('keeps the layout of a cut-list sheet already built from the document', async () => {
    manager.openSheetSession().build(objects());
    const before = allStores();
    const loaded = await readProjectContent(brokenText(), 'broken.brenv4');
    expect(() => applyLoadedProject(loaded)).toThrow('unsupported shape spiral');
    expect(allStores()).toBe(before);
  });
});

describe('newDocument', () => {
  it('empties the document, its history and its path, keeping the cut-list settings', async () => {
    host.files.set(`${DOCS}/open.brenv4`, encode(fixtureText()));
    applyLoadedProject((await loadProjectFromPath(`${DOCS}/open.brenv4`))!);
    useObjectStore.getState().addObject('lumber');
    useAppModeStore.getState().setAppMode('cutlist');
    newDocument();
    expect(objects()).toEqual([]);
    expect(useHistoryStore.getState().canUndo()).toBe(false);
    expect(useEditorStore.getState().isDirty).toBe(false);
    expect(useDialogStore.getState().lastSavedPath).toBeNull();
    expect(useAppModeStore.getState().appMode).toBe('design');
    expect(useLayerStore.getState().layers).toHaveLength(1);
    expect(usePaintStore.getState().snapshot.paints).toEqual([]);
    expect(useAnnotationTextSizeStore.getState().textSize).toBe('medium');
    expect(useMovableStore.getState().groups).toEqual([]);
    expect(useSnapAlbumStore.getState().snaps).toEqual([]);
    expect(carriedMembers().camera).toBeNull();
    const cutList = CutListManager.getInstance();
    expect([cutList.SerializeLayouts(), cutList.SerializeBaseOverrides(), cutList.CutCountOverride]).toEqual([
      [],
      [],
      null,
    ]);
    expect(cutList.ConsumePendingLayouts()).toBeNull();
    expect(useCutListSettingsStore.getState()).toMatchObject({ cutWidthMm: 2, packingMode: 'shelf' });
  });
});

describe('recent files', () => {
  const add = useRecentFilesStore.getState().addRecentFile;

  it('keeps twelve, newest first, one per path; the thirteenth drops the oldest', () => {
    for (let i = 1; i <= 13; i++) add(`/d/${i}.brenv4`);
    const list = useRecentFilesStore.getState().list;
    expect(list).toHaveLength(12);
    expect(list[0].path).toBe('/d/13.brenv4');
    expect(list.map((e) => e.path)).not.toContain('/d/1.brenv4');
    add('/d/5.brenv4');
    expect(
      useRecentFilesStore
        .getState()
        .list.map((e) => e.path)
        .slice(0, 2),
    ).toEqual(['/d/5.brenv4', '/d/13.brenv4']);
    expect(useRecentFilesStore.getState().list).toHaveLength(12);
    expect(readRecentFiles()).toEqual(useRecentFilesStore.getState().list);
  });

  it('carries the thumbnail over when none is given, and drops an empty one', () => {
    add('/a.brenv4', 'a', 'data:image/webp;base64,AA');
    add('/a.brenv4');
    expect(useRecentFilesStore.getState().list[0]).toMatchObject({
      name: 'a.brenv4',
      thumbnail: 'data:image/webp;base64,AA',
    });
    add('/a.brenv4', 'a', '');
    expect(useRecentFilesStore.getState().list[0].thumbnail).toBeUndefined();
    add('');
    expect(useRecentFilesStore.getState().list).toHaveLength(1);
  });

  it.each([
    ['not JSON', '{', []],
    ['not a list', '{"path":"a"}', []],
    [
      'mixed entries',
      JSON.stringify([
        { path: '/a', name: 'a', openedAt: 1, thumbnail: 'http://x' },
        { path: '/b', name: 2, openedAt: 1 },
        { path: '/c', name: 'c', openedAt: 2, thumbnail: 'data:image/png;base64,AA' },
      ]),
      [
        { path: '/a', name: 'a', openedAt: 1 },
        { path: '/c', name: 'c', openedAt: 2, thumbnail: 'data:image/png;base64,AA' },
      ],
    ],
  ])('reads a stored list that is %s', (_label, stored, expected) => {
    localStorage.setItem(RECENT_FILES_KEY, stored);
    expect(readRecentFiles()).toEqual(expected);
  });
});

describe('the cut-list layout in the design file', () => {
  const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
  const board = (n: number, x: number, z: number) =>
    createBoard({
      id: `00000000-0000-4000-8000-00000000010${n}`,
      name: 'ply',
      size: { ...SHEET, x, z },
      legacyStandardSize: SHEET,
    });
  const design = (cutList: object) =>
    JSON.stringify({ version: 1, objects: [board(1, 0.6, 0.9), board(2, 0.3, 0.6)], cutList });
  const savedCutList = {
    cutWidthMm: 4,
    packingMode: 'guillotine',
    layouts: [
      { baseId: 0, partsId: board(1, 0, 0).id, x: 0.1, z: 0.2, reverseTB: true },
      { baseId: 1, partsId: board(2, 0, 0).id, x: 0.5, z: 0.8 },
    ],
    baseOverrides: [{ standardKey: 'ply,Board,0.910000,0.012000,1.820000', baseId: 1, customLengthMm: 1500 }],
    cutCountOverride: 6,
  };
  const manager = CutListManager.getInstance();
  const open = async (path: string) => applyLoadedProject((await loadProjectFromPath(path))!);
  const save = async (path: string) => {
    useDialogStore.getState().setLastSavedPath(path);
    await saveProject(objects());
    return decode(host.files.get(path));
  };
  const placements = () =>
    manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase).flatMap((s, i) =>
      s.PartsList.map((p) => [p.ID, i, p.RelativeLocation.x, p.RelativeLocation.y, p.ReverseTB]),
    );

  afterEach(() => manager.Reset());

  it('writes the cut list back byte for byte when the sheet was not shown, even after another sheet', async () => {
    host.files.set('/d/other.brenv4', encode(design({ cutWidthMm: 3, layouts: [] })));
    await open('/d/other.brenv4');
    const earlier = manager.openSheetSession();
    earlier.build(objects());
    const text = stringifyProjectDocument(
      (await readProjectContent(design(savedCutList), 'a.brenv4')).project,
    );
    host.files.set('/d/a.brenv4', encode(text));
    await open('/d/a.brenv4');
    // The view of the earlier document closes because this one was loaded: it hands nothing back.
    earlier.close();
    expect(useEditorStore.getState().isDirty).toBe(false);
    expect(manager.CutCountOverride).toBe(6);
    const written = await save('/d/b.brenv4');
    // The member is the file's last: the text from its name on is the member itself.
    const member = (t: string) => t.slice(t.indexOf('"cutList":'));
    expect(member(written)).toBe(member(text));
    expect(JSON.parse(written).cutList).toEqual(savedCutList);
  });

  it('restores an edited layout after close, save and reopen; a new document forgets it', async () => {
    host.files.set('/d/a.brenv4', encode(design(savedCutList)));
    await open('/d/a.brenv4');
    const session = manager.openSheetSession();
    session.build(objects());
    const restored = placements();
    expect(restored.map((p) => p.slice(1))).toEqual([
      [0, 0.1, 0.2, true],
      [1, 0.5, 0.8, false],
    ]);
    const stock = manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase)[1];
    expect(stock.CustomBaseLengthMm).toBe(1500);
    stock.PartsList[0].RelativeLocation.set(0.25, 0.75);
    session.close();
    const written = await save('/d/a.brenv4');
    expect(JSON.parse(written).cutList.layouts[1]).toMatchObject({ x: 0.25, z: 0.75 });

    manager.Reset();
    newDocument();
    expect(JSON.parse(await save('/d/new.brenv4')).cutList).toEqual({
      cutWidthMm: 4,
      packingMode: 'guillotine',
      layouts: [],
    });

    await open('/d/a.brenv4');
    manager.openSheetSession().build(objects());
    expect(placements()).toEqual([restored[0], [restored[1][0], 1, 0.25, 0.75, false]]);
    expect(JSON.parse(await save('/d/again.brenv4')).cutList).toEqual(JSON.parse(written).cutList);
  });
});
