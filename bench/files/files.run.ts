// Figures of the design file's data path on a large design; prints them, asserts no time.
import { it } from 'vitest';
import { median, time } from '../stats';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import type { ModelPlain } from '../../web/document/recordTypes';
import { createPicture, createPolygonObject } from '../../web/document/records';
import type { SceneModel } from '../../web/document/SceneModel';
import {
  buildProjectDocument,
  parseProjectText,
  stringifyProjectDocument,
} from '../../web/files/projectFile';
import { fixtureLayers } from '../../web/files/projectFixture';
import { makeWorkload } from '../history/workload';

const OBJECTS = 5000;
const ROUNDS = 15;

/** The middle half of the values: "p25-p75". */
function spread(values: readonly number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.round(q * (sorted.length - 1)))];
  return `${at(0.25).toFixed(2)}-${at(0.75).toFixed(2)}`;
}

/** Mostly stock parts, with some imported models (twenty shapes) and pictures (five images). */
function workload(): ModelPlain[] {
  const records = makeWorkload(OBJECTS - 200);
  const triangle = (k: number) => [
    { x: 0, y: 0, z: 0 },
    { x: 10 + k, y: 0, z: 0 },
    { x: 0, y: 10, z: k },
  ];
  for (let i = 0; i < 150; i++)
    records.push(createPolygonObject(`Parts/p${i % 20}.dmesh`, triangle(i % 20), [{ indices: [0, 1, 2] }]));
  for (let i = 0; i < 50; i++)
    records.push(createPicture(`eJx${'A'.repeat(2000)}${i % 5}`, 'image/png', 1.5));
  return records;
}

it(`design file figures on ${OBJECTS} objects`, { timeout: 600_000 }, () => {
  const objects = workload()
    .map((plain) => modelFromPlain(plain))
    .filter((o): o is SceneModel => o !== null);
  const layers = fixtureLayers();
  const camera = { x: 3, y: 2.5, z: 3 };
  const origin = { x: 0, y: 0, z: 0 };
  let sink = 0;

  const save = (): string => {
    const plains = objects.map((o) => o.toPlain());
    const document = buildProjectDocument({
      objects: plains,
      cameraPosition: camera,
      cameraTarget: origin,
      layers,
      snaps: [],
      cutList: { cutWidthMm: 3, layouts: [] },
    });
    return stringifyProjectDocument(document);
  };
  const open = (text: string): SceneModel[] =>
    parseProjectText(text)
      .objects.map((plain) => modelFromPlain(plain))
      .filter((o): o is SceneModel => o !== null);

  const text = save();
  const value: unknown = JSON.parse(text);
  for (let r = 0; r < 3; r++) {
    sink += save().length + JSON.stringify(value).length;
    sink += open(text).length + (JSON.parse(text) as { version: number }).version;
  }

  const saveMs: number[] = [];
  const stringifyMs: number[] = [];
  const openMs: number[] = [];
  const parseMs: number[] = [];
  const saveRatios: number[] = [];
  const openRatios: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    // Ours and the bare peer, interleaved in every round.
    const bare = time(() => {
      sink += JSON.stringify(value).length;
    });
    const ours = time(() => {
      sink += save().length;
    });
    const bareParse = time(() => {
      sink += (JSON.parse(text) as { version: number }).version;
    });
    const oursOpen = time(() => {
      sink += open(text).length;
    });
    stringifyMs.push(bare);
    saveMs.push(ours);
    parseMs.push(bareParse);
    openMs.push(oursOpen);
    saveRatios.push(ours / bare);
    openRatios.push(oursOpen / bareParse);
  }

  // How much of each path the object classes take (records to objects and back).
  const plainsMs = median(
    Array.from({ length: ROUNDS }, () => time(() => void objects.map((o) => o.toPlain()))),
  );
  const parsed = parseProjectText(text).objects;
  const classesMs = median(
    Array.from({ length: ROUNDS }, () => time(() => void parsed.map((p) => modelFromPlain(p)))),
  );

  const opened = open(text);
  const meshMs = time(() => {
    for (const object of opened) sink += object.createMesh().children.length;
  });

  const lines = [
    `objects: ${objects.length}, file: ${(text.length / 1e6).toFixed(2)} MB, rounds: ${ROUNDS} (medians, p25-p75 in brackets; ratios are per round)`,
    `bare JSON.stringify: ${median(stringifyMs).toFixed(2)} ms; save data path (records, document, text): ${median(saveMs).toFixed(2)} ms, ratio ${median(saveRatios).toFixed(2)} (${spread(saveRatios)}) (target <= 3)`,
    `bare JSON.parse: ${median(parseMs).toFixed(2)} ms; open data path (parse, normalise, records): ${median(openMs).toFixed(2)} ms, ratio ${median(openRatios).toFixed(2)} (${spread(openRatios)}) (target <= 3)`,
    `of which the object classes: toPlain ${plainsMs.toFixed(2)} ms, modelFromPlain ${classesMs.toFixed(2)} ms`,
    `mesh building of open (once): ${meshMs.toFixed(0)} ms for ${opened.length} objects`,
  ];
  console.log(`\n[bench/files]\n${lines.join('\n')}\n[end] ${sink % 7}`);
});
