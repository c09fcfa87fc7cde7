// The frame and the commands of the file scenarios (see exchange-host.tsx), loaded once the
// settings of the scenario are in local storage, so every store starts from them.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { ROOT_LAYER_ID } from '../../web/document/layers';
import { pickVideoCodec, videoCodecCandidates } from '../../web/exports/videoCodecs';
import { AppRoot } from '../../web/frame/AppRoot';
import { isCloseHandlerInstalled } from '../../web/frame/closeRequest';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { useUserPartsStore } from '../../web/library/userPartsStore';
import { usePaintStore } from '../../web/materials/paintStore';
import { saveUserSet } from '../../web/materials/standardPersistence';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import { cutListStandardSize } from '../../web/cutlist/classification';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { log, sleep, waitGo } from './hostSteps';

/** What the driver looks for: a selector, optionally narrowed by text (a pattern) and a box. */
interface Locator {
  css: string;
  text?: string;
  within?: string;
  index?: number;
}

const visible = (el: Element) => {
  const r = el.getBoundingClientRect();
  return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden';
};

function matches(spec: Locator): Element[] {
  const scopes = spec.within ? [...document.querySelectorAll(spec.within)] : [document];
  const pattern = spec.text === undefined ? null : new RegExp(spec.text);
  const found: Element[] = [];
  for (const scope of scopes)
    for (const el of scope.querySelectorAll(spec.css))
      if (visible(el) && (!pattern || pattern.test((el.textContent ?? '').trim()))) found.push(el);
  return found;
}

function describe(el: Element) {
  const r = el.getBoundingClientRect();
  const input = el as HTMLInputElement;
  return {
    x: Math.round(r.left),
    y: Math.round(r.top),
    width: Math.round(r.width),
    height: Math.round(r.height),
    cx: Math.round(r.left + r.width / 2),
    cy: Math.round(r.top + r.height / 2),
    text: (el.textContent ?? '').trim().slice(0, 400),
    disabled: input.disabled === true || el.getAttribute('aria-disabled') === 'true',
    checked: el.getAttribute('aria-checked') ?? el.getAttribute('aria-pressed') ?? el.getAttribute('aria-selected'),
    value: typeof input.value === 'string' ? input.value : null,
    focused: document.activeElement === el,
  };
}

/** The focused element, with how much of its text is selected (typing replaces only that). */
function focus() {
  const el = document.activeElement as HTMLInputElement | null;
  if (!el || el === document.body) return null;
  return {
    tag: el.tagName.toLowerCase(),
    label: el.getAttribute('aria-label'),
    testId: el.getAttribute('data-testid'),
    value: typeof el.value === 'string' ? el.value : null,
    selection: typeof el.selectionStart === 'number' ? [el.selectionStart, el.selectionEnd] : null,
  };
}

/** The page's open dialogs by their names. */
function dialogTitles(): string[] {
  return [...document.querySelectorAll('[role="dialog"]')].map(
    (d) => d.getAttribute('aria-label') ?? document.getElementById(d.getAttribute('aria-labelledby') ?? '')?.textContent ?? '',
  );
}

function state() {
  const standards = useStandardSetStore.getState();
  return {
    mode: useAppModeStore.getState().appMode,
    dirty: useEditorStore.getState().isDirty,
    last: useDialogStore.getState().lastSavedPath,
    objects: useObjectStore.getState().objects.map((o) => ({ id: o.id, type: o.toPlain().type, name: o.name })),
    dialogs: dialogTitles(),
    activeSetId: standards.activeSetId,
    userSets: standards.sets
      .filter((s) => s.editable)
      .map((s) => ({ id: s.id, name: s.name, standards: s.standards.map((x) => ({ id: x.id, name: x.name })) })),
    shelf: usePaintStore.getState().shelf.paints.map((p) => ({ id: p.id, name: p.name, notes: p.notes ?? '' })),
    userParts: useUserPartsStore.getState().parts.map((p) => ({ id: p.id, label: p.label, category: p.category })),
  };
}

/** Every notification and every page dialog, as they appear: short ones go before a poll sees them. */
function watchScreen(): void {
  const seen = new WeakSet<Element>();
  let dialogs = '';
  new MutationObserver(() => {
    for (const note of document.querySelectorAll('[data-testid="snackbar.strip"] [data-severity]')) {
      if (seen.has(note)) continue;
      seen.add(note);
      log({ step: 'note', severity: note.getAttribute('data-severity'), text: (note.textContent ?? '').trim() });
    }
    const now = JSON.stringify(dialogTitles());
    if (now !== dialogs) {
      dialogs = now;
      log({ step: 'dialogs', dialogs: JSON.parse(now) as string[] });
    }
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
}

const turned = { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 };

/** A small bench in a root folder of its own name: two legs and a top. */
function bench(): ModelPlain[] {
  const leg = (x: number) =>
    createLumber({ name: 'Leg', size: { x: 0.089, y: 0.038, z: 0.4 }, position: { x, y: 0.2, z: 0 }, quaternion: turned });
  return [
    leg(-0.3),
    leg(0.3),
    createBoard({ name: 'Top', size: { x: 0.8, y: 0.018, z: 0.3 }, position: { x: 0, y: 0.409, z: 0 } }),
  ] as ModelPlain[];
}

function viewport() {
  const renderer = EditorViewport.getInstance().getRenderer();
  if (!renderer) return null;
  const canvas = renderer.domElement;
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.round(r.left),
    y: Math.round(r.top),
    width: r.width,
    height: r.height,
    pixels: { width: canvas.width, height: canvas.height },
    pixelRatio: renderer.getPixelRatio(),
  };
}

/** Which of the video candidates the web view's encoder takes, at a few sizes and rates. */
async function codecs() {
  const sizes = [
    [320, 180, 30],
    [1280, 720, 30],
    [1920, 1080, 60],
  ] as const;
  if (typeof VideoEncoder === 'undefined') return { encoder: false };
  const answers: Record<string, string[]> = {};
  for (const [width, height, fps] of sizes) {
    const taken: string[] = [];
    for (const c of videoCodecCandidates(width, height, fps)) {
      const config = { codec: c.codec, width, height, bitrate: 4_000_000, framerate: fps };
      const answer = await VideoEncoder.isConfigSupported(config).catch(() => ({ supported: false }));
      if (answer.supported) taken.push(`${c.codec} (${c.container})`);
    }
    answers[`${width}x${height}@${fps}`] = taken;
  }
  return { encoder: true, answers };
}

async function command(cmd: string): Promise<unknown> {
  const space = cmd.indexOf(' ');
  const name = space < 0 ? cmd : cmd.slice(0, space);
  const arg = space < 0 ? '' : cmd.slice(space + 1);
  switch (name) {
    case 'find': {
      const spec = JSON.parse(arg) as Locator;
      const el = matches(spec)[spec.index ?? 0];
      return el ? describe(el) : null;
    }
    case 'all':
      return matches(JSON.parse(arg) as Locator).map(describe);
    case 'focus':
      return focus();
    case 'viewport':
      return viewport();
    case 'bench': {
      useObjectStore.getState().restoreSnapshot(bench(), []);
      useHistoryStore.getState().clearHistory();
      useLayerStore.getState().updateLayer(ROOT_LAYER_ID, { name: arg || 'Bench' });
      useEditorStore.getState().selectObjects([]);
      return useObjectStore.getState().objects.length;
    }
    case 'dirty':
      useEditorStore.getState().setDirty(true);
      return true;
    case 'bind':
      useDialogStore.getState().setLastSavedPath(arg);
      return arg;
    case 'pick':
      return pickVideoCodec(true, 320, 180, 30);
    case 'codecs':
      return codecs();
    case 'frames':
      // Two frames drawn since the last change, before the driver looks at the screen.
      for (let i = 0; i < 2; i++) await new Promise((done) => requestAnimationFrame(done));
      return null;
    case 'writeOrder': {
      // Two saves of one set straight after each other: a slow one of 100,000 sizes, then a
      // quick one of the set as the store holds it. The file must end with the second.
      const set = useStandardSetStore.getState().sets.find((s) => s.id === arg);
      if (!set) throw new Error(`no set ${arg}`);
      const first = set.standards[0];
      const slow = { ...set, standards: Array.from({ length: 100_000 }, (_, i) => ({ ...first, id: `bulk-${i}` })) };
      await Promise.all([saveUserSet(slow), saveUserSet(set)]);
      return { slow: slow.standards.length, quick: set.standards.length };
    }
    case 'stock':
      // The standard size the cut list counts each part's stock by.
      return useObjectStore
        .getState()
        .objects.map((o) => ({ id: o.id, size: { ...o.size }, standardSize: cutListStandardSize(o) }));
    case 'noop':
      return null;
    default:
      throw new Error(`unknown command ${cmd}`);
  }
}

export async function runFrame(): Promise<void> {
  applyStoredTheme();
  registerInterfaceFont();
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
  while (!EditorViewport.getInstance().controls || !isCloseHandlerInstalled()) await sleep(100);
  while ((EditorViewport.getInstance().framesRendered ?? 0) < 2) await sleep(100);
  watchScreen();
  log({ step: 'loaded', devicePixelRatio: window.devicePixelRatio, innerWidth: window.innerWidth, innerHeight: window.innerHeight, ...state() });
  for (;;) {
    const cmd = (await waitGo('cmd')).trim();
    let result: unknown = null;
    let error: string | undefined;
    try {
      result = await command(cmd);
    } catch (failure) {
      error = failure instanceof Error ? failure.message : String(failure);
    }
    log({ step: 'done', cmd, result, error, ...state() });
  }
}
