// @vitest-environment happy-dom
// The cutting files of one sample board, byte for byte: a change to how the outlines are built or
// written shows here first. Regenerate the expected files with `npx vitest run -u web/exports`
// only when the files are meant to change.
import { describe, expect, it } from 'vitest';
import { laserFileText, type LaserFormat, type LaserParams } from './laserExporter';
import { fixtureBoard, fixtureProcessedBoard, fixtureSheet, frameBoxes, lBoxes } from './laserFixture';

/** Two boards, an L mirrored across the width, a plate with a cut-out mirrored along the length. */
const sheet = () =>
  fixtureSheet([
    { plain: fixtureBoard('ply', 300, 600), x: 0, z: 0 },
    { plain: fixtureProcessedBoard('ply', lBoxes()), x: 303, z: 0, tb: true },
    { plain: fixtureProcessedBoard('ply', frameBoxes()), x: 0, z: 603, lr: true },
    { plain: fixtureBoard('ply', 120.5, 455.25), x: 456, z: 603, tb: true, lr: true },
  ]);

// The writer numbers its records from one counter for the whole page, so each file's handles
// depend on the files written before it: compare them by the order they first appear in.
const HANDLE_CODES = new Set(['5', '105', '330', '340', '350', '360', '390']);

function withOrderedHandles(dxf: string): string {
  const lines = dxf.split('\n');
  const order = new Map<string, string>();
  for (let i = 0; i + 1 < lines.length; i += 2) {
    if (!HANDLE_CODES.has(lines[i].trim())) continue;
    const handle = lines[i + 1];
    if (!order.has(handle)) order.set(handle, `#${order.size + 1}`);
    lines[i + 1] = order.get(handle)!;
  }
  return lines.join('\n');
}

describe.each<{ name: string; params: LaserParams }>([
  { name: 'kerf-0', params: { marginMm: 5, kerfMm: 0 } },
  { name: 'kerf-0.15', params: { marginMm: 5, kerfMm: 0.15 } },
  { name: 'kerf-0.5-margin-20', params: { marginMm: 20, kerfMm: 0.5 } },
])('the sample board with $name', ({ name, params }) => {
  it.each<LaserFormat>(['svg', 'dxf'])('writes the same %s file', async (format) => {
    const text = laserFileText(sheet(), params, format);
    const compared = format === 'dxf' ? withOrderedHandles(text) : text;
    await expect(compared).toMatchFileSnapshot(`./__fixtures__/laser-${name}.${format}`);
  });
});
