// What the View menu and the display bar do: one function per setting, shared by both.
import { useAnnotationTextSizeStore, type AnnotationTextSize } from '../../state/annotationTextSizeStore';
import {
  PERSPECTIVE_FOV_DEG,
  useEditorStore,
  type CoordSpace,
  type DrawMode,
  type PartsLabelDisplayMode,
  type PerspectiveStrength,
} from '../../state/editorStore';
import { useSettingsStore } from '../../state/settingsStore';
import { useWalkthroughStore } from '../../state/walkthroughStore';
import { EditorViewport } from '../../viewport/EditorViewport';

const viewport = () => EditorViewport.getInstance();

export function setViewDrawMode(mode: DrawMode): void {
  useEditorStore.getState().setDrawMode(mode);
  viewport().setDrawMode(mode);
}

export function toggleViewShadow(): void {
  useEditorStore.getState().toggleShadow();
  viewport().setShadowEnabled(useEditorStore.getState().showShadow);
}

export function toggleViewFloor(): void {
  useEditorStore.getState().toggleFloor();
  viewport().setFloorVisible(useEditorStore.getState().showFloor);
}

export function toggleViewOutline(): void {
  const settings = useSettingsStore.getState();
  settings.setOutlineEnabled(!settings.outlineEnabled);
}

export function setViewPerspective(strength: PerspectiveStrength): void {
  useEditorStore.getState().setPerspectiveStrength(strength);
  viewport().setFov(PERSPECTIVE_FOV_DEG[strength]);
}

/** The text size is saved with the design, so choosing one marks the document changed. */
export function setViewTextSize(size: AnnotationTextSize): void {
  useAnnotationTextSizeStore.getState().setTextSize(size);
  useEditorStore.getState().setDirty(true);
}

export function setViewCoordSpace(space: CoordSpace): void {
  useEditorStore.getState().setCoordSpace(space);
}

export function setViewPartsLabel(mode: PartsLabelDisplayMode): void {
  useEditorStore.getState().setPartsLabelDisplayMode(mode);
}

export function toggleViewWalkthrough(): void {
  useWalkthroughStore.getState().toggle();
}
