// Renders and time of the menu bar and toolbars while the document changes and the camera turns.
import { Profiler, StrictMode, useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { AppMenuBar } from '../../web/frame/menus/AppMenuBar';
import { usePanelLayoutStore } from '../../web/frame/panelLayoutStore';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { ModeToolbars } from '../../web/frame/toolbars/ModeToolbars';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { Viewport } from '../../web/viewport/Viewport';
import { median } from '../stats';
import { seededLumbers } from './workload';

let barsShown = false;
const listeners = new Set<() => void>();
const setBarsShown = (on: boolean) => {
  barsShown = on;
  for (const l of listeners) l();
};
let renders = 0;

function Frame() {
  const shown = useSyncExternalStore(
    (l) => (listeners.add(l), () => listeners.delete(l)),
    () => barsShown,
  );
  return (
    <SnackbarProvider>
      <div className="flex flex-col w-full h-full">
        <Profiler id="bars" onRender={() => void renders++}>
          {shown && (
            <>
              <AppMenuBar />
              <ModeToolbars mode="design" />
            </>
          )}
        </Profiler>
        <div className="relative flex-1 min-h-0">
          <Viewport />
        </div>
      </div>
    </SnackbarProvider>
  );
}

// longer than the bars' 200 ms opening and closing transition
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 300));
const yieldTask = () =>
  new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });

interface Measured {
  ms: number;
  /** The steps alone, each with the style and layout it leaves to do, without the frames between them. */
  stepMs: number;
  renders: number;
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

async function measure(run: (i: number) => void, steps: number, label = ''): Promise<Measured> {
  await settle();
  // what the switch left (mounting a bar, its first style and layout) is done before the clock starts
  await nextFrame();
  await nextFrame();
  document.body.getBoundingClientRect();
  const before = renders;
  let stepMs = 0;
  // each case a user-timing span, so a Chrome trace of the page shows where it ran
  performance.mark(`${label} start`);
  const start = performance.now();
  for (let i = 0; i < steps; i++) {
    const stepStart = performance.now();
    run(i);
    // the style pass a write leaves runs here, inside the step, instead of in whichever frame comes
    document.body.getBoundingClientRect();
    stepMs += performance.now() - stepStart;
    await yieldTask();
  }
  const ms = performance.now() - start;
  performance.measure(label, `${label} start`);
  return { ms, stepMs, renders: renders - before };
}

async function writes(id: string, round: number, label: string): Promise<Measured> {
  const base = useObjectStore.getState().objects.find((o) => o.id === id)!.size;
  return measure((i) => {
    useObjectStore.getState().updateObject(id, { size: { ...base, z: base.z + 0.001 * (i + 1 + round * 200) } });
  }, 200, label);
}

async function orbit(label: string): Promise<Measured> {
  const controls = EditorViewport.getInstance().controls!;
  const camera = controls.object;
  return measure(() => {
    const { x, z } = camera.position;
    const a = 0.01;
    camera.position.set(x * Math.cos(a) - z * Math.sin(a), camera.position.y, x * Math.sin(a) + z * Math.cos(a));
    controls.update();
  }, 200, label);
}

async function runFrameBarsBench(objects: number, rounds: number) {
  useObjectStore.getState().restoreSnapshot(seededLumbers(objects), []);
  const id = useObjectStore.getState().objects[0].id;
  useEditorStore.getState().selectObjects([id]);
  await settle();
  const series = () => ({
    on: [] as number[],
    off: [] as number[],
    stepOn: [] as number[],
    stepOff: [] as number[],
    rendersOn: [] as number[],
    rendersOff: [] as number[],
    ratio: [] as number[],
    stepRatio: [] as number[],
  });
  const note = (s: ReturnType<typeof series>, on: Measured, off: Measured) => {
    s.on.push(on.ms);
    s.off.push(off.ms);
    s.stepOn.push(on.stepMs);
    s.stepOff.push(off.stepMs);
    s.rendersOn.push(on.renders);
    s.rendersOff.push(off.renders);
    s.ratio.push(on.ms / off.ms);
    s.stepRatio.push(on.stepMs / off.stepMs);
  };
  const write = series();
  const turn = series();
  for (let r = 0; r < rounds; r++) {
    // each side goes first every other round
    const onFirst = r % 2 === 1;
    const writesWith = async (shown: boolean, k: number) => {
      setBarsShown(shown);
      return writes(id, 2 * r + k, `writes ${shown ? 'on' : 'off'} ${r}`);
    };
    let on: Measured, off: Measured;
    if (onFirst) {
      on = await writesWith(true, 0);
      off = await writesWith(false, 1);
    } else {
      off = await writesWith(false, 0);
      on = await writesWith(true, 1);
    }
    note(write, on, off);

    // the writes leave the bars unmounted every other round; the align bar is only there with them
    const orbitWith = async (open: boolean) => {
      setBarsShown(true);
      usePanelLayoutStore.getState().setAlignOpen(open);
      return orbit(`orbit ${open ? 'open' : 'closed'} ${r}`);
    };
    let open: Measured, closed: Measured;
    if (onFirst) {
      open = await orbitWith(true);
      closed = await orbitWith(false);
    } else {
      closed = await orbitWith(false);
      open = await orbitWith(true);
    }
    note(turn, open, closed);
  }
  const sum = (v: number[]) => v.reduce((a, b) => a + b, 0);
  const summary = (s: typeof write) => ({
    msOn: median(s.on),
    msOff: median(s.off),
    ratio: median(s.ratio),
    ratioMin: Math.min(...s.ratio),
    ratioMax: Math.max(...s.ratio),
    stepOn: median(s.stepOn),
    stepOff: median(s.stepOff),
    stepRatio: median(s.stepRatio),
    stepRatioMin: Math.min(...s.stepRatio),
    stepRatioMax: Math.max(...s.stepRatio),
    rendersOn: sum(s.rendersOn),
    rendersOff: sum(s.rendersOff),
  });
  return { writes: summary(write), orbit: summary(turn) };
}

(window as unknown as { runFrameBarsBench: typeof runFrameBarsBench }).runFrameBarsBench = runFrameBarsBench;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Frame />
  </StrictMode>,
);
