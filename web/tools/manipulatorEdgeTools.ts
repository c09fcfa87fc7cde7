// The three edge tools of the `edge` mode and which of them serves the selected part: the
// round edge tool for round parts, the slant cut tool for pipes, profiles and sheets, the edge
// cut tool for boxes.
import type * as THREE from 'three';
import type { EdgeCut, SlantCut, Vec3 } from '../document/recordTypes';
import { EdgeCutTool } from './EdgeCutTool';
import type { ConeId, ToolCamera, ViewSize } from './edgeToolParts';
import { RoundEdgeTool } from './RoundEdgeTool';
import { SlantCutTool, type SlantCrossSection } from './SlantCutTool';

export type EdgeToolKind = 'edge' | 'round' | 'slant';

export class ManipulatorEdgeTools {
  readonly edge = new EdgeCutTool();
  readonly round = new RoundEdgeTool();
  readonly slant = new SlantCutTool();
  useRoundEdge = false;
  useSlantCut = false;
  edgeCuts: readonly EdgeCut[] = [];
  roundEdgeCuts: readonly EdgeCut[] = [];
  slantCuts: readonly SlantCut[] = [];
  slantCrossSection: SlantCrossSection = 'rect';

  get kind(): EdgeToolKind {
    return this.useRoundEdge ? 'round' : this.useSlantCut ? 'slant' : 'edge';
  }

  /** The tool in use. */
  get current(): EdgeCutTool | RoundEdgeTool | SlantCutTool {
    return this.useRoundEdge ? this.round : this.useSlantCut ? this.slant : this.edge;
  }

  groups(): THREE.Object3D[] {
    return [this.edge.group, this.edge.remoteGroup, this.round.group, this.slant.group];
  }

  setUse(kind: EdgeToolKind, on: boolean): void {
    const before = this.current;
    if (kind === 'round') this.useRoundEdge = on;
    else this.useSlantCut = on;
    if (this.current !== before) before.hide();
  }

  /** Shows the tool in use on the part, or only follows the part when it is already shown. */
  attach(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3): void {
    const tool = this.current;
    if (tool.isVisible) {
      this.update(position, quaternion, size);
      return;
    }
    if (tool instanceof RoundEdgeTool) tool.show(position, quaternion, size, this.roundEdgeCuts);
    else if (tool instanceof SlantCutTool) tool.show(position, quaternion, size, this.slantCuts, this.slantCrossSection);
    else tool.show(position, quaternion, size, this.edgeCuts);
  }

  update(position: THREE.Vector3Like, quaternion: THREE.QuaternionLike, size: Vec3): void {
    const tool = this.current;
    if (tool instanceof RoundEdgeTool) tool.update(position, quaternion, size, this.roundEdgeCuts);
    else if (tool instanceof SlantCutTool) tool.update(position, quaternion, size, this.slantCuts);
    else tool.update(position, quaternion, size, this.edgeCuts);
  }

  hideAll(): void {
    this.edge.hide();
    this.round.hide();
    this.slant.hide();
  }

  updateScale(camera: ToolCamera, view?: ViewSize): void {
    const tool = this.current;
    if (tool.isVisible) tool.updateScale(camera, view);
  }

  onMouseMove(raycaster: THREE.Raycaster): boolean {
    return this.current.onMouseMove(raycaster);
  }

  /** True when the press was taken (a drag, or a pick that is a click). */
  onMouseDown(raycaster: THREE.Raycaster, pointerPx: THREE.Vector2Like): boolean {
    const tool = this.current;
    if (tool instanceof SlantCutTool) return tool.onMouseDown(raycaster);
    if (tool instanceof RoundEdgeTool) return tool.onMouseDown(raycaster, pointerPx);
    return tool.onMouseDown(raycaster, pointerPx, this.edgeCuts);
  }

  onDrag(pointerNdc: THREE.Vector2Like, pointerPx: THREE.Vector2Like, camera: ToolCamera, shift: boolean): void {
    const tool = this.current;
    if (tool instanceof SlantCutTool) tool.onDrag(pointerNdc, camera, shift);
    else tool.onDrag(pointerPx, camera);
  }

  onMouseUp(): void {
    this.current.onMouseUp();
  }

  get isDragging(): boolean {
    return this.current.isVisible && this.current.isDragging;
  }

  get hoveredCone(): ConeId | null {
    return this.current.isVisible ? this.current.hoveredCone : null;
  }

  /** An edge or rim under the pointer with no cone. */
  get isHoveringPick(): boolean {
    const tool = this.current;
    if (!tool.isVisible || tool instanceof SlantCutTool || tool.hoveredCone) return false;
    return tool.hoveredEdge >= 0;
  }

  applyWheelAdjustment(sign: number): boolean {
    const cone = this.hoveredCone;
    return cone ? this.current.applyWheelAdjustment(cone, sign) : false;
  }

  beginValueInputWithChar(ch: string): boolean {
    const tool = this.current;
    return tool.isVisible ? tool.beginHoveredValueInputWithChar(ch) : false;
  }

  dispose(): void {
    this.edge.dispose();
    this.round.dispose();
    this.slant.dispose();
  }
}
