// Name labels floating over parts: page text in a CSS2D object, never markup.
import type { Object3D } from 'three';
import { CSS2DObject } from 'three/addons/renderers/CSS2DRenderer.js';
import { isLabeledType } from '../document/recordTypes';
import {
  labelFontSizePx,
  labelOutlineWidthPx,
  useAnnotationTextSizeStore,
} from '../state/annotationTextSizeStore';

export type PartsLabelMode = 'none' | 'name' | 'id' | 'nameAndId';

/** The object fields a label shows. */
export interface LabelledModel {
  type: string;
  partName?: string;
  name?: string;
  displayId?: number;
}

/** Where the label mode comes from: the editor store's parts label mode. */
export interface LabelModeSource {
  get(): PartsLabelMode;
  subscribe(listener: (mode: PartsLabelMode) => void): () => void;
}

export function nameLabelText(
  partName: string | undefined,
  displayId: number | undefined,
  mode: PartsLabelMode,
): string | null {
  const name = partName?.trim() ?? '';
  const id = displayId === undefined ? '' : String(displayId);
  switch (mode) {
    case 'none':
      return null;
    case 'name':
      return name || null;
    case 'id':
      return id || null;
    case 'nameAndId':
      if (name && id) return `${name} (${id})`;
      return name || id || null;
  }
}

const LABEL_FONT = '"Noto Sans JP", "Meiryo UI", sans-serif';
const OUTLINE_COLOR = 'rgba(255, 255, 255, 0.85)';

export function labelTextShadow(width: number): string {
  const w = width;
  return [
    [w, 0],
    [-w, 0],
    [0, w],
    [0, -w],
    [w, w],
    [w, -w],
    [-w, w],
    [-w, -w],
  ]
    .map(([x, y]) => `${x}px ${y}px 0 ${OUTLINE_COLOR}`)
    .join(', ');
}

interface LabelEntry {
  div: HTMLDivElement;
  obj: CSS2DObject;
  model: LabelledModel;
}

export class PartsLabelManager {
  private readonly labels = new Map<string, LabelEntry>();
  private unsubscribes: (() => void)[] = [];

  constructor(private readonly modeSource: LabelModeSource) {}

  init(): void {
    this.unsubscribes.forEach((u) => u());
    this.unsubscribes = [];
    this.unsubscribes.push(this.modeSource.subscribe(() => this.refreshAll()));
    this.unsubscribes.push(
      useAnnotationTextSizeStore.subscribe(
        (s) => s.textSize,
        () => this.labels.forEach((e) => this.applyStyle(e.div)),
      ),
    );
  }

  private applyStyle(div: HTMLDivElement): void {
    const size = useAnnotationTextSizeStore.getState().textSize;
    div.style.fontSize = `${labelFontSizePx(size)}px`;
    div.style.textShadow = labelTextShadow(labelOutlineWidthPx(size));
  }

  private apply(entry: LabelEntry): void {
    const mode = this.modeSource.get();
    const { partName, name, displayId } = entry.model;
    const text = nameLabelText(partName?.trim() ? partName : name, displayId, mode);
    if (text === null) {
      entry.obj.visible = false;
      return;
    }
    entry.div.textContent = text;
    entry.obj.visible = true;
  }

  attachLabel(id: string, mesh: Object3D, model: LabelledModel): void {
    if (!isLabeledType(model.type)) return;
    this.detachLabel(id);
    const div = document.createElement('div');
    div.className = 'object-name-label';
    Object.assign(div.style, {
      fontFamily: LABEL_FONT,
      color: '#000000',
      pointerEvents: 'none',
      whiteSpace: 'nowrap',
      padding: '0 2px',
    });
    this.applyStyle(div);
    const obj = new CSS2DObject(div);
    mesh.add(obj);
    const entry = { div, obj, model };
    this.labels.set(id, entry);
    this.apply(entry);
  }

  detachLabel(id: string): void {
    const entry = this.labels.get(id);
    if (!entry) return;
    entry.obj.removeFromParent();
    entry.div.remove();
    this.labels.delete(id);
  }

  refreshLabel(id: string): void {
    const entry = this.labels.get(id);
    if (entry) this.apply(entry);
  }

  replaceModelRef(id: string, model: LabelledModel): void {
    const entry = this.labels.get(id);
    if (!entry) return;
    entry.model = model;
    this.apply(entry);
  }

  refreshAll(): void {
    this.labels.forEach((e) => this.apply(e));
  }

  /** The label element of an object, for the viewport's tests and overlays. */
  labelElement(id: string): HTMLDivElement | undefined {
    return this.labels.get(id)?.div;
  }

  dispose(): void {
    this.unsubscribes.forEach((u) => u());
    this.unsubscribes = [];
    [...this.labels.keys()].forEach((id) => this.detachLabel(id));
  }
}
