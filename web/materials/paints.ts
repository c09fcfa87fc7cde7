// Paint records and the built-in paint catalogue.
import type { Rgb } from '../document/recordTypes';

export type PaintFinish = 'flat' | 'smooth' | 'rough' | 'wood' | 'transparent';

export interface PaintSpec {
  /** Millilitres; 0 = unknown. */
  capacity: number;
  /** Square metres one can covers; 0 = unknown. */
  area: number;
  /** Price of one can; 0 = unknown. */
  price: number;
}

export interface Paint {
  id: string;
  name: string;
  category?: string;
  color: Rgb;
  finish: PaintFinish;
  maker?: string;
  url?: string;
  notes?: string;
  specs: PaintSpec[];
}

export interface PaintCatalog {
  id: string;
  name: string;
  isPreset: boolean;
  region?: 'ja-JP' | 'en-US';
  createdAt: string;
  updatedAt: string;
  paints: Paint[];
}

export const PRESET_DIY_ID = 'preset.diy';
export const PAINT_SHELF_ID = 'user.shelf';
export const PAINT_SNAPSHOT_ID = 'snapshot';

const channel = (hex: string, at: number): number =>
  Math.round((parseInt(hex.slice(at, at + 2), 16) / 255) * 10000) / 10000;
export const hexToRgb = (hex: string): Rgb => ({
  r: channel(hex, 0),
  g: channel(hex, 2),
  b: channel(hex, 4),
});

// category, name, colour, finish: in catalogue order, numbered from 001.
const PRESET_DIY_ROWS: readonly (readonly [string, string, string, PaintFinish])[] = [
  ['木材用ステイン', 'ナチュラル', 'D4B896', 'wood'],
  ['木材用ステイン', 'メープル', 'C49058', 'wood'],
  ['木材用ステイン', 'レッドオーク', 'A87045', 'wood'],
  ['木材用ステイン', 'オーク', 'A07A4A', 'wood'],
  ['木材用ステイン', 'ケヤキ', '8B5A2B', 'wood'],
  ['木材用ステイン', 'チーク', '7A5234', 'wood'],
  ['木材用ステイン', 'マホガニー', '6B2C1A', 'wood'],
  ['木材用ステイン', 'ウォルナット', '4A2E1A', 'wood'],
  ['木材用ステイン', 'ダークオーク', '2D1F12', 'wood'],
  ['木材用ステイン', 'エボニー', '1A1108', 'wood'],
  ['ワックス系', 'クリア', 'E5D5B8', 'wood'],
  ['ワックス系', 'オールドパイン', 'B89160', 'wood'],
  ['ワックス系', 'ラスティックパイン', '8A6F47', 'wood'],
  ['ワックス系', 'アンティークブラウン', '5C3C24', 'wood'],
  ['ワックス系', 'スパニッシュマホガニー', '6B2C1C', 'wood'],
  ['ワックス系', 'チューダーオーク', '4A3520', 'wood'],
  ['ワックス系', 'ジャコビアン', '3D2410', 'wood'],
  ['ワックス系', 'ラックブラック', '1A1208', 'wood'],
  ['ミルクペイント', 'スノーホワイト', 'F0E6D0', 'flat'],
  ['ミルクペイント', 'クリームバニラ', 'E5D5A6', 'flat'],
  ['ミルクペイント', 'バターミルク', 'E8C788', 'flat'],
  ['ミルクペイント', 'ローズピンク', 'D4A8B0', 'flat'],
  ['ミルクペイント', 'インディアンレッド', 'A85842', 'flat'],
  ['ミルクペイント', 'ピスタチオ', '9CB28D', 'flat'],
  ['ミルクペイント', 'ハーブグリーン', '5C7A5C', 'flat'],
  ['ミルクペイント', 'ディキシーブルー', '6B8B95', 'flat'],
  ['ミルクペイント', 'ドラフトブルー', '2D3F5C', 'flat'],
  ['ミルクペイント', 'ピッチブラック', '1F1F1D', 'flat'],
  ['ソリッドカラー', 'ピュアホワイト', 'FAFAF7', 'flat'],
  ['ソリッドカラー', 'アイボリー', 'F0E6D2', 'flat'],
  ['ソリッドカラー', 'ベージュ', 'D4C4A8', 'flat'],
  ['ソリッドカラー', 'ライトグレー', 'C8C5BD', 'flat'],
  ['ソリッドカラー', 'グレー', '8B8A85', 'flat'],
  ['ソリッドカラー', 'チャコール', '3F3F3D', 'flat'],
  ['ソリッドカラー', 'マットブラック', '1A1A18', 'flat'],
  ['アイアン塗料', 'アイアンブラック', '2C2C2A', 'rough'],
  ['アイアン塗料', 'アイアンブラウン', '3D2817', 'rough'],
  ['アイアン塗料', 'ミリタリーグリーン', '2F4A2F', 'rough'],
  ['アイアン塗料', 'アンティークシルバー', 'B8B8B5', 'rough'],
  ['屋外木部用', 'ピニー', 'C49060', 'wood'],
  ['屋外木部用', 'シルバグレイ', '8C8A82', 'wood'],
  ['屋外木部用', 'チーク', '6B4226', 'wood'],
  ['屋外木部用', 'やすらぎ', '4A3520', 'wood'],
  ['屋外木部用', 'パリサンダ', '5C3D2A', 'wood'],
  ['屋外木部用', 'オリーブ', '5C5C2D', 'wood'],
  ['屋外木部用', 'タンネングリーン', '2D4A2D', 'wood'],
  ['屋外木部用', 'ジェットブラック', '1A1410', 'wood'],
  ['錆止め', 'ホワイト錆止め', 'E0DDD4', 'flat'],
  ['錆止め', 'シルバー錆止め', 'A8A8A2', 'flat'],
  ['錆止め', 'グレー錆止め', '707070', 'flat'],
  ['錆止め', '赤錆色', '8B3A2F', 'flat'],
  ['錆止め', 'ブラウン錆止め', '5C3A24', 'flat'],
  ['コンクリート・床用', 'ライトベージュ', 'C8B898', 'flat'],
  ['コンクリート・床用', 'ライトグレー', 'B0AEA5', 'flat'],
  ['コンクリート・床用', 'ニュートラルグレー', '7C7B75', 'flat'],
  ['コンクリート・床用', 'ダークグレー', '4A4A45', 'flat'],
  ['コンクリート・床用', 'ティールグリーン', '4A6B6B', 'flat'],
  ['コンクリート・床用', 'レッドブラウン', '8B4A30', 'flat'],
  ['アクセントカラー', 'ネイビーブルー', '1F2D52', 'flat'],
  ['アクセントカラー', 'ボトルグリーン', '1F4A2D', 'flat'],
  ['アクセントカラー', 'バーガンディ', '6B1F2A', 'flat'],
  ['アクセントカラー', 'テラコッタ', 'B05F3C', 'flat'],
  ['アクセントカラー', 'マスタード', 'C49B2D', 'flat'],
  ['アクセントカラー', 'ミントグリーン', 'A8D8C0', 'flat'],
  ['アクセントカラー', 'パステルブルー', 'B5D4E0', 'flat'],
  ['アクセントカラー', 'ダスティピンク', 'C58E8E', 'flat'],
  ['特殊用途', '黒板塗料(黒)', '1A1A18', 'flat'],
  ['特殊用途', '黒板塗料(緑)', '1F4032', 'flat'],
  ['特殊用途', 'マグネット下地', '4A4A48', 'flat'],
  ['特殊用途', '蛍光イエロー', 'E8E83C', 'flat'],
  ['特殊用途', '蓄光ブルー', 'C0E8E8', 'flat'],
];

const PRESET_TIME = '2026-05-01T00:00:00Z';

export const PRESET_DIY_CATALOG: Readonly<PaintCatalog> = Object.freeze({
  id: PRESET_DIY_ID,
  name: 'DIY 塗料カタログ',
  isPreset: true,
  createdAt: PRESET_TIME,
  updatedAt: PRESET_TIME,
  paints: PRESET_DIY_ROWS.map(([category, name, hex, finish], i) => ({
    id: `preset-diy-${String(i + 1).padStart(3, '0')}-${category}-${name}`,
    name,
    category,
    color: hexToRgb(hex),
    finish,
    url: '',
    notes: '',
    specs: [],
  })),
});
