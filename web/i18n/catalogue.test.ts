import { describe, expect, it } from 'vitest';
import keyList from './keys.json';
import { i18n } from './index';
import { en } from './locales/en';
import { ja } from './locales/ja';

type Leaf = string | readonly string[];
type Tree = { [name: string]: Tree | Leaf };

function flatten(tree: Tree, prefix = '', out = new Map<string, Leaf>()): Map<string, Leaf> {
  for (const [name, node] of Object.entries(tree)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof node === 'string' || Array.isArray(node)) out.set(key, node as Leaf);
    else flatten(node as Tree, key, out);
  }
  return out;
}

const trees = { ja: flatten(ja as Tree), en: flatten(en as unknown as Tree) };
const languages = ['ja', 'en'] as const;

const PLACEHOLDER_NAMES = new Set(
  (
    'count name reason n path from to label total current value fov min max size version w d h x y z ' +
    'percent pct paper orientation snapCount stay transitionTotal used limit schema mime folder opLabel ' +
    'baseName other restored axis s1 p1 s2 p2 base op button file unit pages length query format verb ' +
    'warnings names details items matCount texCount cur i id title device next'
  ).split(' '),
);

function placeholders(leaf: Leaf): string[] {
  const texts = typeof leaf === 'string' ? [leaf] : leaf;
  const names = new Set<string>();
  for (const text of texts) for (const m of text.matchAll(/\{\{([^{}]*)\}\}/g)) names.add(m[1]);
  return [...names].sort();
}

describe('message trees', () => {
  it('hold exactly the committed key list, in both languages', () => {
    expect(keyList.keys).toHaveLength(2007);
    expect(new Set(keyList.keys).size).toBe(2007);
    for (const lang of languages) expect([...trees[lang].keys()].sort()).toEqual([...keyList.keys].sort());
  });

  it('keep each leaf name made of ASCII letters, digits and underscores', () => {
    for (const key of keyList.keys) expect(key).toMatch(/^[A-Za-z0-9_]+(\.[A-Za-z0-9_]+){1,3}$/);
  });

  it.each(languages)('have no empty %s leaf and no leaf equal to its key', (lang) => {
    const bad = [...trees[lang]].filter(([key, leaf]) =>
      (typeof leaf === 'string' ? [leaf] : leaf).some((text) => text.trim() === '' || text === key),
    );
    expect(bad.map(([key]) => key)).toEqual([]);
  });

  it('give every key the same placeholder names in both languages', () => {
    const differing = keyList.keys.filter(
      (key) => placeholders(trees.ja.get(key)!).join() !== placeholders(trees.en.get(key)!).join(),
    );
    expect(differing).toEqual([]);
  });

  it('use only the known placeholder names, written as bare names in double braces', () => {
    const unknown = new Set<string>();
    for (const lang of languages)
      for (const leaf of trees[lang].values()) {
        for (const name of placeholders(leaf)) if (!PLACEHOLDER_NAMES.has(name)) unknown.add(name);
        const texts = typeof leaf === 'string' ? [leaf] : leaf;
        // A lone brace pair would be shown raw or swallowed.
        for (const text of texts) expect(text.replace(/\{\{[A-Za-z0-9]+\}\}/g, '')).not.toMatch(/\{\{|\}\}/);
      }
    expect([...unknown]).toEqual([]);
  });

  it('keep English out of the Japanese tree, apart from names and units both languages share', () => {
    // Product, format and unit names are written the same way in Japanese.
    const shared = new Set([
      'app.name',
      'app.title',
      'common.ok',
      'cutlist.baseLengthMenu.customDialogOk',
      'catalog.textureOsb',
      'panel.property.textureName.osb',
      'catalog.editorSizeDeleteLabelTpl',
      'cutlist.pdfBody.screwSpecTpl',
      'cutlist.summary.areaUnit',
      'cutlist.pdfPagesEmpty',
      'cutlist.pdfPaperSizeA4',
      'cutlist.pdfPaperSizeLetter',
      'export.laser.formatSvg',
      'export.laser.formatDxf',
      'export.mp4.progressTpl',
      'export.stl.ascii',
      'export.stl.formatAscii',
      'import.formatStl',
      'import.formatObj',
      'import.formatGltf',
      'menu.fileMenu.exportStl',
      'paint.urlField',
      'paint.urlPlaceholder',
      'panel.layer.searchMatchPositionTpl',
      'panel.property.screwQuick.on',
      'panel.property.screwQuick.off',
      'panel.property.axisLabel.none',
      'settings.display.text3dFontName.notoSansJp',
      'settings.save.unitMb',
      'settings.language.lengthUnitMetric',
      'settings.language.weightUnitMetric',
      'settings.language.weightUnitImperial',
      'settings.language.volumeUnitMetric',
      'settings.language.volumeUnitImperial',
      'status.quick.on',
      'status.quick.off',
      'viewNavPrompt.mouseTitle',
    ]);
    const japanese = /[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]/;
    const english = [...trees.ja]
      .filter(
        ([key, leaf]) =>
          !shared.has(key) && !(typeof leaf === 'string' ? [leaf] : leaf).every((t) => japanese.test(t)),
      )
      .map(([key]) => key);
    expect(english).toEqual([]);
  });

  it('hold the four season arrays of three texts, and no other arrays', () => {
    for (const lang of languages) {
      const arrays = [...trees[lang]].filter(([, leaf]) => Array.isArray(leaf)).map(([key]) => key);
      expect(arrays.sort()).toEqual([...keyList.arrays].sort());
      for (const key of keyList.arrays) expect(trees[lang].get(key)).toHaveLength(3);
    }
    const spring = i18n.t('welcome.subtitles.season.spring', { lng: 'en', returnObjects: true });
    expect(spring).toEqual([
      'Fresh greens are everywhere.',
      'A lovely day for woodworking.',
      'Perfect weather for DIY.',
    ]);
  });
});

describe('plural pairs', () => {
  const pairs = keyList.keys.filter((k) => k.endsWith('_one')).map((k) => k.slice(0, -4));

  it('come as _one and _other siblings beside a base text', () => {
    expect(pairs.sort()).toEqual([
      'panel.layer.deleteFolderCountFolders',
      'panel.layer.deleteFolderCountObjects',
      'panel.property.selectionCountValue',
    ]);
    for (const base of pairs) {
      expect(keyList.keys).toContain(`${base}_other`);
      expect(keyList.keys).toContain(base);
    }
    expect(keyList.keys.filter((k) => k.endsWith('_other'))).toHaveLength(pairs.length);
  });

  it.each([
    { lng: 'en', count: 1, text: '1 item' },
    { lng: 'en', count: 0, text: '0 items' },
    { lng: 'en', count: 2, text: '2 items' },
    { lng: 'ja', count: 1, text: '1 個' },
    { lng: 'ja', count: 5, text: '5 個' },
  ])('pick the $lng form for $count', ({ lng, count, text }) => {
    expect(i18n.t('panel.property.selectionCountValue', { lng, count })).toBe(text);
  });

  it('hold one Japanese text for both forms, since Japanese has no singular', () => {
    for (const base of pairs) expect(trees.ja.get(`${base}_one`)).toBe(trees.ja.get(`${base}_other`));
    expect(i18n.t('panel.layer.deleteFolderCountFolders', { lng: 'en', count: 1 })).toBe('1 folder');
    expect(i18n.t('panel.layer.deleteFolderCountObjects', { lng: 'en', count: 3 })).toBe('3 objects');
    expect(i18n.t('panel.layer.deleteFolderCountObjects', { lng: 'ja', count: 1 })).toBe('部材 1 個');
  });
});

describe('key families looked up by a computed name', () => {
  const TOOL_MODES = [
    'move',
    'rotate',
    'scale',
    'edge',
    'addComment',
    'addDimension',
    'addProtractor',
    'addScrew',
    'addPicture',
    'addTextBoard',
    'measureDistance',
  ];
  const FINISHES = ['flat', 'smooth', 'rough', 'wood', 'transparent'];
  const families: [string, string[]][] = [
    ['tool.mode', TOOL_MODES],
    ['tool.guide', TOOL_MODES],
    ['view.drawMode', ['faceAndEdge', 'faceAndEdgeAll', 'faceOnly', 'edgeOnly']],
    ['view.perspectiveLabel', ['weak', 'medium', 'strong']],
    ['view.perspectiveTip', ['weak', 'medium', 'strong']],
    ['view.textSizeLabel', ['small', 'medium', 'large']],
    ['view.textSizeTip', ['small', 'medium', 'large']],
    ['view.section', ['fb', 'lr', 'tb']],
    ['navCube.face', ['front', 'back', 'left', 'right', 'top', 'bottom']],
    ['panel.property.textureName', ['none', 'wood', 'glulam', 'veneer', 'osb', 'iron', 'plywood', 'rough']],
    [
      'panel.property.axisLabel',
      [
        'width',
        'height',
        'depth',
        'thickness',
        'boardThickness',
        'diameter',
        'outerDiameter',
        'length',
        'sectionWidth',
        'sectionHeight',
        'screwPlacementWidth',
        'screwPlacementDepth',
        'none',
      ],
    ],
    [
      'panel.layer.type',
      [
        'lumber',
        'board',
        'cylinder',
        'roundBoard',
        'screw',
        'picture',
        'textBoard',
        'polygon',
        'dimension',
        'protractor',
        'comment',
      ],
    ],
    ['paint.finishLabel', FINISHES],
    ['cutlist.summary.finish', FINISHES],
    [
      'paint.categoryLabel',
      [
        'woodStain',
        'wax',
        'milkPaint',
        'solidColor',
        'ironPaint',
        'outdoorWood',
        'rustPrevention',
        'concreteFloor',
        'accentColor',
        'specialPurpose',
        'uncategorized',
      ],
    ],
    [
      'swatch',
      [
        'white',
        'ivory',
        'paleRed',
        'paleOrange',
        'paleYellow',
        'paleGreen',
        'paleBlue',
        'palePurple',
        'lightGray',
        'beige',
        'lightRed',
        'lightOrange',
        'lightYellow',
        'lightGreen',
        'lightBlue',
        'lightPurple',
        'gray',
        'wood',
        'red',
        'orange',
        'yellow',
        'green',
        'blue',
        'purple',
        'darkGray',
        'darkWood',
        'darkRed',
        'darkOrange',
        'mustard',
        'darkGreen',
        'darkBlue',
        'darkPurple',
        'black',
        'brown',
        'maroon',
        'brownOrange',
        'olive',
        'forest',
        'navy',
        'violet',
      ],
    ],
    ['catalog.category', ['lumber', 'board', 'cylinder', 'diyMaterial', 'printerParts', 'parts']],
    ['panel.left', ['tabFolder', 'tabAdd', 'tabPaint', 'tabFolderTip', 'tabAddTip', 'tabPaintTip']],
    ['toolbar.tool', ['move', 'moveTip', 'rotate', 'rotateTip', 'scale', 'scaleTip', 'edge', 'edgeTip']],
    [
      'settings.display.primaryColorName',
      [
        'blue',
        'sky',
        'cyan',
        'indigo',
        'violet',
        'purple',
        'fuchsia',
        'pink',
        'rose',
        'orange',
        'teal',
        'slate',
      ],
    ],
    ['settings.display.text3dFontName', ['notoSansJp']],
    ['about.licenses.note', ['oflLocation']],
    ['welcome.subtitles.timeOfDay', ['morning', 'day', 'evening', 'night']],
    ['welcome.subtitles.season', ['spring', 'summer', 'autumn', 'winter']],
  ];

  it.each(families)('%s covers every member in both languages', (prefix, members) => {
    for (const lang of languages)
      for (const member of members)
        expect(trees[lang].has(`${prefix}.${member}`), `${lang} ${prefix}.${member}`).toBe(true);
  });
});
