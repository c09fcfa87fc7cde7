// The standard palette and the two maker paint catalogues: constant data the paint panel, the
// paint editor and the property panel offer. Designs store these paints' ids.
import type { Rgb } from '../document/recordTypes';
import { TAILWIND_V3_PALETTE } from './paletteTable';
import { hexToRgb, type Paint, type PaintCatalog, type PaintFinish, type PaintSpec } from './paints';

const four = (v: number) => Math.round((v / 255) * 10000) / 10000;
const PALETTE_SHADES = [200, 300, 400, 500, 600, 700, 800, 900] as const;

export interface PaletteEntry {
  key: string;
  hue: string;
  color: Rgb;
}

/** White, black, then each hue's shades 200 to 900: 178 entries. */
export const STANDARD_PALETTE: readonly PaletteEntry[] = Object.freeze([
  { key: 'white', hue: 'mono', color: { r: 1, g: 1, b: 1 } },
  { key: 'black', hue: 'mono', color: { r: 0, g: 0, b: 0 } },
  ...TAILWIND_V3_PALETTE.flatMap(([hue, shades]) =>
    PALETTE_SHADES.map((shade) => {
      const [r, g, b] = shades[shade];
      return { key: `${hue}-${shade}`, hue, color: { r: four(r), g: four(g), b: four(b) } };
    }),
  ),
]);

let palettePaints: readonly Paint[] | null = null;

/** The palette as paints, built once. */
export function standardPalettePaints(): readonly Paint[] {
  palettePaints ??= Object.freeze(
    STANDARD_PALETTE.map((entry) => ({
      id: `standard-${entry.key}`,
      name: entry.key,
      color: { ...entry.color },
      finish: 'wood' as const,
      specs: [{ capacity: 0, area: 0, price: 0 }],
    })),
  );
  return palettePaints;
}

const spec = (capacity: number, area: number, price: number): PaintSpec => ({ capacity, area, price });
const slug = (text: string) =>
  text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-|-$/g, '');

interface UsLine {
  category: string;
  maker: string;
  url: string;
  notes: string;
  paints: readonly (readonly [string, number, number, number, PaintFinish, PaintSpec[]?])[];
  specs: PaintSpec[];
  finish: PaintFinish;
}

const US_LINES: readonly UsLine[] = [
  {
    category: 'Behr Premium Plus',
    maker: 'Behr paint',
    url: 'https://www.behr.com/',
    notes: 'Interior paint and primer in one. Washable, low-odour finish for walls and trim.',
    finish: 'flat',
    specs: [spec(946.353, 11, 24.98), spec(3785.412, 44, 39.98)],
    paints: [
      ['Ultra Pure White', 1, 1, 1, 'flat'],
      ['Black Suede', 0.18, 0.18, 0.18, 'flat'],
      ['Marquee Navy', 0.13, 0.2, 0.36, 'smooth', [spec(946.353, 11, 27.98), spec(3785.412, 44, 44.98)]],
      ['Sage Green', 0.62, 0.69, 0.55, 'flat'],
      ['Brick Red', 0.55, 0.21, 0.18, 'flat'],
    ],
  },
  {
    category: "Rust-Oleum Painter's Touch 2X",
    maker: 'Rust-Oleum paint',
    url: 'https://www.rustoleum.com/',
    notes: 'Spray paint and primer for wood, metal, plastic and more. Covers in one coat.',
    finish: 'smooth',
    specs: [spec(354.882, 1.8, 5.98)],
    paints: [
      ['Gloss White', 1, 1, 1, 'smooth'],
      ['Flat Black', 0.06, 0.06, 0.06, 'flat'],
      ['Apple Red', 0.78, 0.16, 0.13, 'smooth'],
      ['Hunter Green', 0.21, 0.36, 0.24, 'smooth'],
      ['Sun Yellow', 0.98, 0.78, 0.13, 'smooth'],
    ],
  },
  {
    category: 'Rust-Oleum Stops Rust',
    maker: 'Rust-Oleum paint',
    url: 'https://www.rustoleum.com/',
    notes: 'Oil-based enamel that keeps rust from forming on metal, indoors and out.',
    finish: 'smooth',
    specs: [spec(354.882, 1.6, 7.48), spec(946.353, 9, 13.98)],
    paints: [
      ['Hammered Black', 0.14, 0.14, 0.16, 'rough', [spec(354.882, 1.5, 8.48)]],
      ['Gloss Aluminum', 0.71, 0.71, 0.74, 'smooth'],
      ['Satin Espresso', 0.24, 0.16, 0.12, 'smooth'],
      ['Gloss Cobalt', 0.05, 0.27, 0.55, 'smooth'],
      ['Flat White', 0.95, 0.95, 0.93, 'flat'],
    ],
  },
  {
    category: 'Krylon Fusion All-In-One',
    maker: 'Krylon spray paint',
    url: 'https://www.krylon.com/',
    notes: 'Spray paint and primer that bonds to plastic, metal, wood and glass without sanding.',
    finish: 'smooth',
    specs: [spec(354.882, 1.7, 7.49)],
    paints: [
      ['Gloss White', 1, 1, 1, 'smooth'],
      ['Satin Black', 0.09, 0.09, 0.09, 'smooth'],
      ['Patio', 0.3, 0.55, 0.55, 'smooth'],
      ['Khaki', 0.68, 0.6, 0.43, 'smooth'],
      ['Burgundy', 0.42, 0.13, 0.18, 'smooth'],
    ],
  },
  {
    category: 'Minwax Wood Finish',
    maker: 'Minwax wood stain',
    url: 'https://www.minwax.com/',
    notes: 'Oil-based penetrating stain that brings out the grain of bare wood.',
    finish: 'wood',
    specs: [spec(236.588, 8, 7.98), spec(946.353, 32, 16.98)],
    paints: [
      ['Golden Oak', 0.74, 0.56, 0.35, 'wood'],
      ['Special Walnut', 0.43, 0.3, 0.22, 'wood'],
      ['Ebony', 0.08, 0.07, 0.06, 'wood'],
      ['Red Mahogany', 0.5, 0.21, 0.16, 'wood'],
      ['Natural', 0.8, 0.66, 0.46, 'wood'],
    ],
  },
];

let usNumber = 0;
export const US_MAKER_CATALOG: Readonly<PaintCatalog> = Object.freeze({
  id: 'us-maker-paints',
  name: 'US maker paints',
  isPreset: true,
  region: 'en-US',
  createdAt: '2026-05-12T00:00:00Z',
  updatedAt: '2026-05-12T00:00:00Z',
  paints: US_LINES.flatMap((line) =>
    line.paints.map(([name, r, g, b, finish, own]): Paint => {
      usNumber += 1;
      const maker = line.maker.split(' ')[0];
      return {
        id: `us-maker-${String(usNumber).padStart(3, '0')}-${slug(maker)}-${slug(name)}`,
        name,
        color: { r, g, b },
        finish,
        maker: line.maker,
        url: line.url,
        notes: line.notes,
        specs: structuredClone(own ?? line.specs),
        category: line.category,
      };
    }),
  ),
});

interface JaLine {
  category: string;
  maker: string;
  finish: PaintFinish;
  url: string;
  description: string;
  specs: PaintSpec[];
  colors: string;
}

const TURNER = 'ターナー色彩㈱';
const JA_LINES: readonly JaLine[] = [
  {
    category: 'ミルクペイント',
    maker: TURNER,
    finish: 'flat',
    url: 'https://www.turner.co.jp/',
    description: '水性で、乾くと素朴でマットな風合いになる塗料。木部や壁に使えます。',
    specs: [spec(200, 1, 800), spec(450, 2.2, 1650), spec(1200, 6, 3400)],
    colors:
      'スノーホワイト FFFFFF, インクブラック 040000, ハニーマスタード F7DA7B, サンフラワーオレンジ EAA24D, ゴールデンレッド C3503E, アンティークコーラル A5695E, フロリダピンク F2C2A9, ビンテージワイン 822F2D, クリームバニラ F1DCC8, ヘンプベージュ BFAF94, ピスタチオグリーン 819E97, グリーンアーミー 667E69, クロコダイルグリーン 3D654C, インディアンターコイズ 3C99B1, トリトンブルー 6391B7, ディキシーブルー 314253',
  },
  {
    category: 'ミルクペイントforガーデン',
    maker: TURNER,
    finish: 'flat',
    url: 'https://www.turner.co.jp/',
    description: '屋外の木部向けの水性塗料。雨や日差しに強く、マットな仕上がりです。',
    specs: [spec(200, 1, 900), spec(450, 2.2, 1700), spec(1200, 6, 3700)],
    colors:
      'ミルキーホワイト FFFFFF, バタークリーム FEEFCE, ミルクティーグレージュ C5ACA0, チョコレートブラウン 471D00, ナチュラルミント 7BA99C, カントリーオリーブ 646133, クラウディーブルー 81A3BC, モルタルグレー 686B6E, クランベリーレッド CE5140, アンティークローズ B4757E, ミモザイエロー DAAD41, フォレストツリー 004D20, ジーンズブルー 397498, ミッドナイトブルー 27434A',
  },
  {
    category: 'アイアンペイント',
    maker: TURNER,
    finish: 'rough',
    url: 'https://www.turner.co.jp/',
    description: '塗るだけで鉄のような質感になる水性塗料。木や紙、プラスチックにも塗れます。',
    specs: [spec(200, 2, 1320), spec(500, 5, 2750), spec(3000, 30, 14850)],
    colors:
      'アイアンブラック 1F201D, アイアンブラウン 5A4F47, アンティークゴールド AD976E, アンティークシルバー 8C938E, アンティークブロンズ 9A6133, ライトゴールド BFA655, ブロンズグリーン 5B7864, グリーンパティナ 538C7F',
  },
  {
    category: 'オールドウッドワックス',
    maker: TURNER,
    finish: 'wood',
    url: 'https://www.turner.co.jp/',
    description: '塗り込むだけで古材のような色と艶が出る、木部用の着色ワックス。',
    specs: [spec(350, 10, 3000)],
    colors:
      'ジャコビーン 5C4942, チュダーオーク 906849, ラスティックパイン B8895F, ウォルナット 4D3F34, チーク 8D5B4A, アンティークグレー 6D6052, チャコールグレー 948370, スモークグレー 9E927C, ベージュグレー C3A888, ホワイト DED6C9',
  },
  {
    category: 'ワトコオイル',
    maker: '北三㈱',
    finish: 'wood',
    url: 'https://www.kitasan.co.jp/',
    description: '木に浸み込んで固まる植物油ベースの仕上げ材。木目を生かした自然な艶になります。',
    specs: [spec(200, 2, 1595), spec(1000, 10, 4070), spec(3600, 36, 10747), spec(16000, 160, 40051)],
    colors:
      'ナチュラル C59E71, ホワイト DDD5CD, チェリー 9E5F41, マホガニー A85C47, エボニー 855F41, ドリフトウッド 998472, ミディアムウォルナット B78A57, ダークウォルナット A5774E',
  },
];

let jaNumber = 0;
export const JA_MAKER_CATALOG: Readonly<PaintCatalog> = Object.freeze({
  id: 'legacy-maker-paints',
  name: '旧版同梱メーカー塗料カタログ',
  isPreset: true,
  region: 'ja-JP',
  createdAt: '2026-05-01T00:00:00Z',
  updatedAt: '2026-05-01T00:00:00Z',
  paints: JA_LINES.flatMap((line) =>
    line.colors.split(', ').map((pair): Paint => {
      const [name, hex] = pair.split(' ');
      jaNumber += 1;
      return {
        id: `legacy-maker-${String(jaNumber).padStart(3, '0')}-${line.maker}-${name}`,
        name,
        color: hexToRgb(hex),
        finish: line.finish,
        maker: line.maker,
        url: line.url,
        notes: `[ブランド: ${line.category}] ${line.description}`,
        specs: structuredClone(line.specs),
        category: line.category,
      };
    }),
  ),
});

/** The maker catalogue of a region: the US one for en-US, the Japanese one otherwise. */
export function makerCatalogForRegion(region: string): Readonly<PaintCatalog> {
  return region === 'en-US' ? US_MAKER_CATALOG : JA_MAKER_CATALOG;
}
