// The North American basic set: common big-box store stock. Prices are typical US store shelf
// prices in dollars (2025-2026); gravities are air-dry densities of the woods and the usual
// densities of the metals and plastics.
import type { SteelShape } from '../document/recordTypes';
import { buildGenres, rgb, type Genre, type SizeRow } from './presetBuilders';
import type { Standard } from './standardTypes';

const IN = 0.0254;
const SPF = { specificGravity: 0.4, textureId: 1, diffuseColor: rgb(1, 1, 0.8) };
const CEDAR = { specificGravity: 0.35, textureId: 1, diffuseColor: rgb(0.85, 0.6, 0.45) };
const PT = { specificGravity: 0.5, textureId: 1, diffuseColor: rgb(0.6, 0.7, 0.5) };
const PINE_PANEL = { specificGravity: 0.5, textureId: 2, diffuseColor: rgb(1, 1, 0.85) };
const STEEL = { specificGravity: 7.85, diffuseColor: rgb(0.1, 0.1, 0.2) };
const ALUMI = { specificGravity: 2.7, diffuseColor: rgb(0.92, 0.92, 0.93) };

/** Nominal lumber: actual width and height in millimetres, length in feet. */
const lumberRow = (
  prefix: string,
  nominal: string,
  inches: string,
  w: number,
  h: number,
  feet: number,
  price: number,
  note: string,
): SizeRow => {
  const mm = Math.round(feet * 12 * IN * 1000);
  return [
    `${prefix}.${nominal}.${feet}ft`,
    w / 1000,
    h / 1000,
    Math.round(feet * 12 * IN * 10000) / 10000,
    price,
    `${inches} x ${feet}', actual ${w}x${h}x${mm}mm. ${note}`,
  ];
};

const lumber = (
  name: string,
  shared: Genre['shared'],
  prefix: string,
  rows: readonly [string, string, number, number, number, number, string][],
): Genre => ({
  name,
  type: 'lumber',
  shared,
  sizes: rows.map(([nominal, inches, w, h, feet, price, note]) =>
    lumberRow(prefix, nominal, inches, w, h, feet, price, note),
  ),
});

const spf = (nominal: string, inches: string, w: number, h: number, price: number, note: string) =>
  lumber(`SPF ${nominal}`, SPF, 'lumber.spf', [[nominal, inches, w, h, 8, price, note]]);

const LUMBER: Genre[] = [
  spf('1x1', '3/4" x 3/4"', 19, 19, 3, 'Trim and small frames'),
  spf('1x2', '3/4" x 1-1/2"', 38, 19, 3, 'Cleats, trim and face frames'),
  spf('1x3', '3/4" x 2-1/2"', 63, 19, 4, 'Slats and edge banding'),
  spf('1x4', '3/4" x 3-1/2"', 89, 19, 6, 'Shelves, crates and slats'),
  spf('1x6', '3/4" x 5-1/2"', 140, 19, 10, 'Shelves and boxes'),
  spf('1x8', '3/4" x 7-1/4"', 184, 19, 14, 'Wide shelves and tops'),
  spf('1x10', '3/4" x 9-1/4"', 235, 19, 19, 'Wide shelves and sides'),
  spf('1x12', '3/4" x 11-1/4"', 286, 19, 24, 'Wide tops and cabinet sides'),
  spf('2x2', '1-1/2" x 1-1/2"', 38, 38, 4, 'Light legs and frames'),
  spf('2x3', '1-1/2" x 2-1/2"', 63, 38, 4, 'Light framing'),
  lumber('SPF 2x4', SPF, 'lumber.spf', [
    ['2x4', '1-1/2" x 3-1/2"', 89, 38, 8, 5, 'The DIY classic'],
    ['2x4', '1-1/2" x 3-1/2"', 89, 38, 10, 7, 'Long studs and rails'],
    ['2x4', '1-1/2" x 3-1/2"', 89, 38, 12, 9, 'Long rails and beams'],
  ]),
  spf('2x6', '1-1/2" x 5-1/2"', 140, 38, 8, 'Bench seats and framing'),
  spf('2x8', '1-1/2" x 7-1/4"', 184, 38, 11, 'Wide seats and stair treads'),
  spf('2x10', '1-1/2" x 9-1/4"', 235, 38, 15, 'Thick tops and shelves'),
  spf('2x12', '1-1/2" x 11-1/4"', 286, 38, 20, 'Thick wide tops'),
  spf('4x4', '3-1/2" x 3-1/2"', 89, 89, 14, 'Posts and heavy legs'),
  spf('4x6', '3-1/2" x 5-1/2"', 140, 89, 22, 'Beams and heavy posts'),
  spf('6x6', '5-1/2" x 5-1/2"', 140, 140, 35, 'Heavy posts and pergolas'),
  lumber('Cedar 1x4', CEDAR, 'lumber.cedar', [
    ['1x4', '3/4" x 3-1/2"', 89, 19, 8, 12, 'Outdoor slats and planters'],
  ]),
  lumber('Cedar 1x6', CEDAR, 'lumber.cedar', [
    ['1x6', '3/4" x 5-1/2"', 140, 19, 8, 18, 'Fences and planter boxes'],
  ]),
  lumber('Cedar 2x4', CEDAR, 'lumber.cedar', [
    ['2x4', '1-1/2" x 3-1/2"', 89, 38, 8, 16, 'Outdoor furniture frames'],
  ]),
  lumber('Cedar 4x4', CEDAR, 'lumber.cedar', [['4x4', '3-1/2" x 3-1/2"', 89, 89, 8, 32, 'Outdoor posts']]),
  lumber('Pressure-Treated 2x4', PT, 'lumber.pt', [
    ['2x4', '1-1/2" x 3-1/2"', 89, 38, 8, 6, 'Ground contact and decks'],
  ]),
  lumber('Pressure-Treated 2x6', PT, 'lumber.pt', [
    ['2x6', '1-1/2" x 5-1/2"', 140, 38, 8, 9, 'Deck boards and joists'],
  ]),
  lumber('Pressure-Treated 4x4', PT, 'lumber.pt', [
    ['4x4', '3-1/2" x 3-1/2"', 89, 89, 8, 15, 'Deck and fence posts'],
  ]),
  lumber('Pressure-Treated 6x6', PT, 'lumber.pt', [
    ['6x6', '5-1/2" x 5-1/2"', 140, 140, 8, 45, 'Pergola and heavy posts'],
  ]),
];

const HARDWOOD_FT4 = 1.2192;
const hardwood = (
  name: string,
  wood: string,
  gravity: number,
  color: ReturnType<typeof rgb>,
  rows: readonly [string, string, number, number][],
): Genre => ({
  name,
  type: 'board',
  shared: { specificGravity: gravity, textureId: 1, diffuseColor: color },
  sizes: rows.map(([nominal, inches, w, price]) => [
    `board.${wood}.${nominal}.4ft`,
    w / 1000,
    0.019,
    HARDWOOD_FT4,
    price,
    `${inches} x 4', actual ${w}x19x1219mm. Solid hardwood for furniture`,
  ]),
});

const sheet = (
  id: string,
  w: number,
  t: number,
  l: number,
  price: number,
  nominal: string,
  note: string,
): SizeRow => [
  id,
  w / 1000,
  t / 1000,
  l / 1000,
  price,
  `${nominal}, actual ${Math.round(w)}x${Math.round(l)}mm, ${t}mm thick. ${note}`,
];

const BOARD: Genre[] = [
  {
    name: 'Pine Project Panel',
    type: 'board',
    shared: PINE_PANEL,
    sizes: [
      sheet('board.projectpanel.pine.762x1829', 762, 18, 1829, 45, `3/4" x 30" x 6'`, 'Desk and table tops'),
      sheet(
        'board.projectpanel.pine.610x1219',
        610,
        18,
        1219,
        28,
        `3/4" x 24" x 4'`,
        'Shelves and small tops',
      ),
      sheet(
        'board.projectpanel.pine.457x1219',
        457,
        18,
        1219,
        22,
        `3/4" x 18" x 4'`,
        'Shelves and cabinet sides',
      ),
    ],
  },
  {
    name: 'Whitewood Panel',
    type: 'board',
    shared: { specificGravity: 0.45, textureId: 2, diffuseColor: rgb(1, 0.98, 0.88) },
    sizes: [
      sheet('board.whitewood.610x1219', 610, 18, 1219, 25, `3/4" x 24" x 4'`, 'Paint-grade glued panel'),
    ],
  },
  hardwood('Red Oak Board', 'oak', 0.7, rgb(0.85, 0.65, 0.45), [
    ['1x2', '3/4" x 1-1/2"', 38, 9],
    ['1x3', '3/4" x 2-1/2"', 63, 13],
    ['1x4', '3/4" x 3-1/2"', 89, 16],
    ['1x6', '3/4" x 5-1/2"', 140, 25],
  ]),
  hardwood('Hard Maple Board', 'maple', 0.7, rgb(0.95, 0.85, 0.7), [
    ['1x4', '3/4" x 3-1/2"', 89, 20],
    ['1x6', '3/4" x 5-1/2"', 140, 32],
  ]),
  hardwood('Poplar Board', 'poplar', 0.45, rgb(0.85, 0.85, 0.7), [
    ['1x4', '3/4" x 3-1/2"', 89, 10],
    ['1x6', '3/4" x 5-1/2"', 140, 16],
  ]),
  hardwood('Black Walnut Board', 'walnut', 0.6, rgb(0.45, 0.3, 0.2), [
    ['1x4', '3/4" x 3-1/2"', 89, 35],
    ['1x6', '3/4" x 5-1/2"', 140, 55],
  ]),
  {
    name: 'Sanded Plywood',
    type: 'board',
    shared: { specificGravity: 0.55, textureId: 6, diffuseColor: rgb(0.95, 0.85, 0.65) },
    sizes: [
      sheet(
        'board.plywood.sanded.6.1219x2438',
        1219.2,
        6,
        2438.4,
        30,
        `1/4" x 4' x 8'`,
        'Backs and drawer bottoms',
      ),
      sheet(
        'board.plywood.sanded.12.1219x2438',
        1219.2,
        12,
        2438.4,
        45,
        `1/2" x 4' x 8'`,
        'Cabinets and boxes',
      ),
      sheet(
        'board.plywood.sanded.18.1219x2438',
        1219.2,
        18,
        2438.4,
        65,
        `3/4" x 4' x 8'`,
        'Cabinets, shelves and tops',
      ),
    ],
  },
  {
    name: 'Birch Plywood',
    type: 'board',
    shared: { specificGravity: 0.6, textureId: 6, diffuseColor: rgb(0.98, 0.9, 0.75) },
    sizes: [
      sheet(
        'board.plywood.birch.12.1219x2438',
        1219.2,
        12,
        2438.4,
        60,
        `1/2" x 4' x 8'`,
        'Fine cabinets and drawers',
      ),
      sheet(
        'board.plywood.birch.18.1219x2438',
        1219.2,
        18,
        2438.4,
        75,
        `3/4" x 4' x 8'`,
        'Fine cabinets and furniture',
      ),
    ],
  },
  {
    name: 'Baltic Birch',
    type: 'board',
    shared: { specificGravity: 0.68, textureId: 6, diffuseColor: rgb(0.98, 0.92, 0.8) },
    sizes: [
      sheet(
        'board.plywood.balticbirch.12.1524x1524',
        1524,
        12,
        1524,
        55,
        `1/2" x 5' x 5'`,
        'Void-free, jigs and drawers',
      ),
      sheet(
        'board.plywood.balticbirch.18.1524x1524',
        1524,
        18,
        1524,
        75,
        `3/4" x 5' x 5'`,
        'Void-free, shop furniture',
      ),
    ],
  },
  {
    name: 'Pressure-Treated Plywood',
    type: 'board',
    shared: { specificGravity: 0.6, textureId: 6, diffuseColor: rgb(0.6, 0.7, 0.5) },
    sizes: [
      sheet(
        'board.plywood.pt.12.1219x2438',
        1219.2,
        12,
        2438.4,
        50,
        `1/2" x 4' x 8'`,
        'Outdoor sheathing and sheds',
      ),
    ],
  },
  {
    name: 'OSB',
    type: 'board',
    shared: { specificGravity: 0.65, textureId: 4, diffuseColor: rgb(0.85, 0.7, 0.45) },
    sizes: [
      sheet('board.osb.12.1219x2438', 1219.2, 12, 2438.4, 18, `7/16" x 4' x 8'`, 'Sheathing and shop walls'),
      sheet('board.osb.18.1219x2438', 1219.2, 18, 2438.4, 30, `23/32" x 4' x 8'`, 'Subfloors and shelving'),
    ],
  },
  {
    name: 'MDF',
    type: 'board',
    shared: { specificGravity: 0.75, textureId: 7, diffuseColor: rgb(0.75, 0.6, 0.45) },
    sizes: [
      sheet('board.mdf.12.1219x2438', 1219.2, 12, 2438.4, 35, `1/2" x 4' x 8'`, 'Paint-grade panels'),
      sheet(
        'board.mdf.18.1219x2438',
        1219.2,
        18,
        2438.4,
        45,
        `3/4" x 4' x 8'`,
        'Paint-grade cabinets and tops',
      ),
    ],
  },
  {
    name: 'Hardboard',
    type: 'board',
    shared: { specificGravity: 0.9, textureId: 7, diffuseColor: rgb(0.55, 0.4, 0.28) },
    sizes: [
      sheet(
        'board.hardboard.6.1219x2438',
        1219.2,
        6,
        2438.4,
        15,
        `1/4" x 4' x 8'`,
        'Backs, templates and underlayment',
      ),
    ],
  },
  {
    name: 'Pegboard',
    type: 'board',
    shared: { specificGravity: 0.9, textureId: 3, diffuseColor: rgb(0.7, 0.55, 0.4) },
    sizes: [
      sheet(
        'board.peg.6.1219x1219',
        1219.2,
        6,
        1219.2,
        15,
        `1/4" x 4' x 4'`,
        '1/4" holes at 1" centres, tool walls',
      ),
    ],
  },
];

const dowel = (
  id: string,
  dia: number,
  length: number,
  price: number,
  nominal: string,
  note: string,
): SizeRow => [
  id,
  dia / 1000,
  dia / 1000,
  length / 1000,
  price,
  `${nominal}, actual ${dia}mm x ${Math.round(length)}mm. ${note}`,
];

const CYLINDER: Genre[] = [
  {
    name: 'Pine Round Panel',
    type: 'roundBoard',
    shared: { specificGravity: 0.5, diffuseColor: rgb(1, 1, 0.85) },
    sizes: [
      [
        'roundboard.pine.305.18',
        0.305,
        0.305,
        0.018,
        14,
        '12" dia. x 3/4", actual 305mm x 18mm. Stool seats',
      ],
      [
        'roundboard.pine.457.18',
        0.457,
        0.457,
        0.018,
        22,
        '18" dia. x 3/4", actual 457mm x 18mm. Side table tops',
      ],
      [
        'roundboard.pine.610.18',
        0.61,
        0.61,
        0.018,
        35,
        '24" dia. x 3/4", actual 610mm x 18mm. Round table tops',
      ],
    ],
  },
  {
    name: 'Round Panel (Generic)',
    type: 'roundBoard',
    shared: { specificGravity: 0.5, diffuseColor: rgb(1, 0.95, 0.8) },
    sizes: [
      [
        'roundboard.generic.305.18',
        0.305,
        0.305,
        0.018,
        10,
        '12" dia. x 3/4", actual 305mm x 18mm. General round panel',
      ],
    ],
  },
  {
    name: 'Poplar Dowel',
    type: 'cylinder',
    shared: { specificGravity: 0.45, textureId: 1, diffuseColor: rgb(0.95, 0.85, 0.6) },
    sizes: [
      dowel('cylinder.dowel.poplar.0064.914', 6.4, 914.4, 1.5, `1/4" x 36"`, 'Pins and small joinery'),
      dowel('cylinder.dowel.poplar.0127.914', 12.7, 914.4, 3, `1/2" x 36"`, 'Pegs and rungs'),
      dowel('cylinder.dowel.poplar.0190.914', 19, 914.4, 5, `3/4" x 36"`, 'Rungs and rods'),
      dowel('cylinder.dowel.poplar.0254.914', 25.4, 914.4, 8, `1" x 36"`, 'Rods and handles'),
    ],
  },
  {
    name: 'Oak Dowel',
    type: 'cylinder',
    shared: { specificGravity: 0.7, textureId: 1, diffuseColor: rgb(0.85, 0.65, 0.45) },
    sizes: [
      dowel('cylinder.dowel.oak.0190.914', 19, 914.4, 9, `3/4" x 36"`, 'Hardwood rungs'),
      dowel('cylinder.dowel.oak.0254.914', 25.4, 914.4, 14, `1" x 36"`, 'Hardwood rods and handles'),
    ],
  },
  {
    name: 'Closet Rod',
    type: 'cylinder',
    shared: { specificGravity: 0.45, textureId: 1, diffuseColor: rgb(0.95, 0.9, 0.75) },
    sizes: [
      dowel('cylinder.closetrod.0318.1829', 31.8, 1828.8, 12, `1-1/4" x 6'`, 'Wooden closet pole'),
      dowel('cylinder.closetrod.0349.2438', 34.9, 2438.4, 18, `1-3/8" x 8'`, 'Wooden closet pole'),
    ],
  },
];

const FT10 = 3.048;
const tube = (
  id: string,
  od: number,
  wall: number,
  price: number,
  nominal: string,
  note: string,
): SizeRow => [
  id,
  od / 1000,
  od / 1000,
  FT10,
  price,
  `${nominal} x 10', actual OD ${od}mm, wall ${wall}mm. ${note}`,
  { tubeThickness: wall / 1000 },
];
const METAL_TUBE = { specificGravity: 7.85, specular: 0.5 } as const;

const steel = (shape: SteelShape, material: 'steel' | 'alumi') =>
  ({ steelShape: shape, steelMaterial: material, ...(material === 'steel' ? STEEL : ALUMI) }) as const;
const FT3 = 0.9144;
const profile = (
  id: string,
  w: number,
  h: number,
  l: number,
  t: number,
  price: number,
  nominal: string,
  note: string,
): SizeRow => [
  id,
  w / 1000,
  h / 1000,
  l,
  price,
  `${nominal}, actual ${w}x${h}mm, ${t}mm thick, ${Math.round(l * 1000)}mm long. ${note}`,
  { steelThickness: t / 1000 },
];

const DIY: Genre[] = [
  {
    name: 'PVC Pipe',
    type: 'tube',
    shared: { tubeSubType: 'pvc', specificGravity: 1.4, specular: 0, diffuseColor: rgb(0.95, 0.95, 0.95) },
    sizes: [
      tube('tube.pvc.075.10ft', 26.7, 2.87, 5, '3/4" Sch 40', 'Frames and garden projects'),
      tube('tube.pvc.100.10ft', 33.4, 3.38, 7, '1" Sch 40', 'Frames and racks'),
      tube('tube.pvc.150.10ft', 48.3, 3.68, 11, '1-1/2" Sch 40', 'Drains and sturdy frames'),
      tube('tube.pvc.200.10ft', 60.3, 3.91, 14, '2" Sch 40', 'Drains and large frames'),
    ],
  },
  {
    name: 'EMT Conduit',
    type: 'tube',
    shared: { tubeSubType: 'plated', ...METAL_TUBE, diffuseColor: rgb(0.78, 0.78, 0.78) },
    sizes: [
      tube('tube.emt.050.10ft', 17.9, 1.07, 7, '1/2" EMT', 'Light frames and curtain rods'),
      tube('tube.emt.075.10ft', 23.4, 1.24, 11, '3/4" EMT', 'Frames and canopies'),
      tube('tube.emt.100.10ft', 29.5, 1.45, 18, '1" EMT', 'Sturdy frames'),
    ],
  },
  {
    name: 'Black Steel Pipe',
    type: 'tube',
    shared: { tubeSubType: 'steel', ...METAL_TUBE, diffuseColor: rgb(0.15, 0.15, 0.15) },
    sizes: [
      tube('tube.blackpipe.050.10ft', 21.3, 2.77, 28, '1/2" Sch 40', 'Industrial shelves and rails'),
      tube('tube.blackpipe.075.10ft', 26.7, 2.87, 35, '3/4" Sch 40', 'Industrial furniture'),
    ],
  },
  {
    name: 'Galvanized Steel Pipe',
    type: 'tube',
    shared: { tubeSubType: 'plated', ...METAL_TUBE, diffuseColor: rgb(0.78, 0.78, 0.78) },
    sizes: [tube('tube.galvanized.075.10ft', 26.7, 2.87, 45, '3/4" Sch 40', 'Outdoor rails and frames')],
  },
  {
    name: 'Copper Pipe Type M',
    type: 'tube',
    shared: {
      tubeSubType: 'copper',
      specificGravity: 8.96,
      specular: 0.5,
      diffuseColor: rgb(0.72, 0.45, 0.2),
    },
    sizes: [
      tube('tube.copper.050.10ft', 15.88, 0.711, 22, '1/2" Type M', 'Decor and light rails'),
      tube('tube.copper.075.10ft', 22.22, 0.813, 38, '3/4" Type M', 'Decor and towel bars'),
    ],
  },
  {
    name: 'Galvanized Corrugated Roofing',
    type: 'waveBoard',
    shared: {
      waveThickness: 0.0004,
      waveSubType: 'sineSmall',
      specular: 0.6,
      diffuseColor: rgb(0.78, 0.78, 0.78),
    },
    sizes: [
      [
        'wave.galvanized.660x2438',
        0.66,
        0.013,
        2.4384,
        25,
        `26" x 8', actual 660x2438mm, 0.4mm thick. Sheds and wainscot`,
      ],
      [
        'wave.galvanized.660x3658',
        0.66,
        0.013,
        3.6576,
        38,
        `26" x 12', actual 660x3658mm, 0.4mm thick. Long roof runs`,
      ],
    ],
  },
  {
    name: 'Polycarbonate Corrugated Roofing',
    type: 'waveBoard',
    shared: {
      waveThickness: 0.0008,
      waveSubType: 'sineSmall',
      specular: 0.5,
      diffuseColor: rgb(0.8, 0.85, 1),
    },
    sizes: [
      [
        'wave.polycarbonate.660x2438',
        0.66,
        0.013,
        2.4384,
        28,
        `26" x 8', actual 660x2438mm, 0.8mm thick. Clear roofs and greenhouses`,
      ],
    ],
  },
  {
    name: 'R-Panel Metal Roofing',
    type: 'waveBoard',
    shared: {
      waveThickness: 0.0004,
      waveSubType: 'trapezoidal',
      specular: 0.6,
      diffuseColor: rgb(0.55, 0.15, 0.12),
    },
    sizes: [
      [
        'wave.rpanel.painted.914x2438',
        0.9144,
        0.019,
        2.4384,
        40,
        `36" x 8', actual 914x2438mm, 0.4mm thick. Painted roofs and siding`,
      ],
    ],
  },
  {
    name: 'Hardware Cloth (1/4")',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'square', specular: 0.6, diffuseColor: rgb(0.78, 0.78, 0.78) },
    sizes: [
      [
        'wireMesh.square.025in.914x3048',
        0.9144,
        0.0006,
        3.048,
        35,
        `36" x 10', 1/4" mesh, actual 914x3048mm. Screens and critter guards`,
      ],
    ],
  },
  {
    name: 'Hardware Cloth (1/2")',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'square', specular: 0.6, diffuseColor: rgb(0.78, 0.78, 0.78) },
    sizes: [
      [
        'wireMesh.square.050in.914x3048',
        0.9144,
        0.0008,
        3.048,
        30,
        `36" x 10', 1/2" mesh, actual 914x3048mm. Garden beds and cages`,
      ],
    ],
  },
  {
    name: 'Poultry Netting',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'hex', specular: 0.6, diffuseColor: rgb(0.78, 0.78, 0.78) },
    sizes: [
      [
        'wireMesh.hex.100in.914x7620',
        0.9144,
        0.0005,
        7.62,
        28,
        `36" x 25', 1" hex, actual 914x7620mm. Coops and garden fences`,
      ],
    ],
  },
  {
    name: 'Expanded Metal Mesh',
    type: 'wireMesh',
    shared: { wireMeshSubType: 'diamond', specular: 0.6, diffuseColor: rgb(0.745, 0.745, 0.745) },
    sizes: [
      [
        'wireMesh.diamond.610x1219',
        0.6096,
        0.003,
        1.2192,
        40,
        `24" x 48", actual 610x1219mm. Guards, grilles and shelves`,
      ],
    ],
  },
  {
    name: 'Steel Angle Iron',
    type: 'steelProfile',
    shared: steel('lAngle', 'steel'),
    sizes: [
      profile(
        'steel.lAngle.steel.19',
        19,
        19,
        FT3,
        3.2,
        9,
        `3/4" x 3/4" x 1/8" x 36"`,
        'Brackets and small frames',
      ),
      profile(
        'steel.lAngle.steel.32',
        32,
        32,
        FT3,
        3.2,
        14,
        `1-1/4" x 1-1/4" x 1/8" x 36"`,
        'Frames and shelf supports',
      ),
      profile(
        'steel.lAngle.steel.38',
        38,
        38,
        FT3,
        3.2,
        17,
        `1-1/2" x 1-1/2" x 1/8" x 36"`,
        'Sturdy frames and carts',
      ),
    ],
  },
  {
    name: 'Aluminum Angle',
    type: 'steelProfile',
    shared: steel('lAngle', 'alumi'),
    sizes: [
      profile(
        'steel.lAngle.alumi.19',
        19,
        19,
        FT3,
        1.6,
        10,
        `3/4" x 3/4" x 1/16" x 36"`,
        'Light trim and edging',
      ),
      profile('steel.lAngle.alumi.32', 32, 32, FT3, 3.2, 16, `1-1/4" x 1-1/4" x 1/8" x 36"`, 'Light frames'),
    ],
  },
  {
    name: 'Steel Flat Bar',
    type: 'steelProfile',
    shared: steel('flatBar', 'steel'),
    sizes: [
      profile('steel.flatBar.steel.19', 19, 3.2, FT3, 3.2, 7, `3/4" x 1/8" x 36"`, 'Straps and brackets'),
      profile('steel.flatBar.steel.32', 32, 3.2, FT3, 3.2, 10, `1-1/4" x 1/8" x 36"`, 'Straps and braces'),
    ],
  },
  {
    name: 'Aluminum Flat Bar',
    type: 'steelProfile',
    shared: steel('flatBar', 'alumi'),
    sizes: [
      profile('steel.flatBar.alumi.19', 19, 3.2, FT3, 3.2, 8, `3/4" x 1/8" x 36"`, 'Light straps and trim'),
    ],
  },
  {
    name: 'Steel Square Tube',
    type: 'steelProfile',
    shared: steel('squareTube', 'steel'),
    sizes: [
      profile(
        'steel.squareTube.steel.19',
        19,
        19,
        FT3,
        1.2,
        15,
        `3/4" x 3/4" x 18 ga x 36"`,
        'Light frames and legs',
      ),
      profile(
        'steel.squareTube.steel.25',
        25,
        25,
        FT3,
        1.6,
        20,
        `1" x 1" x 16 ga x 36"`,
        'Table legs and frames',
      ),
    ],
  },
  {
    name: 'Aluminum Square Tube',
    type: 'steelProfile',
    shared: steel('squareTube', 'alumi'),
    sizes: [
      profile('steel.squareTube.alumi.19', 19, 19, FT3, 1.6, 18, `3/4" x 3/4" x 1/16" x 36"`, 'Light frames'),
    ],
  },
  {
    name: 'Steel Channel',
    type: 'steelProfile',
    shared: steel('channel', 'steel'),
    sizes: [
      profile(
        'steel.channel.steel.76',
        76,
        38,
        1.2192,
        4.8,
        60,
        `3" x 1-1/2" x 3/16" x 4'`,
        'Rails and heavy frames',
      ),
    ],
  },
  {
    name: 'Steel I-Beam',
    type: 'steelProfile',
    shared: {
      steelShape: 'hBeam',
      steelMaterial: 'steel',
      specificGravity: 7.85,
      diffuseColor: rgb(0.54, 0, 0),
    },
    sizes: [
      profile(
        'steel.hBeam.steel.102',
        102,
        102,
        FT10,
        6.4,
        180,
        `4" x 4" x 10'`,
        'Beams and heavy structures',
      ),
    ],
  },
];

export const PRESET_BASIC_US_STANDARDS: Standard[] = buildGenres([...LUMBER, ...BOARD, ...CYLINDER, ...DIY]);
