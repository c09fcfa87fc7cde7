// Figures of the user parts: prints them, asserts no time.
import { it } from 'vitest';
import { median, time } from '../stats';
import type { Mesh } from 'three';
import { createPolygonObject } from '../../web/document/records';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { createPolygonMesh } from '../../web/geometry/meshes/polygonMesh';
import { buildImportPreviewMesh, recolorPolygonMesh } from '../../web/library/importPreview';
import { convertToPartModel } from '../../web/library/meshImporter';
import { readUserPartFile } from '../../web/library/userPartFiles';
import { largeParsedMesh, partFileTexts } from './workload';

const FILES = 100;
const ROUNDS = 7;

it('user part start-up reading', { timeout: 900_000 }, () => {
  const texts = partFileTexts(FILES);
  const megabytes = texts.reduce((n, t) => n + t.length, 0) / 1e6;
  let sink = 0;
  const ours = () => {
    for (const [i, text] of texts.entries()) {
      const verdict = readUserPartFile(text, `f${i}.json`, '');
      if (verdict.kind === 'part') sink += verdict.part.mesh.vertices.length;
    }
  };
  const bare = () => {
    for (const text of texts) sink += (JSON.parse(text) as { part: { mesh: { vertices: unknown[] } } }).part.mesh.vertices.length;
  };
  ours();
  bare();
  const ratios: number[] = [];
  const oursMs: number[] = [];
  const bareMs: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    // Each side takes the first place every other round: the collection of the garbage the
    // one before left falls on both alike.
    let b: number;
    let o: number;
    if (round % 2 === 0) {
      b = time(bare);
      o = time(ours);
    } else {
      o = time(ours);
      b = time(bare);
    }
    bareMs.push(b);
    oursMs.push(o);
    ratios.push(o / b);
  }
  console.log('[bench/userparts]');
  console.log(`start-up read of ${FILES} part files (${megabytes.toFixed(0)} MB of text), ${ROUNDS} rounds`);
  console.log(`  JSON.parse alone      median ${median(bareMs).toFixed(0)} ms`);
  console.log(`  with the file checks  median ${median(oursMs).toFixed(0)} ms`);
  console.log(`  ratio (ours / bare)   median ${median(ratios).toFixed(2)}  (target <= 1.5)`);
  console.log(`[end] ${sink > 0 ? '' : 'nothing read'}`);
});

const TRIANGLES = 500_000;
const PREVIEW_ROUNDS = 5;

it('import preview: unit and colour changes on a large model', { timeout: 900_000 }, () => {
  const parsed = largeParsedMesh(TRIANGLES);
  const grey = { r: 0.7, g: 0.7, b: 0.7 };
  const units = ['mm', 'cm'] as const;
  // The peer: one mesh build of the converted model, as any placed part gets.
  const converted = convertToPartModel(parsed, { unit: 'mm', upAxis: 'y' });
  const peer = () => {
    const mesh = createPolygonMesh(createPolygonObject('peer', converted.vertices, converted.faces, { color: grey }));
    disposeObjectMesh(mesh);
  };
  let shown: Mesh | null = null;
  let round = 0;
  // What the panel does on a unit change: convert, build the preview, drop the old one.
  const unitChange = () => {
    const next = convertToPartModel(parsed, { unit: units[round++ % 2], upAxis: 'y' });
    const mesh = buildImportPreviewMesh('__import_preview__', next, grey, false);
    if (shown) disposeObjectMesh(shown);
    shown = mesh;
  };
  let hue = 0;
  const colourChange = () => {
    hue = (hue + 0.1) % 1;
    recolorPolygonMesh(shown!, { r: hue, g: 0.5, b: 1 - hue });
  };
  peer();
  unitChange();
  const unitRatios: number[] = [];
  const colourRatios: number[] = [];
  const peerMs: number[] = [];
  for (let r = 0; r < PREVIEW_ROUNDS; r++) {
    const p = time(peer);
    const u = time(unitChange);
    const c = time(colourChange);
    peerMs.push(p);
    unitRatios.push(u / p);
    colourRatios.push(c / u);
  }
  console.log('[bench/userparts]');
  console.log(`import preview on ${TRIANGLES} triangles, ${PREVIEW_ROUNDS} rounds`);
  console.log(`  one createPolygonMesh              median ${median(peerMs).toFixed(0)} ms`);
  console.log(`  unit change / createPolygonMesh    median ${median(unitRatios).toFixed(2)}  (target <= 1.5)`);
  console.log(`  colour change / unit change        median ${median(colourRatios).toFixed(4)}  (target <= 0.2)`);
  console.log('[end]');
  if (shown) disposeObjectMesh(shown);
});
