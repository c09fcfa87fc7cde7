// The built-in part models offered in the shape shelf, by category, with their Japanese labels.
// English labels are made from the model names (partsCatalog.ts).

export interface BuiltinCategoryRow {
  id: string;
  labelJa: string;
  entries: readonly (readonly [modelName: string, labelJa: string])[];
}

export const BUILTIN_CATALOG_ROWS: readonly BuiltinCategoryRow[] = [
  {
    id: 'Brick',
    labelJa: 'レンガ',
    entries: [
      ['Brick/Brick (Common).dmesh', '赤レンガ（キホン）'],
      ['Brick/Brick (Half).dmesh', '赤レンガ（ハンマス）'],
      ['Brick/Brick (Other).dmesh', '赤レンガ（ヨーカン）'],
      ['Brick/Brick (Thin).dmesh', '赤レンガ（ハンペン）'],
      ['Brick/Paving Brick (Common).dmesh', '敷・積両用レンガ ブリックヤード（キホン）'],
      ['Brick/Paving Brick (Half).dmesh', '敷・積両用レンガ ブリックヤード（ハンマス）'],
    ],
  },
  {
    id: 'Car Model',
    labelJa: '車モデル',
    entries: [
      ['Car Model/Compact Car.dmesh', 'コンパクトカー'],
      ['Car Model/Light Vehicle.dmesh', '軽自動車'],
      ['Car Model/Minivan.dmesh', 'ミニバン'],
      ['Car Model/Sedan.dmesh', 'セダン'],
    ],
  },
  {
    id: 'Concrete',
    labelJa: 'コンクリート製品',
    entries: [
      ['Concrete/Base-Stone 2 x 4 Block 75.dmesh', '沓石2x4ブロック 75用'],
      ['Concrete/Base-Stone 2 x 4 Block 90.dmesh', '沓石2x4ブロック 90用'],
      ['Concrete/Base-Stone With Paddle 150.dmesh', '羽子板付 沓石 150'],
      ['Concrete/Base-Stone With Paddle 240.dmesh', '羽子板付 沓石 240'],
      ['Concrete/Fence Block 180 x 250.dmesh', 'フェンスブロック180x250'],
      ['Concrete/Fence Block 180 x 450.dmesh', 'フェンスブロック180x450'],
      ['Concrete/Lightweight Block 10cm  (Common).dmesh', '軽量ブロック10cm（キホン）'],
      ['Concrete/Lightweight Block 10cm  (Half).dmesh', '軽量ブロック10cm（半マス）'],
      ['Concrete/Lightweight Block 10cm  (Other).dmesh', '軽量ブロック10cm（ヨーカン）'],
      ['Concrete/Lightweight Block 10cm  (Thin).dmesh', '軽量ブロック10cm（スミ）'],
      ['Concrete/Lightweight Block 12cm  (Common).dmesh', '軽量ブロック12cm（キホン）'],
      ['Concrete/Lightweight Block 12cm  (Half).dmesh', '軽量ブロック12cm（半マス）'],
      ['Concrete/Lightweight Block 12cm  (Thin).dmesh', '軽量ブロック12cm（スミ）'],
      ['Concrete/Lightweight Block 15cm  (Common).dmesh', '軽量ブロック15cm（キホン）'],
      ['Concrete/Lightweight Block 15cm  (Half).dmesh', '軽量ブロック15cm（半マス）'],
      ['Concrete/Lightweight Block 15cm  (Thin).dmesh', '軽量ブロック15cm（スミ）'],
    ],
  },
  {
    id: 'Doll Model',
    labelJa: '人モデル',
    entries: [
      ['Doll Model/Adult 170cm.dmesh', '大人170cm'],
      ['Doll Model/Baby 100cm.dmesh', '幼児100cm'],
      ['Doll Model/Child 130cm.dmesh', '子供130cm'],
      ['Doll Model/Sitting Adult 170cm.dmesh', '座った大人170cm'],
      ['Doll Model/Sitting Baby 100cm.dmesh', '座った幼児100cm'],
      ['Doll Model/Sitting Child 130cm.dmesh', '座った子供130cm'],
    ],
  },
  {
    id: 'Hinge',
    labelJa: '蝶番',
    entries: [
      ['Hinge/Hinge 25mm.dmesh', '蝶番25mm'],
      ['Hinge/Hinge 32mm.dmesh', '蝶番32mm'],
      ['Hinge/Hinge 38mm.dmesh', '蝶番38mm'],
      ['Hinge/Hinge 51mm.dmesh', '蝶番51mm'],
      ['Hinge/Hinge 64mm.dmesh', '蝶番64mm'],
    ],
  },
  {
    id: 'LABRICO',
    labelJa: 'LABRICO(ラブリコ)',
    entries: [
      ['LABRICO/1x4 Adjuster.dmesh', '1×4アジャスター'],
      ['LABRICO/2x4 Adjuster.dmesh', '2×4アジャスター'],
      ['LABRICO/1x4 Adjuster support.dmesh', '1×4アジャスターサポート'],
      ['LABRICO/2x4 Joint Set.dmesh', '2×4ジョイント_セット'],
      ['LABRICO/2x4 Strong prop cap.dmesh', '2×4強力突ぱりキャップ'],
      ['LABRICO/2x4 Shelf holder-double.dmesh', '2×4棚受ダブル'],
      ['LABRICO/2x4 Shelf holder-single.dmesh', '2×4棚受シングル'],
      ['LABRICO/Shelf holder.dmesh', 'シェルフサポート'],
      ['LABRICO/1x4 Shelf holder.dmesh', '1×4棚受'],
      ['LABRICO/1x6 Shelf holder.dmesh', '1×6棚受'],
      ['LABRICO/1x8 Shelf holder.dmesh', '1×8棚受'],
      ['LABRICO/TV hanger.dmesh', 'テレビハンガー'],
    ],
  },
  {
    id: 'LABRICO-IRON',
    labelJa: 'LABRICO IRON(ラブリコアイアン)',
    entries: [
      ['LABRICO-IRON/1x4 Adjuster Iron.dmesh', '1×4アジャスターアイアン'],
      ['LABRICO-IRON/2x4 Adjuster Iron.dmesh', '2×4アジャスターアイアン'],
      ['LABRICO-IRON/Joint.dmesh', 'ジョイントアイアン'],
      ['LABRICO-IRON/Rod L.dmesh', '伸縮アイアンロッドL'],
      ['LABRICO-IRON/Rod M.dmesh', '伸縮アイアンロッドM'],
      ['LABRICO-IRON/Rod S.dmesh', '伸縮アイアンロッドS'],
      ['LABRICO-IRON/Shelf Support.dmesh', 'シェルフサポートアイアン'],
    ],
  },
  {
    id: 'Metallic Material',
    labelJa: '金物など',
    entries: [
      ['Metallic Material/Castor-30mm (Capacity 5kg).dmesh', 'キャスター30mm（耐荷重5kg）'],
      ['Metallic Material/Castor-40mm (Capacity 10kg).dmesh', 'キャスター40mm（耐荷重10kg）'],
      ['Metallic Material/Castor-50mm (Capacity 15kg).dmesh', 'キャスター50mm（耐荷重15kg）'],
      ['Metallic Material/Ceramics Konb.dmesh', '陶器つまみ'],
      ['Metallic Material/Handle (Large).dmesh', '取手（大）'],
      ['Metallic Material/Handle (Small).dmesh', '取手（小）'],
    ],
  },
  {
    id: 'Tile',
    labelJa: 'タイル',
    entries: [
      ['Tile/Interior Tile 100 Square.dmesh', '内装タイル 100角'],
      ['Tile/Interior Tile 50 Square.dmesh', '内装タイル 50角'],
    ],
  },
];
