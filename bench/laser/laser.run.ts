// Figures of the laser export on a seeded design; prints them, asserts no time.
import { readFileSync } from 'node:fs';
import * as THREE from 'three';
import { FontLoader } from 'three/addons/loaders/FontLoader.js';
import { it } from 'vitest';
import { median, time } from '../stats';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { cloneAtIdentityPose } from '../../web/cutlist/CutListItems';
import { useCutListSettingsStore } from '../../web/cutlist/cutListSettingsStore';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import type { SceneModel } from '../../web/document/SceneModel';
import {
  forgetKeptOutlines,
  laserFileText,
  listLaserSheets,
  placeSheetWithStats,
} from '../../web/exports/laserExporter';
import { fixtureBoard, fixtureProcessedBoard, frameBoxes } from '../../web/exports/laserFixture';
import { uniteTriangles } from '../../web/exports/laserGeometry';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';

// Enough warm-up for the compiled code to settle, enough rounds for a median on a busy machine.
const WARM_UPS = 5;
const ROUNDS = 31;
const BOARDS = 100;

/** A small linear congruential generator: the same design on every machine. */
function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

function design(): SceneModel[] {
  const random = seeded(36);
  const names = ['ply', 'mdf', 'oak'];
  return Array.from({ length: BOARDS }, (_, i) => {
    const name = names[i % names.length];
    if (i % 10 === 9) return modelFromPlain(fixtureProcessedBoard(name, frameBoxes()))!;
    const width = 80 + Math.round(random() * 300);
    const length = 120 + Math.round(random() * 600);
    return modelFromPlain(fixtureBoard(name, width, length))!;
  });
}

function loadFonts(): void {
  const loader = new FontLoader();
  const fonts = FontManager.getInstance();
  fonts.FontJP = loader.parse(JSON.parse(readFileSync('fonts/NotoSansJP-Regular.json', 'utf8')));
  fonts.FontEN = loader.parse(JSON.parse(readFileSync('fonts/Roboto_Italic.json', 'utf8')));
}

/** Each part's mesh and one union of its triangles, projected as the exporter does. */
function bareWork(parts: readonly SceneModel[]): void {
  const v = new THREE.Vector3();
  for (const part of parts) {
    const mesh = cloneAtIdentityPose(part).createMesh();
    mesh.updateMatrixWorld(true);
    const corners: number[] = [];
    mesh.traverse((node) => {
      const m = node as THREE.Mesh;
      if (!m.isMesh || !m.geometry) return;
      const position = m.geometry.getAttribute('position');
      const index = m.geometry.index;
      const count = index ? index.count : position.count;
      for (let i = 0; i < count; i++) {
        v.fromBufferAttribute(position, index ? index.getX(i) : i).applyMatrix4(m.matrixWorld);
        corners.push(Math.round(-v.z * 1e6), Math.round(v.x * 1e6));
      }
    });
    uniteTriangles(corners);
    disposeObjectMesh(mesh);
  }
}

it('laser figures', () => {
  loadFonts();
  useCutListSettingsStore.setState({ packingMode: 'guillotine', cutWidthMm: 3 });
  const parts = design();
  const manager = CutListManager.getInstance();
  manager.CreateItemList(parts);
  const sheets = listLaserSheets(manager);
  const params = { marginMm: 5, kerfMm: 0.15 };
  const ours = () => {
    for (const sheet of sheets) {
      laserFileText(sheet, params, 'svg');
      laserFileText(sheet, params, 'dxf');
    }
  };
  const bare = () => bareWork(parts);
  // Each round exports as a first export does: the SVG works out each part's rings and offsets,
  // the DXF reuses them.
  const oursCold = () => {
    forgetKeptOutlines();
    ours();
  };
  for (let w = 0; w < WARM_UPS; w++) {
    oursCold();
    bare();
  }
  const ratios: number[] = [];
  const oursMs: number[] = [];
  const bareMs: number[] = [];
  for (let r = 0; r < ROUNDS; r++) {
    const o = time(oursCold);
    const b = time(bare);
    oursMs.push(o);
    bareMs.push(b);
    ratios.push(o / b);
  }
  const largest = sheets.reduce((a, b) => (b.base.PartsList.length > a.base.PartsList.length ? b : a));
  const kerfs = [0, 0.1, 0.2, 0.3, 0.4, 0.5];
  const kerfMs = median(
    kerfs.map((kerfMm) => time(() => placeSheetWithStats(largest, { marginMm: 5, kerfMm }))),
  );
  console.log(
    [
      '[bench/laser]',
      `design: ${BOARDS} boards on ${sheets.length} sheets (${sheets.map((s) => s.base.PartsList.length).join(', ')} parts)`,
      `every sheet's SVG and DXF: ${median(oursMs).toFixed(1)} ms; bare meshes and unions: ${median(bareMs).toFixed(1)} ms`,
      `ratio (median of ${ROUNDS} rounds after ${WARM_UPS} warm-ups): ${median(ratios).toFixed(3)} [${Math.min(...ratios).toFixed(3)}-${Math.max(...ratios).toFixed(3)}] (target at most 1.3)`,
      `kerf change on the largest sheet (${largest.base.PartsList.length} parts): ${kerfMs.toFixed(1)} ms (median of ${kerfs.length})`,
      '[end]',
    ].join('\n'),
  );
});
