// The Japanese basic set: common home-centre stock. Prices are typical Japanese home-centre
// shelf prices in yen (2025-2026); gravities are air-dry densities of the woods and the usual
// densities of the metals and plastics.
import { buildGenres, rgb, type Genre } from './presetBuilders';
import type { SteelShape } from '../document/recordTypes';
import type { Standard } from './standardTypes';

const SPF = { specificGravity: 0.4, textureId: 1, diffuseColor: rgb(1, 1, 0.8) };
const SPF_PT = { specificGravity: 0.5, textureId: 1, diffuseColor: rgb(0.6, 0.7, 0.5) };
const PINE_PANEL = { specificGravity: 0.5, textureId: 2, diffuseColor: rgb(1, 1, 0.85) };
const STEEL = { specificGravity: 7.85, diffuseColor: rgb(0.1, 0.1, 0.2) };
const ALUMI = { specificGravity: 2.7, diffuseColor: rgb(0.92, 0.92, 0.93) };
const F6 = 1.82;

const spf = (nominal: string, w: number, h: number, price: number, note: string): Genre => ({
  name: `SPF ${nominal}材`,
  type: 'lumber',
  shared: SPF,
  sizes: [[`lumber.spf.${nominal}.6f`, w / 1000, h / 1000, F6, price, `${w}×${h}×1820mm (6F) ${note}`]],
});

const LUMBER: Genre[] = [
  spf('1x1', 19, 19, 250, '桟・細工用'),
  spf('1x2', 38, 19, 300, '補強・縁材'),
  spf('1x3', 63, 19, 400, '棚の縁・すのこ'),
  spf('1x4', 89, 19, 500, '棚板・すのこの定番'),
  spf('1x6', 140, 19, 800, '棚板・箱物'),
  spf('1x8', 184, 19, 1200, '棚板・天板'),
  spf('1x10', 235, 19, 1700, '幅広の棚板'),
  spf('1x12', 286, 19, 2200, '幅広の天板・側板'),
  spf('2x2', 38, 38, 450, '細めの柱・脚'),
  spf('2x3', 63, 38, 500, '軽めの骨組み'),
  {
    name: 'SPF 2x4材',
    type: 'lumber',
    shared: SPF,
    sizes: [
      ['lumber.spf.2x4.3f', 0.089, 0.038, 0.91, 350, '89×38×910mm (3F) 短尺'],
      ['lumber.spf.2x4.6f', 0.089, 0.038, 1.82, 600, '89×38×1820mm (6F) 国内DIY最定番'],
      ['lumber.spf.2x4.8f', 0.089, 0.038, 2.438, 850, '89×38×2438mm (8F) 柱・ディアウォール'],
      ['lumber.spf.2x4.12f', 0.089, 0.038, 3.658, 1500, '89×38×3658mm (12F) 長尺'],
    ],
  },
  spf('2x6', 140, 38, 1100, 'ベンチの座面・骨組み'),
  spf('2x8', 184, 38, 1600, '幅広の座面・階段'),
  spf('2x10', 235, 38, 2300, '厚手の天板'),
  spf('2x12', 286, 38, 3000, '厚手の幅広天板'),
  spf('4x4', 89, 89, 2000, '太い柱・デッキの束'),
  {
    name: 'ホワイトウッド 30×40',
    type: 'lumber',
    shared: { specificGravity: 0.45, textureId: 1, diffuseColor: rgb(1, 0.98, 0.88) },
    sizes: [['lumber.whitewood.30x40.4m', 0.04, 0.03, 4, 700, '40×30×4000mm 垂木・下地材']],
  },
  {
    name: 'ホワイトウッド 40×40',
    type: 'lumber',
    shared: { specificGravity: 0.45, textureId: 1, diffuseColor: rgb(1, 0.98, 0.88) },
    sizes: [['lumber.whitewood.40x40.4m', 0.04, 0.04, 4, 900, '40×40×4000mm 角材・骨組み']],
  },
  {
    name: '杉 角材 30×40',
    type: 'lumber',
    shared: { specificGravity: 0.38, textureId: 1, diffuseColor: rgb(0.95, 0.8, 0.6) },
    sizes: [['lumber.cedar.30x40.3m', 0.04, 0.03, 3, 500, '40×30×3000mm 垂木・野縁']],
  },
  {
    name: '杉 角材 45×45',
    type: 'lumber',
    shared: { specificGravity: 0.38, textureId: 1, diffuseColor: rgb(0.95, 0.8, 0.6) },
    sizes: [['lumber.cedar.45x45.3m', 0.045, 0.045, 3, 800, '45×45×3000mm 間柱・骨組み']],
  },
  {
    name: 'ヒノキ 角材 30×40',
    type: 'lumber',
    shared: { specificGravity: 0.41, textureId: 1, diffuseColor: rgb(1, 0.95, 0.8) },
    sizes: [['lumber.hinoki.30x40.3m', 0.04, 0.03, 3, 900, '40×30×3000mm 水回り・香りのよい角材']],
  },
  {
    name: '防腐SPF 2x4材',
    type: 'lumber',
    shared: SPF_PT,
    sizes: [['lumber.spf.pt.2x4.6f', 0.089, 0.038, 1.82, 900, '89×38×1820mm (6F) 屋外・ウッドデッキ']],
  },
  {
    name: '防腐SPF 2x6材',
    type: 'lumber',
    shared: SPF_PT,
    sizes: [['lumber.spf.pt.2x6.6f', 0.14, 0.038, 1.82, 1500, '140×38×1820mm (6F) 屋外・デッキ床板']],
  },
];

const BOARD: Genre[] = [
  {
    name: 'メルクシパイン集成材 13mm',
    type: 'board',
    shared: PINE_PANEL,
    sizes: [
      ['board.merkusi.13.250x910', 0.25, 0.013, 0.91, 900, '250×910mm 13mm厚 小物・棚板'],
      ['board.merkusi.13.300x1820', 0.3, 0.013, 1.82, 2000, '300×1820mm 13mm厚 棚板'],
    ],
  },
  {
    name: 'メルクシパイン集成材 18mm',
    type: 'board',
    shared: PINE_PANEL,
    sizes: [
      ['board.merkusi.18.250x1820', 0.25, 0.018, 1.82, 1900, '250×1820mm 18mm厚 棚板・側板'],
      ['board.merkusi.18.400x910', 0.4, 0.018, 0.91, 1500, '400×910mm 18mm厚 小さな天板'],
      ['board.merkusi.18.450x1820', 0.45, 0.018, 1.82, 3600, '450×1820mm 18mm厚 デスク天板'],
      ['board.merkusi.18.600x1820', 0.6, 0.018, 1.82, 4800, '600×1820mm 18mm厚 デスク・作業台'],
      ['board.merkusi.18.910x1820', 0.91, 0.018, 1.82, 6980, '910×1820mm 18mm厚 大判 (机/カウンター天板)'],
    ],
  },
  {
    name: 'メルクシパイン集成材 25mm',
    type: 'board',
    shared: PINE_PANEL,
    sizes: [['board.merkusi.25.910x1820', 0.91, 0.025, 1.82, 9800, '910×1820mm 25mm厚 厚手の天板']],
  },
  {
    name: 'ラジアタパイン集成材 18mm',
    type: 'board',
    shared: { specificGravity: 0.5, textureId: 2, diffuseColor: rgb(1, 0.95, 0.8) },
    sizes: [['board.radiata.18.910x1820', 0.91, 0.018, 1.82, 6500, '910×1820mm 18mm厚 節の少ない集成材']],
  },
  {
    name: 'アカシア集成材 20mm',
    type: 'board',
    shared: { specificGravity: 0.65, textureId: 2, diffuseColor: rgb(0.75, 0.55, 0.35) },
    sizes: [
      ['board.acacia.20.910x1825', 0.91, 0.02, 1.825, 15800, '910×1825mm 20mm厚 硬く重い天板'],
      ['board.acacia.20.500x1825', 0.5, 0.02, 1.825, 8800, '500×1825mm 20mm厚 カウンター・棚板'],
    ],
  },
  {
    name: '桐集成材 13mm',
    type: 'board',
    shared: { specificGravity: 0.3, textureId: 2, diffuseColor: rgb(1, 0.97, 0.9) },
    sizes: [
      ['board.paulownia.13.250x910', 0.25, 0.013, 0.91, 700, '250×910mm 13mm厚 軽い小物・箱'],
      ['board.paulownia.13.400x910', 0.4, 0.013, 0.91, 1100, '400×910mm 13mm厚 軽い棚板'],
    ],
  },
  {
    name: '針葉樹合板',
    type: 'board',
    shared: { specificGravity: 0.55, textureId: 6, diffuseColor: rgb(0.92, 0.78, 0.55) },
    sizes: [
      ['board.softplywood.9.910x1820', 0.91, 0.009, 1.82, 1900, '910×1820mm 9mm厚 壁・棚の背板'],
      ['board.softplywood.12.910x1820', 0.91, 0.012, 1.82, 2400, '910×1820mm 12mm厚 構造用'],
      ['board.softplywood.18.910x1820', 0.91, 0.018, 1.82, 3500, '910×1820mm 18mm厚 床・作業台'],
      ['board.softplywood.24.910x1820', 0.91, 0.024, 1.82, 4800, '910×1820mm 24mm厚 床下地'],
    ],
  },
  {
    name: 'シナベニヤ',
    type: 'board',
    shared: { specificGravity: 0.55, textureId: 3, diffuseColor: rgb(1, 0.96, 0.85) },
    sizes: [
      ['board.shina.4.910x1820', 0.91, 0.004, 1.82, 1500, '910×1820mm 4mm厚 背板・引き出し底'],
      ['board.shina.5.5.910x1820', 0.91, 0.0055, 1.82, 1800, '910×1820mm 5.5mm厚 背板・工作'],
      ['board.shina.9.910x1820', 0.91, 0.009, 1.82, 2800, '910×1820mm 9mm厚 家具・箱物'],
    ],
  },
  {
    name: 'ラワンベニヤ',
    type: 'board',
    shared: { specificGravity: 0.55, textureId: 3, diffuseColor: rgb(0.85, 0.6, 0.45) },
    sizes: [
      ['board.lauan.4.910x1820', 0.91, 0.004, 1.82, 1100, '910×1820mm 4mm厚 下地・背板'],
      ['board.lauan.5.5.910x1820', 0.91, 0.0055, 1.82, 1300, '910×1820mm 5.5mm厚 下地・工作'],
      ['board.lauan.9.910x1820', 0.91, 0.009, 1.82, 2000, '910×1820mm 9mm厚 下地・棚'],
    ],
  },
  {
    name: 'OSB合板',
    type: 'board',
    shared: { specificGravity: 0.65, textureId: 4, diffuseColor: rgb(0.85, 0.7, 0.45) },
    sizes: [
      ['board.osb.9.910x1820', 0.91, 0.009, 1.82, 1700, '910×1820mm 9mm厚 壁・見せる下地'],
      ['board.osb.12.910x1820', 0.91, 0.012, 1.82, 2200, '910×1820mm 12mm厚 壁・床'],
    ],
  },
  {
    name: 'MDF',
    type: 'board',
    shared: { specificGravity: 0.75, textureId: 7, diffuseColor: rgb(0.75, 0.6, 0.45) },
    sizes: [
      ['board.mdf.9.910x1820', 0.91, 0.009, 1.82, 2000, '910×1820mm 9mm厚 塗装・工作'],
      ['board.mdf.12.910x1820', 0.91, 0.012, 1.82, 2600, '910×1820mm 12mm厚 家具・棚'],
      ['board.mdf.18.910x1820', 0.91, 0.018, 1.82, 3800, '910×1820mm 18mm厚 スピーカー箱・天板'],
    ],
  },
  {
    name: '有孔ボード',
    type: 'board',
    shared: { specificGravity: 0.8, textureId: 3, diffuseColor: rgb(0.7, 0.55, 0.4) },
    sizes: [
      ['board.peg.5.5.910x1820', 0.91, 0.0055, 1.82, 1600, '910×1820mm 5.5mm厚 穴径5mm 25mmピッチ 壁面収納'],
    ],
  },
];

const ROUND_WOOD = { specificGravity: 0.6, textureId: 1, diffuseColor: rgb(0.95, 0.85, 0.6) };

const CYLINDER: Genre[] = [
  {
    name: 'パイン丸板',
    type: 'roundBoard',
    shared: { specificGravity: 0.5, diffuseColor: rgb(1, 1, 0.85) },
    sizes: [
      ['roundboard.pine.300.18', 0.3, 0.3, 0.018, 1200, 'Φ300mm 18mm厚 スツールの座面'],
      ['roundboard.pine.450.18', 0.45, 0.45, 0.018, 2800, 'Φ450mm 18mm厚 サイドテーブル天板'],
      ['roundboard.pine.600.25', 0.6, 0.6, 0.025, 5800, 'Φ600mm 25mm厚 丸テーブル天板'],
    ],
  },
  {
    name: '丸い板材',
    type: 'roundBoard',
    shared: { specificGravity: 0.5, diffuseColor: rgb(1, 0.95, 0.8) },
    sizes: [['roundboard.generic.300.18', 0.3, 0.3, 0.018, 1000, 'Φ300mm 18mm厚 汎用の丸板']],
  },
  {
    name: '丸棒 (ダボ用)',
    type: 'cylinder',
    shared: ROUND_WOOD,
    sizes: [
      ['cylinder.dowel.6.910', 0.006, 0.006, 0.91, 100, 'Φ6mm×910mm ダボ継ぎ用'],
      ['cylinder.dowel.8.910', 0.008, 0.008, 0.91, 120, 'Φ8mm×910mm ダボ継ぎ用'],
    ],
  },
  {
    name: 'ラミン丸棒',
    type: 'cylinder',
    shared: ROUND_WOOD,
    sizes: [
      ['cylinder.ramin.10.910', 0.01, 0.01, 0.91, 200, 'Φ10mm×910mm'],
      ['cylinder.ramin.15.910', 0.015, 0.015, 0.91, 280, 'Φ15mm×910mm'],
      ['cylinder.ramin.20.910', 0.02, 0.02, 0.91, 380, 'Φ20mm×910mm'],
      ['cylinder.ramin.25.910', 0.025, 0.025, 0.91, 550, 'Φ25mm×910mm'],
      ['cylinder.ramin.30.910', 0.03, 0.03, 0.91, 750, 'Φ30mm×910mm'],
    ],
  },
  {
    name: 'クローゼットパイプ',
    type: 'cylinder',
    shared: { specificGravity: 0.6, textureId: 1, diffuseColor: rgb(0.9, 0.75, 0.5) },
    sizes: [['cylinder.closetbar.25.1820', 0.025, 0.025, 1.82, 980, 'Φ25mm×1820mm 木製ハンガーパイプ']],
  },
];

const PVC = {
  tubeSubType: 'pvc',
  specificGravity: 1.4,
  specular: 0,
  diffuseColor: rgb(0.6, 0.62, 0.64),
} as const;
const METAL_TUBE = { specificGravity: 7.85, specular: 0.5 } as const;
const POLY_WAVE = { specular: 0.5, diffuseColor: rgb(0.8, 0.85, 1) } as const;
const GALVA_WAVE = { specular: 0.6, diffuseColor: rgb(0.78, 0.78, 0.78) } as const;
const MESH = { specular: 0.6, diffuseColor: rgb(0.745, 0.745, 0.745) } as const;

const steel = (shape: SteelShape, material: 'steel' | 'alumi') =>
  ({ steelShape: shape, steelMaterial: material, ...(material === 'steel' ? STEEL : ALUMI) }) as const;

const DIY: Genre[] = [
  {
    name: '塩ビパイプ',
    type: 'tube',
    shared: PVC,
    sizes: [
      ['tube.pvc.16.4m', 0.022, 0.022, 4, 900, 'VP16 外径22mm 厚2.7mm 4m', { tubeThickness: 0.0027 }],
      ['tube.pvc.20.4m', 0.026, 0.026, 4, 1100, 'VP20 外径26mm 厚2.7mm 4m', { tubeThickness: 0.0027 }],
      ['tube.pvc.25.4m', 0.032, 0.032, 4, 1500, 'VP25 外径32mm 厚3.1mm 4m', { tubeThickness: 0.0031 }],
      ['tube.pvc.40.4m', 0.048, 0.048, 4, 2800, 'VP40 外径48mm 厚3.6mm 4m', { tubeThickness: 0.0036 }],
    ],
  },
  {
    name: '単管パイプ',
    type: 'tube',
    shared: {
      tubeThickness: 0.0024,
      tubeSubType: 'plated',
      ...METAL_TUBE,
      diffuseColor: rgb(0.78, 0.78, 0.78),
    },
    sizes: [
      ['tube.tankan.48.6.2m', 0.0486, 0.0486, 2, 1500, '外径48.6mm 厚2.4mm 2m メッキ'],
      ['tube.tankan.48.6.3m', 0.0486, 0.0486, 3, 2200, '外径48.6mm 厚2.4mm 3m メッキ'],
    ],
  },
  {
    name: '樹脂コーティングパイプ',
    type: 'tube',
    shared: {
      tubeThickness: 0.0016,
      tubeSubType: 'coated',
      ...METAL_TUBE,
      diffuseColor: rgb(0.93, 0.9, 0.82),
    },
    sizes: [['tube.lamitec.48.4m', 0.048, 0.048, 4, 4200, '外径48mm 厚1.6mm 4m 樹脂被覆鋼管']],
  },
  {
    name: '鉄パイプ',
    type: 'tube',
    shared: {
      tubeThickness: 0.001,
      tubeSubType: 'steel',
      ...METAL_TUBE,
      diffuseColor: rgb(0.35, 0.35, 0.38),
    },
    sizes: [
      ['tube.iron.13.910', 0.013, 0.013, 0.91, 500, '外径13mm 厚1.0mm 910mm'],
      ['tube.iron.19.910', 0.019, 0.019, 0.91, 700, '外径19mm 厚1.0mm 910mm'],
    ],
  },
  {
    name: 'ポリカ波板 (小波)',
    type: 'waveBoard',
    shared: { waveThickness: 0.0007, waveSubType: 'sineSmall', ...POLY_WAVE },
    sizes: [
      ['wave.poly.small.6557.1820', 0.655, 0.012, 1.82, 1500, '655×1820mm 厚0.7mm'],
      ['wave.poly.small.6557.2730', 0.655, 0.012, 2.73, 2200, '655×2730mm 厚0.7mm'],
    ],
  },
  {
    name: 'ポリカ波板 (大波)',
    type: 'waveBoard',
    shared: { waveThickness: 0.0007, waveSubType: 'sineLarge', ...POLY_WAVE },
    sizes: [['wave.poly.large.6557.1820', 0.655, 0.018, 1.82, 1800, '655×1820mm 厚0.7mm']],
  },
  {
    name: 'ガルバ波板 (小波)',
    type: 'waveBoard',
    shared: { waveThickness: 0.0003, waveSubType: 'sineSmall', ...GALVA_WAVE },
    sizes: [['wave.galva.small.6557.1820', 0.655, 0.012, 1.82, 1300, '655×1820mm 厚0.3mm']],
  },
  {
    name: 'ガルバ波板 (大波)',
    type: 'waveBoard',
    shared: { waveThickness: 0.0003, waveSubType: 'sineLarge', ...GALVA_WAVE },
    sizes: [['wave.galva.large.6557.1820', 0.655, 0.018, 1.82, 1500, '655×1820mm 厚0.3mm']],
  },
  {
    name: 'ガルバ角波',
    type: 'waveBoard',
    shared: { waveThickness: 0.0003, waveSubType: 'trapezoidal', ...GALVA_WAVE },
    sizes: [['wave.galva.kakunami.910.1820', 0.91, 0.015, 1.82, 2500, '910×1820mm 厚0.3mm']],
  },
  {
    name: 'トタン波板 (小波)',
    type: 'waveBoard',
    shared: {
      waveThickness: 0.0003,
      waveSubType: 'sineSmall',
      specular: 0.6,
      diffuseColor: rgb(0.7, 0.72, 0.74),
    },
    sizes: [['wave.totan.small.6557.1820', 0.655, 0.012, 1.82, 1000, '655×1820mm 厚0.3mm']],
  },
  {
    name: '角目金網 (平織)',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'square', ...MESH },
    sizes: [['wireMesh.square.910.1820', 0.91, 0.002, 1.82, 3500, '910×1820mm 目合い13mm 平織']],
  },
  {
    name: '菱形金網 (エキスパンド)',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'diamond', ...MESH },
    sizes: [['wireMesh.diamond.910.1820', 0.91, 0.003, 1.82, 4800, '910×1820mm エキスパンドメタル']],
  },
  {
    name: '亀甲金網',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'hex', ...MESH },
    sizes: [
      ['wireMesh.hex.450.1000', 0.45, 0.002, 1, 800, '450×1000mm 亀甲20mm'],
      ['wireMesh.hex.910.1820', 0.91, 0.002, 1.82, 2800, '910×1820mm 亀甲20mm'],
    ],
  },
  {
    name: 'L角 鋼',
    type: 'steelProfile',
    shared: steel('lAngle', 'steel'),
    sizes: [
      ['steel.lAngle.steel.20', 0.02, 0.02, 1, 500, '20×20×3mm 1m', { steelThickness: 0.003 }],
      ['steel.lAngle.steel.30', 0.03, 0.03, 1, 700, '30×30×3mm 1m', { steelThickness: 0.003 }],
      ['steel.lAngle.steel.40', 0.04, 0.04, 1, 900, '40×40×3mm 1m', { steelThickness: 0.003 }],
    ],
  },
  {
    name: 'L角 アルミ',
    type: 'steelProfile',
    shared: steel('lAngle', 'alumi'),
    sizes: [
      ['steel.lAngle.alumi.20', 0.02, 0.02, 1, 600, '20×20×2mm 1m', { steelThickness: 0.002 }],
      ['steel.lAngle.alumi.30', 0.03, 0.03, 1, 900, '30×30×3mm 1m', { steelThickness: 0.003 }],
    ],
  },
  {
    name: 'フラットバー 鋼',
    type: 'steelProfile',
    shared: steel('flatBar', 'steel'),
    sizes: [
      ['steel.flatBar.steel.19', 0.019, 0.003, 1, 300, '19×3mm 1m', { steelThickness: 0.003 }],
      ['steel.flatBar.steel.32', 0.032, 0.0045, 1, 500, '32×4.5mm 1m', { steelThickness: 0.0045 }],
      ['steel.flatBar.steel.50', 0.05, 0.006, 1, 900, '50×6mm 1m', { steelThickness: 0.006 }],
    ],
  },
  {
    name: 'フラットバー アルミ',
    type: 'steelProfile',
    shared: steel('flatBar', 'alumi'),
    sizes: [
      ['steel.flatBar.alumi.20', 0.02, 0.002, 1, 350, '20×2mm 1m', { steelThickness: 0.002 }],
      ['steel.flatBar.alumi.30', 0.03, 0.003, 1, 550, '30×3mm 1m', { steelThickness: 0.003 }],
    ],
  },
  {
    name: '角パイプ 鋼',
    type: 'steelProfile',
    shared: steel('squareTube', 'steel'),
    sizes: [
      ['steel.squareTube.steel.19', 0.019, 0.019, 1, 600, '19×19×1.2mm 1m', { steelThickness: 0.0012 }],
      ['steel.squareTube.steel.25', 0.025, 0.025, 1, 800, '25×25×1.6mm 1m', { steelThickness: 0.0016 }],
    ],
  },
  {
    name: '角パイプ アルミ',
    type: 'steelProfile',
    shared: steel('squareTube', 'alumi'),
    sizes: [
      ['steel.squareTube.alumi.15', 0.015, 0.015, 1, 700, '15×15×1mm 1m', { steelThickness: 0.001 }],
      ['steel.squareTube.alumi.20', 0.02, 0.02, 1, 900, '20×20×1.5mm 1m', { steelThickness: 0.0015 }],
    ],
  },
  {
    name: 'チャンネル 鋼',
    type: 'steelProfile',
    shared: steel('channel', 'steel'),
    sizes: [
      ['steel.channel.steel.60', 0.06, 0.03, 1, 3200, '60×30×2.3mm 1m', { steelThickness: 0.0023 }],
      ['steel.channel.steel.100', 0.1, 0.05, 1, 5200, '100×50×2.3mm 1m', { steelThickness: 0.0023 }],
    ],
  },
];

export const PRESET_BASIC_JA_STANDARDS: Standard[] = buildGenres([...LUMBER, ...BOARD, ...CYLINDER, ...DIY]);
