// Figures of the undo history on a large document; prints them, asserts no time.
import { it } from 'vitest';
import { median, time } from '../stats';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { useHistoryStore } from '../../web/state/historyStore';
import { useObjectStore } from '../../web/state/objectStore';
import { undoStep } from '../../web/state/snapshot';
import { makeWorkload } from './workload';

const OBJECTS = 5000;
const ROUNDS = 9;
const STEPS_FOR_MEMORY = 100;


function heapMb(): number {
  const gc = (globalThis as { gc?: () => void }).gc;
  gc?.();
  gc?.();
  return process.memoryUsage().heapUsed / 1e6;
}

it(`history figures on ${OBJECTS} objects`, { timeout: 600_000 }, () => {
  const store = useObjectStore.getState();
  store.restoreSnapshot(makeWorkload(OBJECTS), []);
  const viewport = EditorViewport.getInstance();
  const ids = useObjectStore.getState().objects.map((o) => o.id);
  let sink = 0;

  const edit = (round: number) => {
    const id = ids[(round * 613) % ids.length];
    const object = useObjectStore.getState().objects.find((o) => o.id === id)!;
    store.saveSnapshot();
    store.updateObject(id, { position: { ...object.position, x: object.position.x + 0.01 } });
    store.commitPendingSnapshot();
  };

  // warm up every road
  for (let r = 0; r < 3; r++) {
    sink += JSON.stringify({ objects: useObjectStore.getState().objects.map((o) => o.toPlain()) }).length;
    edit(100 + r);
    undoStep();
  }

  const serialiseMs: number[] = [];
  const bracketMs: number[] = [];
  const undoMs: number[] = [];
  const bracketRatios: number[] = [];
  const undoRatios: number[] = [];
  const rebuilt: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const plains = useObjectStore.getState().objects.map((o) => o.toPlain());
    const json = time(() => {
      sink += JSON.stringify({ objects: plains }).length;
    });
    const bracket = time(() => edit(round));
    const meshesBefore = ids.map((id) => viewport.getMesh(id));
    const undo = time(() => undoStep());
    rebuilt.push(ids.filter((id, i) => viewport.getMesh(id) !== meshesBefore[i]).length);
    serialiseMs.push(json);
    bracketMs.push(bracket);
    undoMs.push(undo);
    bracketRatios.push(bracket / json);
    undoRatios.push(undo / json);
  }

  useHistoryStore.getState().clearHistory();
  const heapBefore = heapMb();
  for (let step = 0; step < STEPS_FOR_MEMORY; step++) edit(1000 + step);
  const heapAfter = heapMb();
  const held = useHistoryStore.getState().undoStack.length;
  const exact = (globalThis as { gc?: unknown }).gc !== undefined;

  const lines = [
    `objects: ${OBJECTS}, rounds: ${ROUNDS} (medians; ratios are per round)`,
    `JSON.stringify of the document: ${median(serialiseMs).toFixed(2)} ms`,
    `bracket around a one-object edit: ${median(bracketMs).toFixed(2)} ms, ratio ${median(bracketRatios).toFixed(3)} (target < 1)`,
    `undo of that edit: ${median(undoMs).toFixed(2)} ms, ratio ${median(undoRatios).toFixed(3)}`,
    `meshes rebuilt by one undo: ${[...new Set(rebuilt)].join(', ')} (target 1)`,
    `memory held by ${held} such steps: ${(heapAfter - heapBefore).toFixed(2)} MB${exact ? '' : ' (no gc exposed: rough)'}`,
  ];
  console.log(`\n[bench/history]\n${lines.join('\n')}\n[end] ${sink % 7}`);
});
