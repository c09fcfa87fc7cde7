// The four built-in standard sets, frozen: the store hands out these records for the whole run.
import { PRESET_BASIC_JA_STANDARDS } from './presetBasicJa';
import { PRESET_BASIC_US_STANDARDS } from './presetBasicUs';
import { deepFreeze, orderedStandard, rgb } from './presetBuilders';
import type { Standard, StandardSet } from './standardTypes';
import type { ExtrudeShape } from '../document/recordTypes';

const NAMING_REMARKS_JA =
  '同じジャンルの規格は同じ名前にまとめ、長さや幅の違いはサイズ違いとして並べています。';
const NAMING_REMARKS_EN =
  'Standards of one genre share one name; their lengths and widths are listed as size variants.';

const PRINTER_COLOR = rgb(128 / 255, 222 / 255, 234 / 255);

// shape, Japanese name, English name, size, extra fields
const PRINTER_ROWS: readonly (readonly [
  ExtrudeShape,
  string,
  string,
  [number, number, number],
  Partial<Standard>?,
])[] = [
  ['panel', '四角い板パーツ', 'Square Plate', [0.1, 0.001, 0.1]],
  ['square', '四角柱パーツ', 'Square Prism', [0.02, 0.02, 0.04]],
  ['circle', '円柱パーツ', 'Cylinder', [0.02, 0.02, 0.04]],
  ['cone', '円錐パーツ', 'Cone', [0.02, 0.02, 0.04]],
  ['sphere', '球パーツ', 'Sphere', [0.02, 0.02, 0.02]],
  ['frustum', '円錐台パーツ', 'Truncated Cone', [0.02, 0.02, 0.04], { extrudeTopDiameter: 0.01 }],
  ['rightTriangle', '直角三角柱パーツ', 'Right Triangular Prism', [0.02, 0.02, 0.04]],
  ['quadrantCylinder', '1/4円柱パーツ', 'Quarter Cylinder', [0.02, 0.02, 0.04]],
  ['roundHole', '丸い穴パーツ', 'Round Hole', [0.022, 0.022, 0.005], { extrudeHoleDiameter: 0.02 }],
  ['hexagonalHole', '六角穴パーツ', 'Hexagonal Hole', [0.022, 0.022, 0.005], { extrudeHoleDiameter: 0.02 }],
  ['pipe', 'パイプパーツ', 'Pipe', [0.022, 0.022, 0.04], { extrudeHoleDiameter: 0.02 }],
  ['text', '文字パーツ', 'Text', [0.02, 0.02, 0.005], { extrudeText: 'Text' }],
];

function printerParts(english: boolean): Standard[] {
  return PRINTER_ROWS.map(([shape, ja, en, [x, y, z], extra]) =>
    orderedStandard({
      id: `printerParts.${shape}`,
      name: english ? en : ja,
      category: 'printerParts',
      targetType: 'extrude',
      size: { x, y, z },
      extrudeShape: shape,
      ...extra,
      specificGravity: 0.5,
      diffuseColor: { ...PRINTER_COLOR },
    }),
  );
}

export const PRESET_STANDARD_SETS: readonly StandardSet[] = deepFreeze([
  {
    id: 'preset.basic',
    name: '標準の規格',
    version: '3.1',
    editable: false,
    region: 'ja-JP',
    currency: 'JPY',
    remarks: NAMING_REMARKS_JA,
    standards: PRESET_BASIC_JA_STANDARDS,
  },
  {
    id: 'preset.basic.us',
    name: 'North American Standard',
    version: '3.1',
    editable: false,
    region: 'en-US',
    currency: 'USD',
    remarks: NAMING_REMARKS_EN,
    standards: PRESET_BASIC_US_STANDARDS,
  },
  {
    id: 'preset.printerParts',
    name: '3Dプリンタパーツ',
    version: '4.0',
    editable: false,
    region: 'ja-JP',
    standards: printerParts(false),
  },
  {
    id: 'preset.printerParts.us',
    name: '3D Printer Parts',
    version: '4.0',
    editable: false,
    region: 'en-US',
    standards: printerParts(true),
  },
]);
