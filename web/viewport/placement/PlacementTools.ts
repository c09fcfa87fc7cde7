// The placement tools of the view: their previews follow the pointer, the right button cycles
// their orientation, a left click adds the object as one undo step, and a change of tool clears
// what the tool left behind. The measure tool lives here too.
import * as THREE from 'three';
import { useEditorStore, type ToolMode } from '../../state/editorStore';
import { useObjectStore } from '../../state/objectStore';
import type { UpkeepContext } from '../annotationUpkeep';
import { registerKeyHook } from '../keyLinks';
import { MeasureRenderer } from '../MeasureRenderer';
import type { PointerInput } from '../pointerInput';
import type { ContainerHit } from '../rayHits';
import { CommentTool } from './commentTool';
import { DimensionTool } from './dimensionTool';
import { PictureTool, ScrewTool } from './faceFittings';
import { ProtractorTool, TextBoardTool, vec3 } from './fittingTools';
import { PlacementContext, SAME_POINT_M, type PlacementHost } from './placementContext';

const RIGHT = 2;

export const PLACEMENT_CYCLE_TOOLS: ReadonlySet<ToolMode> = new Set<ToolMode>([
  'addProtractor',
  'addDimension',
  'addPicture',
  'addTextBoard',
  'addComment',
]);

export class PlacementTools {
  readonly ctx: PlacementContext;
  readonly dimension: DimensionTool;
  readonly comment: CommentTool;
  readonly textBoard: TextBoardTool;
  readonly protractor: ProtractorTool;
  readonly screw: ScrewTool;
  readonly picture: PictureTool;
  _measureStartPoint: THREE.Vector3 | null = null;
  readonly _measureRenderer: MeasureRenderer;

  constructor(host: PlacementHost) {
    this.ctx = new PlacementContext(host);
    this.dimension = new DimensionTool(this.ctx);
    this.comment = new CommentTool(this.ctx);
    this.textBoard = new TextBoardTool(this.ctx);
    this.protractor = new ProtractorTool(this.ctx);
    this.screw = new ScrewTool(this.ctx);
    this.picture = new PictureTool(this.ctx);
    this._measureRenderer = new MeasureRenderer(host.scene);
    if (useEditorStore.getState().toolMode === 'measureDistance') this._measureRenderer.show();
  }

  get measureRenderer(): MeasureRenderer {
    return this._measureRenderer;
  }

  getHoverPlacementPoint(): THREE.Vector3 | null {
    return this.ctx.getHoverPlacementPoint();
  }

  raycastFloorPoint(): THREE.Vector3 | null {
    return this.ctx.raycastFloorPoint();
  }

  resolveFaceDimensionInput(): ReturnType<PlacementContext['resolveFaceDimensionInput']> {
    return this.ctx.resolveFaceDimensionInput();
  }

  // ---- pointer -----------------------------------------------------------------------------

  /** A pointer move with no button held, after the hover target was found. */
  onPointerMove(ndc: THREE.Vector2): void {
    this.ctx.lastMouseNdc = (this.ctx.lastMouseNdc ?? new THREE.Vector2()).copy(ndc);
    this.refreshPreview(useEditorStore.getState().toolMode);
  }

  refreshPreview(tool: ToolMode): void {
    switch (tool) {
      case 'addDimension':
        return this.dimension.updatePreview();
      case 'addComment':
        return this.comment.updateCommentPreview();
      case 'addTextBoard':
        return this.textBoard.updateTextBoardPreview();
      case 'addProtractor':
        return this.protractor.updateProtractorPlacementPreview();
      case 'addScrew':
        return this.screw.updateScrewPreview();
      case 'addPicture':
        return this.picture.updatePicturePreview();
      case 'measureDistance':
        return this.updateMeasureHover();
      default:
        return;
    }
  }

  /** The right button turns or cycles the tool's orientation; answers whether it took the press. */
  handleRightPress(event: MouseEvent): boolean {
    const tool = useEditorStore.getState().toolMode;
    if (event.button !== RIGHT || !PLACEMENT_CYCLE_TOOLS.has(tool)) return false;
    event.preventDefault();
    event.stopPropagation();
    switch (tool) {
      case 'addProtractor':
        this.protractor.cycleProtractorDispPattern();
        break;
      case 'addDimension':
        this.dimension.cycle();
        break;
      case 'addPicture':
        useEditorStore.getState().cyclePicturePlacementRotation();
        this.picture.updatePicturePreview();
        break;
      case 'addTextBoard':
        this.textBoard.cycle();
        break;
      case 'addComment':
        this.comment.cycle();
        break;
    }
    return true;
  }

  /** A click in a placement tool (the hits are those of click selection, nearest first). */
  handleClick(tool: ToolMode, hits: readonly ContainerHit[], event: MouseEvent): void {
    switch (tool) {
      case 'addDimension':
        return this.dimension.handleDimensionPlacementClick();
      case 'measureDistance':
        return this.handleMeasureDistanceClick(event);
      case 'addComment':
        return this.comment.beginCommentPlacementFromIntersection(hits[0], event);
      case 'addTextBoard':
        return this.textBoard.handleTextBoardPlacementClick();
      case 'addProtractor':
        return this.protractor.handleProtractorPlacementClick();
      case 'addScrew':
        return this.screw.handleScrewPlacementClick();
      case 'addPicture':
        return this.picture.handlePicturePlacementClick();
      default:
        return;
    }
  }

  // ---- measure -----------------------------------------------------------------------------

  /** The hovered vertex, or the floor point under the pointer. */
  private measurePoint(): THREE.Vector3 | null {
    const target = this.ctx.hover;
    if (target?.kind === 'vertex') return target.position.clone();
    return this.ctx.raycastFloorPoint();
  }

  private updateMeasureHover(): void {
    const point = this.measurePoint();
    this._measureRenderer.setSnapHover(point);
    if (this._measureStartPoint) this._measureRenderer.updateEnd(point);
  }

  handleMeasureDistanceClick(event: MouseEvent): void {
    const point = this.measurePoint();
    if (!point) return;
    const start = this._measureStartPoint;
    if (!start) {
      this._measureStartPoint = point;
      this._measureRenderer.setStartPoint(point);
      return;
    }
    if (point.distanceTo(start) < SAME_POINT_M) return;
    if (event.shiftKey) {
      useObjectStore.getState().addDimensionByPoints(vec3(start), vec3(point));
      this._measureStartPoint = null;
      this._measureRenderer.setStartPoint(null);
      return;
    }
    this._measureStartPoint = point;
    this._measureRenderer.setStartPoint(point);
  }

  /** Escape in the measure tool: forgets the start point; answers whether there was one. */
  forgetMeasureStart(): boolean {
    if (!this._measureStartPoint) return false;
    this._measureStartPoint = null;
    this._measureRenderer.setStartPoint(null);
    return true;
  }

  // ---- clearing and upkeep -----------------------------------------------------------------

  /** What a tool leaves behind when the editor leaves it. */
  clearTool(tool: ToolMode): void {
    switch (tool) {
      case 'addDimension':
        return this.dimension.clearDimensionPlacement();
      case 'addProtractor':
        return this.protractor.clearProtractorPlacement();
      case 'addScrew':
        return this.screw.disposeScrewPreview();
      case 'addPicture':
        return this.picture.disposePicturePreview();
      case 'addComment':
        this.comment.clearCommentPreview();
        this.comment._commentDispPattern = 1;
        return;
      case 'addTextBoard':
        this.textBoard.clearTextBoardPreview();
        this.textBoard._textBoardPlacementRotationStep = 0;
        return;
      case 'measureDistance':
        this._measureStartPoint = null;
        this._measureRenderer.hide();
        return;
      default:
        return;
    }
  }

  /** The pending dimension, protractor, comment and text-board placements (unmounting). */
  clearPending(): void {
    this.dimension.clearDimensionPlacement();
    this.protractor.clearProtractorPlacement();
    this.comment.clearCommentPreview();
    this.textBoard.clearTextBoardPreview();
  }

  updateFrame(context: UpkeepContext): void {
    this.dimension.updateFrame(context);
    this.comment.updateFrame(context);
    this.protractor.updateFrame(context);
    this._measureRenderer.updateScale(context.camera, context.width, context.height);
  }

  /** Hangs the right-button step and the tool-change and key hooks; answers what removes them. */
  install(pointer: PointerInput): () => void {
    pointer.setDownStep('placementRightClick', (event) => this.handleRightPress(event));
    const undo = [
      () => pointer.setDownStep('placementRightClick', null),
      useEditorStore.subscribe(
        (s) => s.toolMode,
        (tool, previous) => {
          this.clearTool(previous);
          if (tool === 'measureDistance') {
            this._measureStartPoint = null;
            this._measureRenderer.setStartPoint(null);
            this._measureRenderer.show();
          }
        },
      ),
      // The comment preview gives way to the open text editor.
      useEditorStore.subscribe(
        (s) => s.pendingCommentPlacement,
        (pending) => {
          if (pending) this.comment.clearCommentPreview();
        },
      ),
      registerKeyHook('clearPendingPlacement', () => {
        this.dimension.clearDimensionPlacement();
        this.protractor.clearProtractorPlacement();
      }),
      registerKeyHook('forgetMeasureStart', () => this.forgetMeasureStart()),
    ];
    return () => {
      for (const u of undo) u();
      this.clearPending();
    };
  }

  dispose(): void {
    this.clearPending();
    this.screw.disposeScrewPreview();
    this.picture.disposePicturePreview();
    this._measureRenderer.dispose();
  }
}
