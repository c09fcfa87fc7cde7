// The measure tool's display: the measured line, its three axis legs with their labels, the snap
// dot under the pointer and the start dot, drawn over everything.
import * as THREE from 'three';
import { Line2 } from 'three/examples/jsm/lines/Line2.js';
import { LineGeometry } from 'three/examples/jsm/lines/LineGeometry.js';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import { formatLength, resolveLengthUnit } from '../document/units';
import { snapDotTexture } from '../tools/snapDot';
import { worldPerPixel } from './annotationUpkeep';

const MAIN_COLOR = 0x16a34a;
const AXIS_COLORS = { x: 0xdc2626, y: 0x16a34a, z: 0x2563eb } as const;
const SNAP_DOT_COLOR = 0xfacc15;
const START_DOT_COLOR = 0xdc2626;
const DASH_PX = 8;
const GAP_PX = 4;
const INCH_M = 0.0254;
type Axis = keyof typeof AXIS_COLORS;
const AXES: readonly Axis[] = ['x', 'y', 'z'];

const css = (color: number) => `#${color.toString(16).padStart(6, '0')}`;

function makeLabel(color: number, main: boolean): CSS2DObject {
  const element = document.createElement('div');
  element.className = 'measure-label';
  Object.assign(element.style, {
    background: 'rgba(255, 255, 255, 0.92)',
    border: `2px solid ${css(color)}`,
    borderRadius: '3px',
    padding: '2px 6px',
    fontFamily: 'ui-monospace, SFMono-Regular, Menlo, monospace',
    fontSize: '12px',
    lineHeight: '1.2',
    color: '#000',
    pointerEvents: 'none',
    userSelect: 'none',
    whiteSpace: 'pre',
    fontWeight: main ? '600' : '400',
    zIndex: main ? '2' : '1',
  });
  const label = new CSS2DObject(element);
  label.visible = false;
  return label;
}

function makeLine(color: number, width: number, opacity: number, dashed: boolean, order: number): Line2 {
  const geometry = new LineGeometry();
  geometry.setPositions([0, 0, 0, 0, 0, 0]);
  const material = new LineMaterial({
    color,
    linewidth: width,
    transparent: true,
    opacity,
    depthTest: false,
    depthWrite: false,
    dashed,
    dashSize: DASH_PX,
    gapSize: GAP_PX,
  });
  const line = new Line2(geometry, material);
  line.renderOrder = order;
  line.frustumCulled = false;
  line.visible = false;
  return line;
}

function makeDot(color: number): THREE.Points {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.Float32BufferAttribute([0, 0, 0], 3));
  const material = new THREE.PointsMaterial({
    color,
    size: 14,
    sizeAttenuation: false,
    map: snapDotTexture(),
    transparent: true,
    depthTest: false,
    depthWrite: false,
    alphaTest: 0.01,
  });
  const dot = new THREE.Points(geometry, material);
  dot.renderOrder = 1002;
  dot.frustumCulled = false;
  dot.visible = false;
  return dot;
}

/** The signed component as the legs' labels show it: "X: +120 mm". */
export function formatLegLabel(axis: Axis, value: number): string {
  const sign = value >= 0 ? '+' : '-';
  return `${axis.toUpperCase()}: ${sign}${formatLength(Math.abs(value), { decimals: 1, trimTrailingZeros: true })}`;
}

/** A leg shows from 1/64 inch in imperial units, from 0.5 mm in metric units. */
export function legShows(value: number): boolean {
  const least = resolveLengthUnit() === 'metric' ? 0.0005 : INCH_M / 64;
  return Math.abs(value) >= least;
}

export class MeasureRenderer {
  readonly group = new THREE.Group();
  private readonly mainLine = makeLine(MAIN_COLOR, 3, 0.95, false, 1001);
  private readonly legs: Record<Axis, Line2>;
  private readonly mainLabel = makeLabel(MAIN_COLOR, true);
  private readonly legLabels: Record<Axis, CSS2DObject>;
  private readonly snapDot = makeDot(SNAP_DOT_COLOR);
  private readonly startDot = makeDot(START_DOT_COLOR);
  private _start: THREE.Vector3 | null = null;
  private _end: THREE.Vector3 | null = null;

  constructor(private readonly scene: THREE.Scene) {
    this.group.name = 'MeasureRenderer';
    this.group.renderOrder = 1000;
    this.group.visible = false;
    this.legs = {
      x: makeLine(AXIS_COLORS.x, 2, 0.85, true, 1001),
      y: makeLine(AXIS_COLORS.y, 2, 0.85, true, 1001),
      z: makeLine(AXIS_COLORS.z, 2, 0.85, true, 1001),
    };
    this.legLabels = {
      x: makeLabel(AXIS_COLORS.x, false),
      y: makeLabel(AXIS_COLORS.y, false),
      z: makeLabel(AXIS_COLORS.z, false),
    };
    this.group.add(
      this.mainLine,
      ...Object.values(this.legs),
      this.mainLabel,
      ...Object.values(this.legLabels),
    );
    this.group.add(this.snapDot, this.startDot);
    scene.add(this.group);
  }

  get visible(): boolean {
    return this.group.visible;
  }

  show(): void {
    this.group.visible = true;
  }

  /** Hides the display and forgets both points. */
  hide(): void {
    this.group.visible = false;
    this.setSnapHover(null);
    this.setStartPoint(null);
  }

  setSnapHover(point: THREE.Vector3Like | null): void {
    this.snapDot.visible = point !== null;
    if (point) this.snapDot.position.copy(point);
  }

  /** Null also forgets the end. */
  setStartPoint(point: THREE.Vector3Like | null): void {
    this._start = point ? new THREE.Vector3().copy(point) : null;
    this.startDot.visible = point !== null;
    if (point) this.startDot.position.copy(point);
    if (!point) this.updateEnd(null);
  }

  updateEnd(point: THREE.Vector3Like | null): void {
    const start = this._start;
    if (!point || !start) {
      this._end = null;
      for (const o of [
        this.mainLine,
        this.mainLabel,
        ...Object.values(this.legs),
        ...Object.values(this.legLabels),
      ])
        o.visible = false;
      this.setLabelsShown();
      return;
    }
    const end = (this._end = new THREE.Vector3().copy(point));
    setSegment(this.mainLine, start, end);
    this.mainLine.visible = true;
    this.mainLabel.position.copy(start).lerp(end, 0.5);
    this.mainLabel.element.textContent = formatLength(start.distanceTo(end), {
      decimals: 1,
      trimTrailingZeros: true,
    });
    this.mainLabel.visible = true;
    const corners = [
      start,
      new THREE.Vector3(end.x, start.y, start.z),
      new THREE.Vector3(end.x, end.y, start.z),
      end,
    ];
    AXES.forEach((axis, i) => {
      const value = end[axis] - start[axis];
      const shown = legShows(value);
      const leg = this.legs[axis];
      const label = this.legLabels[axis];
      leg.visible = shown;
      label.visible = shown;
      if (!shown) return;
      setSegment(leg, corners[i], corners[i + 1]);
      label.position.copy(corners[i]).lerp(corners[i + 1], 0.5);
      label.element.textContent = formatLegLabel(axis, value);
    });
    this.setLabelsShown();
  }

  getCurrentPoints(): { start: THREE.Vector3; end: THREE.Vector3 } | null {
    return this._start && this._end ? { start: this._start.clone(), end: this._end.clone() } : null;
  }

  get startPoint(): THREE.Vector3 | null {
    return this._start?.clone() ?? null;
  }

  /** Line widths are in pixels of the canvas; dashes are kept at a constant screen length. */
  updateScale(
    camera: THREE.PerspectiveCamera | THREE.OrthographicCamera,
    width: number,
    height: number,
  ): void {
    if (!this.group.visible) return;
    for (const line of [this.mainLine, ...Object.values(this.legs)]) {
      const material = line.material;
      material.resolution.set(Math.max(1, width), Math.max(1, height));
      if (!material.dashed || !line.visible) continue;
      const box = line.geometry.boundingSphere;
      const w = worldPerPixel(camera, box ? box.center : new THREE.Vector3(), height);
      material.dashSize = DASH_PX * w;
      material.gapSize = GAP_PX * w;
    }
  }

  dispose(): void {
    this.group.removeFromParent();
    this.group.traverse((node) => {
      const holder = node as THREE.Mesh;
      holder.geometry?.dispose();
      (holder.material as THREE.Material | undefined)?.dispose?.();
    });
    for (const label of [this.mainLabel, ...Object.values(this.legLabels)]) label.element.remove();
    void this.scene;
  }

  /** CSS2D labels keep showing while hidden objects are skipped; their elements follow the flag. */
  private setLabelsShown(): void {
    for (const label of [this.mainLabel, ...Object.values(this.legLabels)])
      label.element.style.display = label.visible && this.group.visible ? '' : 'none';
  }
}

function setSegment(line: Line2, a: THREE.Vector3, b: THREE.Vector3): void {
  line.geometry.setPositions([a.x, a.y, a.z, b.x, b.y, b.z]);
  line.computeLineDistances();
}
