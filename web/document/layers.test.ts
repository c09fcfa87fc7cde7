import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import {
  LAYER_COLORS,
  collectDescendantLayerIds,
  createDefaultLayer,
  effectiveLayerFlag,
  isSameOrDescendantLayer,
  nextLayerColor,
  nextLayerId,
  type Layer,
} from './layers';

const initialLanguage = i18n.language;
afterEach(async () => {
  await i18n.changeLanguage(initialLanguage);
});

function folder(id: number, parentId: number | null, flags: Partial<Layer> = {}): Layer {
  return { ...createDefaultLayer(), id, parentId, name: `F${id}`, ...flags };
}

// 0 ─┬─ 1 ─┬─ 3 ── 5
//    │     └─ 4
//    └─ 2
const tree: Layer[] = [
  folder(0, null),
  folder(1, 0),
  folder(2, 0, { visible: false }),
  folder(3, 1, { locked: true }),
  folder(4, 1),
  folder(5, 3),
];
// 7 and 8 point at each other; 9 hangs under the loop.
const loop: Layer[] = [folder(0, null), folder(7, 8), folder(8, 7), folder(9, 8)];

describe('folders', () => {
  it('starts with the untitled root folder', async () => {
    await i18n.changeLanguage('en');
    const root = createDefaultLayer();
    expect(root).toEqual({
      id: 0,
      name: i18n.t('common.untitled'),
      visible: true,
      locked: false,
      color: { r: 79 / 255, g: 128 / 255, b: 1 },
      colorMode: false,
      parentId: null,
    });
    expect(root.color).not.toBe(LAYER_COLORS[0]);
  });

  it.each([
    [[], 1],
    [[folder(0, null)], 1],
    [[folder(0, null), folder(1, 0), folder(5, 0)], 6],
  ])('numbers the next folder after %j as %d', (layers, id) => {
    expect(nextLayerId(layers)).toBe(id);
  });

  it('colours folders round the 27 colours', () => {
    expect(LAYER_COLORS).toHaveLength(27);
    expect(LAYER_COLORS[26]).toEqual({ r: 187 / 255, g: 187 / 255, b: 187 / 255 });
    expect(nextLayerColor(tree)).toEqual(LAYER_COLORS[6]);
    expect(nextLayerColor(Array.from({ length: 28 }, (_, i) => folder(i, 0)))).toEqual(LAYER_COLORS[1]);
  });

  it.each([
    [tree, 1, 5, true],
    [tree, 0, 5, true],
    [tree, 5, 5, true],
    [tree, 2, 5, false],
    [tree, 5, 1, false],
    [tree, 1, 99, false],
    [loop, 0, 9, false],
    [loop, 7, 9, true],
    [loop, 5, 9, false],
  ])('descent test %#: is %d above or at %d', (layers, ancestor, id, expected) => {
    expect(isSameOrDescendantLayer(layers, ancestor, id)).toBe(expected);
  });

  it('collects descendants breadth first, each once, and ends on loops', () => {
    expect([...collectDescendantLayerIds(tree, 0)]).toEqual([1, 2, 3, 4, 5]);
    expect([...collectDescendantLayerIds(tree, 3)]).toEqual([5]);
    expect([...collectDescendantLayerIds(tree, 5)]).toEqual([]);
    expect([...collectDescendantLayerIds(loop, 7)].sort()).toEqual([8, 9]);
  });

  it.each([
    [tree, 5, 'visible', true],
    [tree, 5, 'locked', true],
    [tree, 4, 'locked', false],
    [tree, 2, 'visible', false],
    [tree, 42, 'visible', true],
    [tree, 42, 'locked', false],
    [loop, 9, 'visible', true],
    [loop, 9, 'locked', false],
  ] as const)('effective flag %#: folder %d %s is %s', (layers, id, flag, expected) => {
    expect(effectiveLayerFlag(layers, id, flag)).toBe(expected);
  });
});
