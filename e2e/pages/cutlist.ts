// Test page: the cut-list manager mounted on a div, its parts made through the object store.
import { Vector3, type WebGLRenderer } from 'three';
import { makeParts, type Corpus } from '../../bench/cutlist/workload';
import { CutListBase, CutListTitle } from '../../web/cutlist/CutListItems';
import { CutListManager, type PartsOperation } from '../../web/cutlist/CutListManager';
import { useCutListSettingsStore, type PackingMode } from '../../web/cutlist/cutListSettingsStore';
import type { ModelPatch } from '../../web/document/recordTypes';
import type { CutListSheetSession } from '../../web/cutlist/cutListPersistence';
import { serializeCurrentProject } from '../../web/files/documentRecord';
import { applyLoadedProject, newDocument, readProjectContent } from '../../web/files/projectFlows';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { setLanguage } from '../../web/i18n/index';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { undoStep } from '../../web/state/snapshot';

interface PartSpec {
  kind: 'lumber' | 'board';
  name: string;
  partName: string;
  size: [number, number, number];
  standard: [number, number, number];
}

const manager = CutListManager.getInstance();

function add(spec: PartSpec): string {
  const id = useObjectStore.getState().addObject(spec.kind)!;
  const [x, y, z] = spec.size;
  const [sx, sy, sz] = spec.standard;
  useObjectStore.getState().updateObject(id, {
    name: spec.name,
    partName: spec.partName,
    size: { x, y, z },
    legacyStandardSize: { x: sx, y: sy, z: sz },
  } as ModelPatch);
  return id;
}

function describeList() {
  return manager.ItemList.map((item) =>
    item instanceof CutListTitle
      ? { title: item.Text }
      : {
          base: (item as CutListBase).GetBaseStandardID(),
          parts: (item as CutListBase).PartsList.map((p) => ({
            id: p.ID,
            x: Math.round(p.RelativeLocation.x * 1000),
            z: Math.round(p.RelativeLocation.y * 1000),
            w: Math.round(p.Width * 1000),
            l: Math.round(p.Length * 1000),
          })),
        },
  );
}

let session: CutListSheetSession | null = null;

const lab = {
  async build(parts: PartSpec[], mode: PackingMode): Promise<string[]> {
    setLanguage('en');
    useSettingsStore.setState({ lengthUnit: 'metric' });
    await FontManager.getInstance().Load();
    const ids = parts.map(add);
    useCutListSettingsStore.getState().setPackingMode(mode);
    useEditorStore.getState().setDirty(false);
    manager.SetContainer(document.getElementById('sheet')!);
    manager.CreateItemList(useObjectStore.getState().objects);
    manager.renderFrame();
    return ids;
  },
  list: describeList,
  /** Where a part's centre is on screen, in client pixels. */
  partOnScreen(id: string, along = 0.5, across = 0.5): { x: number; y: number } {
    for (const item of manager.ItemList) {
      if (!(item instanceof CutListBase)) continue;
      const part = item.PartsList.find((p) => p.ID === id);
      if (!part) continue;
      part.Objects.updateWorldMatrix(true, false);
      const local = new Vector3((across - 0.5) * part.Width, 0, -(along - 0.5) * part.Length);
      const world = part.Objects.localToWorld(local).project(manager.Camera);
      const r = document.querySelector('#sheet canvas')!.getBoundingClientRect();
      return { x: r.left + ((world.x + 1) / 2) * r.width, y: r.top + ((1 - world.y) / 2) * r.height };
    }
    throw new Error(`no part ${id}`);
  },
  zoom: () => manager.Camera.zoom,
  cameraAt: () => [manager.Camera.position.x, manager.Camera.position.z],
  shortage: () =>
    manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase).map(
      (b) => b.remainLabel()?.text ?? '',
    ),
  dirty: () => useEditorStore.getState().isDirty,
  selected: () => manager.GetSelectedParts().map((p) => p.ID),
  editorSelection: () => useEditorStore.getState().selectedObjectIds,
  operate(op: PartsOperation): void {
    manager.ApplyPartsOperation(op);
    manager.renderFrame();
  },
  sizeOf(id: string): number[] {
    const o = useObjectStore.getState().objects.find((x) => x.id === id)!;
    return [o.size.x, o.size.y, o.size.z].map((v) => Math.round(v * 1000));
  },
  historyLength: () => useHistoryStore.getState().undoStack.length,
  undo(): boolean {
    return undoStep();
  },
  rebuild(): void {
    manager.CreateItemList(useObjectStore.getState().objects, true);
    manager.renderFrame();
  },
  render(): void {
    manager.renderFrame();
  },
  /** The parts in the document only; the sheet is shown later, as the sheet view does. */
  async design(parts: PartSpec[], mode: PackingMode): Promise<string[]> {
    setLanguage('en');
    useSettingsStore.setState({ lengthUnit: 'metric' });
    const ids = parts.map(add);
    useCutListSettingsStore.getState().setPackingMode(mode);
    useEditorStore.getState().setDirty(false);
    return ids;
  },
  async showSheet(): Promise<boolean> {
    session = manager.openSheetSession();
    manager.SetContainer(document.getElementById('sheet')!);
    await FontManager.getInstance().Load();
    const built = session.build(useObjectStore.getState().objects);
    manager.renderFrame();
    return built;
  },
  closeSheet(): void {
    session?.close();
    session = null;
    manager.ReleaseContainer();
  },
  saveDesign: (): string => serializeCurrentProject(useObjectStore.getState().objects).json,
  newDesign(): void {
    newDocument();
  },
  async openDesign(text: string): Promise<void> {
    applyLoadedProject(await readProjectContent(text, 'design.brenv4'));
  },
  /** A benchmark part list on the sheet, as the sheet view shows it. */
  async corpus(corpus: Corpus, count: number, mode: PackingMode): Promise<number> {
    setLanguage('en');
    useSettingsStore.setState({ lengthUnit: 'metric' });
    await FontManager.getInstance().Load();
    useCutListSettingsStore.getState().setPackingMode(mode);
    if (!document.querySelector('#sheet canvas')) manager.SetContainer(document.getElementById('sheet')!);
    const start = performance.now();
    manager.CreateItemList(makeParts(corpus, count));
    manager.renderFrame();
    return performance.now() - start;
  },
  reset(): void {
    manager.Reset();
    manager.renderFrame();
  },
  /** What the sheet's renderer holds on the GPU. */
  memory(): { geometries: number; textures: number } {
    const renderer = (manager as unknown as { renderer: WebGLRenderer }).renderer;
    return { ...renderer.info.memory };
  },
};

(window as unknown as { cutLab: typeof lab }).cutLab = lab;
document.title = 'cutlist ready';
