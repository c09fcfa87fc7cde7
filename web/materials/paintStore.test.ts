import { afterEach, describe, expect, it } from 'vitest';
import { createBoard, createCylinder } from '../document/records';
import { PRESET_DIY_CATALOG, type Paint, type PaintCatalog } from './paints';
import { resolveFacePaintId, resolvePaint, usePaintStore } from './paintStore';

const initial = usePaintStore.getState();
afterEach(() => usePaintStore.setState(initial, true));

const paint = (id: string, name: string): Paint => ({
  id,
  name,
  color: { r: 1, g: 0, b: 0 },
  finish: 'flat',
  specs: [],
});
const catalog = (id: string, paints: Paint[]): PaintCatalog => ({
  id,
  name: 'Old',
  isPreset: true,
  createdAt: '',
  updatedAt: '',
  paints,
});

describe('built-in paint catalogue', () => {
  it('holds the 71 paints with their ids, colours and finishes', () => {
    const { paints } = PRESET_DIY_CATALOG;
    expect(paints).toHaveLength(71);
    expect(paints[0]).toMatchObject({
      id: 'preset-diy-001-木材用ステイン-ナチュラル',
      finish: 'wood',
      color: { r: 0.8314, g: 0.7216, b: 0.5882 },
    });
    expect(paints[70]).toMatchObject({ id: 'preset-diy-071-特殊用途-蓄光ブルー', finish: 'flat' });
    expect(paints.filter((p) => p.finish === 'rough').map((p) => p.name)).toEqual([
      'アイアンブラック',
      'アイアンブラウン',
      'ミリタリーグリーン',
      'アンティークシルバー',
    ]);
    expect(new Set(paints.map((p) => p.id)).size).toBe(71);
  });
});

describe('resolvePaint', () => {
  it('prefers the shelf over the snapshot and never resolves catalogue paints directly', () => {
    const s = usePaintStore.getState();
    s.restoreShelf(catalog('x', [paint('a', 'shelf')]));
    s.restoreSnapshot(catalog('y', [paint('a', 'snap'), paint('b', 'snap b')]));
    expect(resolvePaint('a')?.name).toBe('shelf');
    expect(resolvePaint('b')?.name).toBe('snap b');
    expect(resolvePaint(PRESET_DIY_CATALOG.paints[0].id)).toBeNull();
    expect(resolvePaint(undefined)).toBeNull();
  });

  it('forces the ids and names of the shelf and the snapshot', () => {
    usePaintStore.getState().restoreShelf(catalog('x', []));
    expect(usePaintStore.getState().shelf).toMatchObject({
      id: 'user.shelf',
      name: '塗料棚',
      isPreset: false,
    });
    usePaintStore.getState().clearSnapshot();
    expect(usePaintStore.getState().snapshot.paints).toEqual([]);
  });

  it('resolves a face paint id for boards only', () => {
    const board = createBoard({ faceOverrides: { '+Y': 'a' }, defaultPaintId: 'b' });
    expect(resolveFacePaintId(board, '+Y')).toBe('a');
    expect(resolveFacePaintId(board, '-Y')).toBe('b');
    expect(resolveFacePaintId(createCylinder({ defaultPaintId: 'b' }), '+Y')).toBe('b');
  });
});
