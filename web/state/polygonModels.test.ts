// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PolygonPlain } from '../document/recordTypes';
import { i18n } from '../i18n';
import { getDmeshResolver } from '../library/partsCatalog';
import { useUserPartsStore } from '../library/userPartsStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { useHistoryStore } from './historyStore';
import { useLayerStore } from './layerStore';
import { createPolygonModelObject, useObjectStore } from './objectStore';
import { pieceLetter, polygonModelRecords, subPartModelName } from './polygonModels';
import { redoStep, undoStep } from './snapshot';
import { resetEditorState } from './testing';

const objects = () => useObjectStore.getState();
const plain = (id: string) => objects().objects.find((o) => o.id === id)!.toPlain() as PolygonPlain;

beforeEach(() => resetEditorState());
afterEach(async () => {
  resetEditorState();
  useUserPartsStore.setState({ parts: [] });
  await i18n.changeLanguage('ja');
});

describe('addPolygon', () => {
  it('a hinge: the leaf at the offset difference, names A and B, one step', async () => {
    await i18n.changeLanguage('en');
    const resolve = getDmeshResolver();
    const main = resolve('Hinge/Hinge 25mm.dmesh')!;
    const leaf = resolve('Hinge/SubParts/Hinge 25mm-Sub.dmesh')!;
    const at = { x: 0.2, y: 0.01, z: -0.1 };
    const ids = objects().addPolygon('Hinge/Hinge 25mm.dmesh', at)!;
    expect(ids).toHaveLength(2);
    expect(useHistoryStore.getState().undoStack).toHaveLength(1);
    const [a, b] = ids.map(plain);
    expect(a).toMatchObject({ type: 'polygon', modelName: 'Hinge/Hinge 25mm.dmesh', name: 'Hinge 25mm', partName: 'Hinge 25mm A', position: at });
    expect(b).toMatchObject({ modelName: 'Hinge/SubParts/Hinge 25mm-Sub.dmesh', name: 'Hinge 25mm', partName: 'Hinge 25mm B' });
    expect(b.position.x).toBeCloseTo(at.x + leaf.offset!.x - main.offset!.x, 12);
    expect(b.position.y).toBeCloseTo(at.y, 12);
    expect(b.layerId).toBe(useLayerStore.getState().activeLayerId);
    expect(EditorViewport.getInstance().getMesh(ids[1])).toBeDefined();
    undoStep();
    expect(objects().objects).toHaveLength(0);
    redoStep();
    expect(objects().objects.map((o) => o.id)).toEqual(ids);
  });

  it('an unknown model changes nothing and answers null', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(objects().addPolygon('Hinge/None.dmesh', { x: 0, y: 0, z: 0 })).toBeNull();
    expect(warn).toHaveBeenCalledWith('addPolygon: .dmesh が解決できません (Hinge/None.dmesh)');
    expect(objects().objects).toHaveLength(0);
    expect(useHistoryStore.getState().undoStack).toHaveLength(0);
  });

  it('missing sub-parts are skipped, and later pieces keep consecutive letters', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const box = { vertices: [{ x: -1, y: -2, z: -3 }, { x: 1, y: 2, z: 3 }, { x: 1, y: -2, z: 3 }], faces: [{ indices: [0, 1, 2] }] };
    const models: Record<string, object> = {
      'Rack/Shelf.dmesh': { ...box, subPartsNames: ['s1', 'gone', 's3', 's4'], offset: { x: 1, y: 0, z: 0 } },
      'Rack/SubParts/s1.dmesh': { ...box, offset: { x: 1, y: 0.5, z: 0 } },
      'Rack/SubParts/s3.dmesh': box,
      'Rack/SubParts/s4.dmesh': { ...box, offset: { x: 2, y: 0, z: 0 } },
    };
    const records = polygonModelRecords('Rack/Shelf.dmesh', { x: 0, y: 0, z: 0 }, (n) => (models[n] as never) ?? null)!;
    expect(records.map((r) => r.partName)).toEqual(['Shelf A', 'Shelf B', 'Shelf C', 'Shelf D']);
    expect(records.map((r) => r.position.x)).toEqual([0, 0, -1, 1]);
    expect(records[1].position.y).toBe(0.5);
    expect(records[0].size).toEqual({ x: 0.02, y: 0.04, z: 0.06 });
    expect(warn).toHaveBeenCalledWith('addPolygon: サブパーツが解決できません (Rack/SubParts/gone.dmesh)');
  });
});

describe('createPolygonModelObject', () => {
  it('takes colour, weight, price, snaps and flags only when they say something', () => {
    const record = createPolygonModelObject(
      'x/Part.dmesh',
      { vertices: [], faces: [], weight: 0, price: 12, snapVertices: [], noOutline: true, color: { r: 1, g: 0, b: 0 } },
      { x: 1, y: 2, z: 3 },
      '  ',
    );
    expect(record).toMatchObject({ name: 'Part', size: { x: 0.1, y: 0.1, z: 0.1 }, unitPrice: 12, noOutline: true, color: { r: 1, g: 0, b: 0 } });
    expect(record).not.toHaveProperty('weightG');
    expect(record).not.toHaveProperty('snapVertices');
    expect(record).not.toHaveProperty('partName');
    expect(createPolygonModelObject('.dmesh', { vertices: [], faces: [] }, { x: 0, y: 0, z: 0 }).name).toBe(
      i18n.t('objects.defaultPolygon'),
    );
  });

  it.each([
    [0, 'A'],
    [25, 'Z'],
    [26, '27'],
  ])('piece %i is lettered %s', (index, letter) => expect(pieceLetter(index)).toBe(letter));

  it('sub-parts live in SubParts beside their model', () => {
    expect(subPartModelName('Hinge/Hinge 25mm.dmesh', 'Leaf')).toBe('Hinge/SubParts/Leaf.dmesh');
    expect(subPartModelName('Top.dmesh', 'Leaf')).toBe('SubParts/Leaf.dmesh');
  });
});
