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

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 50));
const yieldTask = () =>
  new Promise<void>((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });

async function measure(run: (i: number) => void, steps: number): Promise<{ ms: number; renders: number }> {
  await settle();
  const before = renders;
  const start = performance.now();
  for (let i = 0; i < steps; i++) {
    run(i);
    await yieldTask();
  }
  const ms = performance.now() - start;
  return { ms, renders: renders - before };
}

async function writes(id: string, round: number): Promise<{ ms: number; renders: number }> {
  const base = useObjectStore.getState().objects.find((o) => o.id === id)!.size;
  return measure((i) => {
    useObjectStore.getState().updateObject(id, { size: { ...base, z: base.z + 0.001 * (i + 1 + round * 200) } });
  }, 200);
}

async function orbit(): Promise<{ ms: number; renders: number }> {
  const controls = EditorViewport.getInstance().controls!;
  const camera = controls.object;
  return measure(() => {
    const { x, z } = camera.position;
    const a = 0.01;
    camera.position.set(x * Math.cos(a) - z * Math.sin(a), camera.position.y, x * Math.sin(a) + z * Math.cos(a));
    controls.update();
  }, 200);
}

async function runFrameBarsBench(objects: number, rounds: number) {
  useObjectStore.getState().restoreSnapshot(seededLumbers(objects), []);
  const id = useObjectStore.getState().objects[0].id;
  useEditorStore.getState().selectObjects([id]);
  await settle();
  const write = { on: [] as number[], off: [] as number[], rendersOn: [] as number[], rendersOff: [] as number[], ratio: [] as number[] };
  const turn = { on: [] as number[], off: [] as number[], rendersOn: [] as number[], rendersOff: [] as number[], ratio: [] as number[] };
  for (let r = 0; r < rounds; r++) {
    setBarsShown(false);
    const off = await writes(id, 2 * r);
    setBarsShown(true);
    const on = await writes(id, 2 * r + 1);
    write.on.push(on.ms);
    write.off.push(off.ms);
    write.rendersOn.push(on.renders);
    write.rendersOff.push(off.renders);
    write.ratio.push(on.ms / off.ms);

    usePanelLayoutStore.getState().setAlignOpen(false);
    const closed = await orbit();
    usePanelLayoutStore.getState().setAlignOpen(true);
    const open = await orbit();
    turn.on.push(open.ms);
    turn.off.push(closed.ms);
    turn.rendersOn.push(open.renders);
    turn.rendersOff.push(closed.renders);
    turn.ratio.push(open.ms / closed.ms);
  }
  const sum = (v: number[]) => v.reduce((a, b) => a + b, 0);
  const summary = (s: typeof write) => ({
    msOn: median(s.on),
    msOff: median(s.off),
    ratio: median(s.ratio),
    ratioMin: Math.min(...s.ratio),
    ratioMax: Math.max(...s.ratio),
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
