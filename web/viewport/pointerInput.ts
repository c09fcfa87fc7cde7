// The route of every pointer event over the 3D view: an ordered list of handlers per event, the
// first that takes it ends the walk. A press the viewport takes ends at its release wherever that
// happens (over a panel, outside the window), or on pointer cancel or window blur.
import * as THREE from 'three';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import type { PixelPoint } from '../tools/screenRect';
import {
  applyAreaSelection,
  areaSelectionIds,
  createSelectionBox,
  placeSelectionBox,
  releaseAreaScan,
  removeSelectionBox,
  type AreaHost,
} from './areaSelection';
import { performClickSelection, setRayFromEvent, type ClickHost } from './clickSelection';
import { updateHighlights } from './selection';

/** Moves up to this many pixels (on either axis) keep a press a click; more starts an area. */
export const AREA_START_PX = 5;

export type PointerPhase = 'down' | 'move' | 'up';

/** A step of another part of the viewport, offered the event in its place in the order. */
export type PointerStep = (event: MouseEvent, pointer: PointerContext) => boolean;

/** Where the steps of other parts hang in the route, in the order they are offered the event. */
export type DownSlot =
  | 'walkthrough'
  | 'movablePlayback'
  | 'placementRightClick'
  | 'rotateReverseCube'
  | 'orthoRightExit'
  | 'navigationCube'
  | 'edgeTool'
  | 'manipulator';
export type MoveSlot = 'walkthrough' | 'navigationCube' | 'handleDrag' | 'hover' | 'areaEdgePreview';
export type UpSlot = 'walkthrough' | 'rightButtonPause' | 'handleDrag' | 'areaEdgeSelect';

export interface PointerContext {
  /** Normalised device coordinates of the event. */
  ndc: THREE.Vector2;
  /** Canvas pixels of the event. */
  canvas: PixelPoint;
  width: number;
  height: number;
  /** Set by a press step that began a drag of its own (a handle, the look drag). */
  beginDrag(): void;
}

export interface PointerHost extends ClickHost, AreaHost {
  readonly canvas: HTMLCanvasElement | null;
  /** Before any press: a pending wheel edit becomes its own step. */
  commitWheelHistory(): void;
  /** The manipulator has just taken a press as a click (a rotation cube, an edge pick). */
  consumeCubeClickHandled(): boolean;
  consumeEdgeClickHandled(): boolean;
  cubeClickHandledPeek(): boolean;
}

export function isInteractionLocked(): boolean {
  const mode = useAppModeStore.getState().appMode;
  return mode === 'cutlist' || mode === 'print';
}

const sidePanelResizing = (): boolean =>
  typeof document !== 'undefined' && document.body.classList.contains('resizing-side-panel');

interface Press {
  client: PixelPoint;
  canvas: PixelPoint;
  button: number;
  /** A step below took the press as a drag of its own; its release step ends it. */
  dragging: boolean;
  last: MouseEvent;
}

export class PointerInput {
  readonly raycaster = new THREE.Raycaster();
  private readonly ndc = new THREE.Vector2();
  private readonly downSteps = new Map<DownSlot, PointerStep>();
  private readonly moveSteps = new Map<MoveSlot, PointerStep>();
  private readonly upSteps = new Map<UpSlot, PointerStep>();
  private press: Press | null = null;
  private areaArmed = false;
  private areaSelecting = false;
  private areaBaseIds: string[] = [];
  private selectionBox: HTMLDivElement | null = null;
  /** The canvas as measured by the last move before an area began; the area measures by it. */
  private lastCanvasRect: DOMRect | null = null;
  private areaCanvasRect: DOMRect | null = null;
  private windowListening = false;
  private canvasEl: HTMLCanvasElement | null = null;

  constructor(private readonly host: PointerHost) {}

  setDownStep(slot: DownSlot, step: PointerStep | null): void {
    if (step) this.downSteps.set(slot, step);
    else this.downSteps.delete(slot);
  }

  setMoveStep(slot: MoveSlot, step: PointerStep | null): void {
    if (step) this.moveSteps.set(slot, step);
    else this.moveSteps.delete(slot);
  }

  setUpStep(slot: UpSlot, step: PointerStep | null): void {
    if (step) this.upSteps.set(slot, step);
    else this.upSteps.delete(slot);
  }

  get isAreaSelecting(): boolean {
    return this.areaSelecting;
  }

  get isPressed(): boolean {
    return this.press !== null;
  }

  get selectionBoxElement(): HTMLDivElement | null {
    return this.selectionBox;
  }

  // ---- listeners -------------------------------------------------------------------------

  private readonly onCanvasDown = (e: MouseEvent): void => this.onMouseDown(e);
  private readonly onCanvasMove = (e: MouseEvent): void => {
    // While a press runs the window hears every move, over the canvas or not.
    if (!this.press) this.onMouseMove(e);
  };
  private readonly onCanvasDblClick = (e: MouseEvent): void => this.onDoubleClick(e);
  private readonly onWindowMove = (e: MouseEvent): void => {
    if (this.press) this.onMouseMove(e);
  };
  private readonly onWindowUp = (e: MouseEvent): void => this.onMouseUp(e);
  private readonly onWindowCancel = (): void => this.endPressWithoutEvent();

  /** Registers the canvas listeners (the window ones come and go with each press). */
  listen(canvas: HTMLCanvasElement): void {
    this.unlisten();
    this.canvasEl = canvas;
    canvas.addEventListener('mousedown', this.onCanvasDown);
    canvas.addEventListener('mousemove', this.onCanvasMove);
    canvas.addEventListener('dblclick', this.onCanvasDblClick);
  }

  unlisten(): void {
    const canvas = this.canvasEl;
    if (canvas) {
      canvas.removeEventListener('mousedown', this.onCanvasDown);
      canvas.removeEventListener('mousemove', this.onCanvasMove);
      canvas.removeEventListener('dblclick', this.onCanvasDblClick);
    }
    this.canvasEl = null;
    this.endPressWithoutEvent();
    this.stopWindowListening();
  }

  private startWindowListening(): void {
    if (this.windowListening || typeof window === 'undefined') return;
    this.windowListening = true;
    window.addEventListener('mousemove', this.onWindowMove, true);
    window.addEventListener('mouseup', this.onWindowUp, true);
    window.addEventListener('pointercancel', this.onWindowCancel, true);
    window.addEventListener('blur', this.onWindowCancel);
  }

  private stopWindowListening(): void {
    if (!this.windowListening) return;
    this.windowListening = false;
    window.removeEventListener('mousemove', this.onWindowMove, true);
    window.removeEventListener('mouseup', this.onWindowUp, true);
    window.removeEventListener('pointercancel', this.onWindowCancel, true);
    window.removeEventListener('blur', this.onWindowCancel);
  }

  // ---- coordinates -----------------------------------------------------------------------

  private context(event: MouseEvent): PointerContext | null {
    const canvas = this.host.canvas;
    if (!canvas) return null;
    // An area measures the canvas once: each of its moves writes the rectangle's style, and a
    // measure after that would lay the page out again on every move. A resize cancels the area.
    const rect = (this.areaSelecting ? this.areaCanvasRect : null) ?? canvas.getBoundingClientRect();
    this.lastCanvasRect = rect;
    const width = Math.max(1, rect.width);
    const height = Math.max(1, rect.height);
    setRayFromEvent(
      this.raycaster,
      event,
      { left: rect.left, top: rect.top, width, height },
      this.host.getActiveCamera(),
      this.ndc,
    );
    return {
      ndc: this.ndc,
      canvas: { x: event.clientX - rect.left, y: event.clientY - rect.top },
      width,
      height,
      beginDrag: () => {
        if (this.press) this.press.dragging = true;
      },
    };
  }

  private run<S extends string>(
    steps: Map<S, PointerStep>,
    order: readonly S[],
    event: MouseEvent,
    c: PointerContext,
  ): boolean {
    for (const slot of order) {
      const step = steps.get(slot);
      if (step?.(event, c)) return true;
    }
    return false;
  }

  // ---- press -----------------------------------------------------------------------------

  onMouseDown(event: MouseEvent): void {
    const c = this.context(event);
    if (!c) return;
    // Every press is followed to its release, wherever that happens.
    this.press = {
      client: { x: event.clientX, y: event.clientY },
      canvas: { ...c.canvas },
      button: event.button,
      dragging: false,
      last: event,
    };
    this.startWindowListening();
    if (this.run(this.downSteps, ['walkthrough', 'movablePlayback'], event, c)) return;
    this.host.commitWheelHistory();
    if (this.run(this.downSteps, ['placementRightClick', 'rotateReverseCube', 'orthoRightExit'], event, c))
      return;
    if (event.button !== 0 || this.host.isManipulatorDragging()) return;
    if (this.run(this.downSteps, ['navigationCube'], event, c)) return;
    this.areaSelecting = false;
    this.areaArmed = false;
    if (isInteractionLocked()) return;
    if (this.run(this.downSteps, ['edgeTool', 'manipulator'], event, c)) return;
    if (sidePanelResizing()) return;
    this.areaArmed = !this.host.cubeClickHandledPeek();
    this.areaBaseIds = [...useEditorStore.getState().selectedObjectIds];
  }

  // ---- move ------------------------------------------------------------------------------

  onMouseMove(event: MouseEvent): void {
    if (this.press) this.press.last = event;
    const c = this.context(event);
    if (!c) return;
    if (this.run(this.moveSteps, ['walkthrough'], event, c)) return;
    if (sidePanelResizing()) return;
    if (event.buttons === 0 && this.run(this.moveSteps, ['navigationCube'], event, c)) return;
    if (isInteractionLocked()) return;
    if (this.run(this.moveSteps, ['handleDrag'], event, c)) return;
    if (event.buttons === 0) {
      this.run(this.moveSteps, ['hover'], event, c);
      return;
    }
    if ((event.buttons & 1) === 0) {
      this.areaArmed = false;
      if (this.areaSelecting) this.cancelArea();
      return;
    }
    const press = this.press;
    if (!press) return;
    if (!this.areaSelecting) {
      if (!this.areaArmed) return;
      const dx = Math.abs(event.clientX - press.client.x);
      const dy = Math.abs(event.clientY - press.client.y);
      if (dx <= AREA_START_PX && dy <= AREA_START_PX) return;
      this.areaSelecting = true;
      this.areaCanvasRect = this.lastCanvasRect;
      this.selectionBox ??= createSelectionBox();
    }
    placeSelectionBox(this.selectionBox!, press.client, { x: event.clientX, y: event.clientY });
    if (this.run(this.moveSteps, ['areaEdgePreview'], event, c)) return;
    this.applyArea(press, c, event.shiftKey);
  }

  private applyArea(press: Press, c: PointerContext, shift: boolean): void {
    const ids = areaSelectionIds(
      this.host,
      press.canvas,
      c.canvas,
      c.width,
      c.height,
      shift,
      this.areaBaseIds,
    );
    if (applyAreaSelection(ids)) updateHighlights(this.host);
  }

  /** Stops a running area selection and removes its rectangle (a resize of the view does this). */
  cancelArea(): void {
    this.endArea();
    releaseAreaScan();
  }

  private endArea(): void {
    this.areaSelecting = false;
    this.areaArmed = false;
    this.areaCanvasRect = null;
    removeSelectionBox(this.selectionBox);
    this.selectionBox = null;
  }

  // ---- release ---------------------------------------------------------------------------

  onMouseUp(event: MouseEvent): void {
    const press = this.press;
    if (press && event.button !== press.button) return;
    this.press = null;
    this.stopWindowListening();
    const c = this.context(event);
    if (!c) {
      this.cancelArea();
      return;
    }
    if (this.run(this.upSteps, ['walkthrough', 'rightButtonPause', 'handleDrag'], event, c)) {
      this.cancelArea();
      return;
    }
    if (event.button !== 0 || !press) return;
    this.areaArmed = false;
    if (this.areaSelecting) {
      this.endArea();
      // The release asks the kept meshes once more before they are let go.
      if (!this.run(this.upSteps, ['areaEdgeSelect'], event, c)) this.applyArea(press, c, event.shiftKey);
      releaseAreaScan();
      return;
    }
    const moved = Math.hypot(event.clientX - press.client.x, event.clientY - press.client.y);
    if (moved >= AREA_START_PX) return;
    // Both flags are read, so neither stays set for the next press.
    const cube = this.host.consumeCubeClickHandled();
    const edge = this.host.consumeEdgeClickHandled();
    if (cube || edge) return;
    performClickSelection(this.host, this.raycaster, event);
  }

  /**
   * Blur or pointer cancel: a drag or an area ends where the pointer was last seen; a plain press
   * is forgotten without a click.
   */
  private endPressWithoutEvent(): void {
    const press = this.press;
    if (!press) {
      this.stopWindowListening();
      return;
    }
    if (!press.dragging && !this.areaSelecting) {
      this.press = null;
      this.areaArmed = false;
      this.stopWindowListening();
      return;
    }
    this.onMouseUp(
      new MouseEvent('mouseup', {
        clientX: press.last.clientX,
        clientY: press.last.clientY,
        button: press.button,
      }),
    );
  }

  onDoubleClick(event: MouseEvent, overHandle = false): void {
    if (event.button !== 0 || !this.host.canvas || overHandle) return;
    this.dblClickStep?.(event);
  }

  /** The double click's action (a comment's text editor, else a pan to the selection). */
  dblClickStep: ((event: MouseEvent) => void) | null = null;
}
