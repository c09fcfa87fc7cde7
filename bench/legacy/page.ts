// Imports a generated previous-generation design and, interleaved in the same page, parses the
// same text with a bare DOMParser: the import's cost as a ratio to the parse it cannot avoid.
import { dmeshAssets } from '../../web/library/dmeshAssets';
import { LegacyProjectImporter } from '../../web/files/legacy/LegacyProjectImporter';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import { legacyDesign } from './workload';

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function runLegacyBench(megabytes: number, rounds: number) {
  const { text, objects } = legacyDesign(megabytes * 1024 * 1024);
  const resolver = (name: string) => dmeshAssets().get(name) ?? null;
  const standardSet = useStandardSetStore.getState().getActiveSet();
  const ours: number[] = [];
  const bare: number[] = [];
  const ratios: number[] = [];
  let records = 0;
  const settle = () => new Promise((done) => setTimeout(done, 50));
  // Warm-up of both, so neither pays for first-use compilation.
  new DOMParser().parseFromString(text.slice(0, 100_000) + '</_2xObject></_2xModel>', 'application/xml');
  for (let round = 0; round < rounds; round += 1) {
    await settle();
    let started = performance.now();
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    const bareMs = performance.now() - started;
    if (doc.getElementsByTagName('parsererror').length > 0) throw new Error('the workload does not parse');
    await settle();
    started = performance.now();
    const result = LegacyProjectImporter(text, { dmeshResolver: resolver, standardSet });
    const oursMs = performance.now() - started;
    records = result.project.objects.length;
    bare.push(bareMs);
    ours.push(oursMs);
    ratios.push(oursMs / bareMs);
  }
  return {
    megabytes: text.length / 1024 / 1024,
    objects,
    records,
    oursMs: median(ours),
    bareMs: median(bare),
    ratio: median(ratios),
    ratioMin: Math.min(...ratios),
    ratioMax: Math.max(...ratios),
  };
}

(window as unknown as { runLegacyBench: typeof runLegacyBench }).runLegacyBench = runLegacyBench;
