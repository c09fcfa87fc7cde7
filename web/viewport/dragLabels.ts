// The page labels shown over a dimension being lengthened and a protractor being opened, while
// the drag's cheap rebuilds keep the drawn captions at their old values.
import type * as THREE from 'three';
import { CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import type { SceneModel } from '../document/SceneModel';
import { formatFixed, formatLength } from '../document/units';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { ResizeDirection } from '../tools/ResizeGizmo';
import type { TransformManipulator } from '../tools/TransformManipulator';

export interface DragLabelHost {
  readonly manipulator: TransformManipulator | null;
  getMesh(id: string): THREE.Object3D | undefined;
  refreshOutlineFor(id: string): void;
}

type Dimensioned = SceneModel & { symbol: string; getTextAnchorLocal(): THREE.Vector3 };
type Angled = SceneModel & { angle: number; getTextAnchorLocal(): THREE.Vector3 };

/** The look of the labels that follow a drag, here and in the dimension tool's preview. */
export const DRAG_LABEL_STYLE: Partial<CSSStyleDeclaration> = {
  background: 'rgba(255, 255, 255, 0.9)',
  border: '1px solid #666',
  borderRadius: '3px',
  padding: '2px 6px',
  fontSize: '14px',
  color: '#000',
  pointerEvents: 'none',
  userSelect: 'none',
};

const LABEL_STYLE: Partial<CSSStyleDeclaration> = { ...DRAG_LABEL_STYLE, whiteSpace: 'nowrap' };

function labelAt(mesh: THREE.Object3D, className: string, anchor: THREE.Vector3, text: string): CSS2DObject {
  const element = document.createElement('div');
  element.className = className;
  Object.assign(element.style, LABEL_STYLE);
  // A dimension's symbol comes from design files: it is shown as text, never as markup.
  element.textContent = text;
  const label = new CSS2DObject(element);
  label.position.copy(anchor);
  mesh.add(label);
  return label;
}

function removeLabel(label: CSS2DObject | null): void {
  if (!label) return;
  label.removeFromParent();
  label.element.remove();
}

function objectOf(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

/** A dimension's symbol and its length as the lengths are shown. */
export function formatDimensionLabel(dimension: { symbol: string; size: { z: number } }): string {
  return `${dimension.symbol}${formatLength(dimension.size.z)}`;
}

/** An angle with one decimal and a degree sign, as in 37.5°. */
export function formatProtractorAngleLabel(degrees: number): string {
  return `${formatFixed(degrees, 1)}°`;
}

export function findDimensionTextChild(mesh: THREE.Object3D): THREE.Object3D | null {
  return (mesh.userData.dimensionTextGroup as THREE.Object3D | undefined) ?? null;
}

function findProtractorTextChild(mesh: THREE.Object3D): THREE.Object3D | null {
  return (mesh.userData.protractorTextGroup as THREE.Object3D | undefined) ?? null;
}

export class DragLabels {
  private _dimensionDragLabel: { id: string; label: CSS2DObject } | null = null;
  private _hiddenDimensionTextIds: string[] = [];
  private _protractorAngleDragLabel: { id: string; label: CSS2DObject; text: THREE.Object3D | null } | null =
    null;

  constructor(private readonly host: DragLabelHost) {}

  get dimensionLabelElement(): HTMLElement | null {
    return this._dimensionDragLabel?.label.element ?? null;
  }

  get protractorLabelElement(): HTMLElement | null {
    return this._protractorAngleDragLabel?.label.element ?? null;
  }

  /** `x` or `z` for the resize handle being dragged, else null. */
  getCurrentResizeAxis(): 'x' | 'z' | null {
    const direction = this.host.manipulator?.activeResizeDirection ?? ResizeDirection.none;
    if (direction === ResizeDirection.xPlus || direction === ResizeDirection.xMinus) return 'x';
    if (direction === ResizeDirection.zPlus || direction === ResizeDirection.zMinus) return 'z';
    return null;
  }

  /** A z-handle drag in the resize tool: the selected dimensions' texts hide, one dimension gets the label. */
  beginDimensionResizeOverlay(): void {
    this.endDimensionResizeOverlay();
    if (useEditorStore.getState().toolMode !== 'scale' || this.getCurrentResizeAxis() !== 'z') return;
    const ids = useEditorStore.getState().selectedObjectIds;
    for (const id of ids) {
      const mesh = this.host.getMesh(id);
      const text = mesh ? findDimensionTextChild(mesh) : null;
      if (objectOf(id)?.type !== 'dimension' || !text) continue;
      text.visible = false;
      this._hiddenDimensionTextIds.push(id);
    }
    const only = ids.length === 1 ? (objectOf(ids[0]) as Dimensioned | undefined) : undefined;
    const mesh = only ? this.host.getMesh(only.id) : undefined;
    if (only?.type !== 'dimension' || !mesh) return;
    const label = labelAt(mesh, 'dimension-drag-label', only.getTextAnchorLocal(), formatDimensionLabel(only));
    this._dimensionDragLabel = { id: only.id, label };
  }

  updateDimensionResizeOverlay(): void {
    const shown = this._dimensionDragLabel;
    const dimension = shown ? (objectOf(shown.id) as Dimensioned | undefined) : undefined;
    if (!shown || !dimension) return;
    shown.label.position.copy(dimension.getTextAnchorLocal());
    const text = formatDimensionLabel(dimension);
    if (shown.label.element.textContent !== text) shown.label.element.textContent = text;
  }

  /** The label goes; every dimension whose text was hidden is rebuilt in full, which shows it again. */
  endDimensionResizeOverlay(): void {
    removeLabel(this._dimensionDragLabel?.label ?? null);
    this._dimensionDragLabel = null;
    const ids = this._hiddenDimensionTextIds;
    this._hiddenDimensionTextIds = [];
    for (const id of ids) {
      const object = objectOf(id);
      const mesh = this.host.getMesh(id);
      if (!object || !mesh) continue;
      object.rebuildMeshInPlace(mesh as THREE.Mesh, object.size, object.position);
      this.host.refreshOutlineFor(id);
    }
  }

  /** On a drag's first angle change: the drawn caption hides behind a label at its anchor. */
  beginProtractorAngleOverlay(model: SceneModel, mesh: THREE.Object3D): void {
    if (this._protractorAngleDragLabel?.id === model.id) return;
    this.endProtractorAngleOverlay();
    const protractor = model as Angled;
    const text = findProtractorTextChild(mesh);
    if (text) text.visible = false;
    const label = labelAt(
      mesh,
      'protractor-angle-drag-label',
      protractor.getTextAnchorLocal(),
      formatProtractorAngleLabel(protractor.angle),
    );
    this._protractorAngleDragLabel = { id: model.id, label, text };
  }

  updateProtractorAngleOverlay(model: SceneModel): void {
    const shown = this._protractorAngleDragLabel;
    if (!shown || shown.id !== model.id) return;
    const protractor = model as Angled;
    shown.label.position.copy(protractor.getTextAnchorLocal());
    const text = formatProtractorAngleLabel(protractor.angle);
    if (shown.label.element.textContent !== text) shown.label.element.textContent = text;
  }

  endProtractorAngleOverlay(): void {
    const shown = this._protractorAngleDragLabel;
    if (!shown) return;
    this._protractorAngleDragLabel = null;
    removeLabel(shown.label);
    if (shown.text) shown.text.visible = true;
  }
}
