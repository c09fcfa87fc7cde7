import * as THREE from 'three';

const SUB_LINE_COLOR = 0xdcdcdc;
const MAIN_LINE_COLOR = 0xc0c0c0;
const AXIS_Z_COLOR: readonly [number, number, number] = [0.2, 0.4, 1];
const LINE_PIECES = 20;
const AXIS_X_COLOR: readonly [number, number, number] = [1, 0.2, 0.2];

interface GridState {
  pitchM: number;
  subDiv: number;
  halfCells: number;
}

/** The floor's grid lines: sub lines, main lines and the two axis lines through the origin. */
export class FloorGrid {
  static readonly AXIS_LIFT_M = 0.001;

  readonly group = new THREE.Group();
  private readonly _subLines: THREE.LineSegments;
  private readonly _mainLines: THREE.LineSegments;
  private readonly _axisLines: THREE.LineSegments;
  private readonly _subMaterial = new THREE.LineBasicMaterial({ color: SUB_LINE_COLOR });
  private readonly _mainMaterial = new THREE.LineBasicMaterial({ color: MAIN_LINE_COLOR });
  private readonly _axisMaterial = new THREE.LineBasicMaterial({ vertexColors: true });
  private _state: GridState | null = null;
  // Kept so that a grid built after the theme set its colours still shows them.
  private _axisX: readonly number[] = AXIS_X_COLOR;
  private _axisZ: readonly number[] = AXIS_Z_COLOR;

  constructor() {
    this.group.userData.isFloorDecoration = true;
    this.group.name = 'FloorGrid';
    this._subLines = new THREE.LineSegments(new THREE.BufferGeometry(), this._subMaterial);
    this._mainLines = new THREE.LineSegments(new THREE.BufferGeometry(), this._mainMaterial);
    this._axisLines = new THREE.LineSegments(new THREE.BufferGeometry(), this._axisMaterial);
    this._axisLines.position.y = FloorGrid.AXIS_LIFT_M;
    for (const lines of [this._subLines, this._mainLines, this._axisLines]) {
      lines.userData.isFloorDecoration = true;
      lines.frustumCulled = false;
      this.group.add(lines);
    }
  }

  get state(): Readonly<GridState> | null {
    return this._state;
  }

  rebuild(pitchM: number, subDiv: number, halfExtentM = 10): void {
    if (!(pitchM > 0) || !Number.isInteger(subDiv) || subDiv < 1) return;
    const r = pitchM / subDiv;
    const n = Math.max(1, Math.ceil(halfExtentM / r));
    const a = Math.ceil(n / subDiv) * subDiv;
    const o = a * r;
    const s = this._state;
    if (s && s.pitchM === pitchM && s.subDiv === subDiv && s.halfCells === a) return;
    const sub: number[] = [];
    const main: number[] = [];
    const axis: number[] = [];
    // Each line is drawn in pieces: a line with one end behind the camera is dropped whole by
    // some software rasterisers, which would blank the grid around the camera.
    const pieces = LINE_PIECES;
    const step = (2 * o) / pieces;
    for (let i = 0; i <= 2 * a; i++) {
      const c = i * r - o;
      const target = i === a ? axis : i % subDiv === 0 ? main : sub;
      for (let k = 0; k < pieces; k++) target.push(c, 0, -o + k * step, c, 0, -o + (k + 1) * step);
      for (let k = 0; k < pieces; k++) target.push(-o + k * step, 0, c, -o + (k + 1) * step, 0, c);
    }
    const axisColors = [
      ...Array.from({ length: 2 * pieces }, () => this._axisZ).flat(),
      ...Array.from({ length: 2 * pieces }, () => this._axisX).flat(),
    ];
    this.replaceGeometry(this._subLines, sub);
    this.replaceGeometry(this._mainLines, main);
    this.replaceGeometry(this._axisLines, axis, axisColors);
    this._state = { pitchM, subDiv, halfCells: a };
  }

  private replaceGeometry(lines: THREE.LineSegments, positions: number[], colors?: number[]): void {
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.Float32BufferAttribute(positions, 3));
    if (colors) geometry.setAttribute('color', new THREE.Float32BufferAttribute(colors, 3));
    lines.geometry.dispose();
    lines.geometry = geometry;
  }

  setLineColors(main: number, sub: number): void {
    this._mainMaterial.color.setHex(main);
    this._subMaterial.color.setHex(sub);
  }

  /** `z` colours the line along Z (built first), `x` the line along X. */
  setAxisColors(x: readonly number[], z: readonly number[]): void {
    if (x.length >= 3 && z.length >= 3) {
      this._axisX = x.slice(0, 3);
      this._axisZ = z.slice(0, 3);
    }
    const color = this._axisLines.geometry.getAttribute('color') as THREE.BufferAttribute | undefined;
    if (!color || color.array.length < 12) return;
    const half = color.count / 2;
    for (let v = 0; v < color.count; v++) {
      const c = v < half ? this._axisZ : this._axisX;
      color.setXYZ(v, c[0], c[1], c[2]);
    }
    color.needsUpdate = true;
  }

  setLiftScale(scale: number): void {
    const s = Math.min(1, Math.max(0, scale));
    this._axisLines.position.y = FloorGrid.AXIS_LIFT_M * s;
  }

  dispose(): void {
    for (const lines of [this._subLines, this._mainLines, this._axisLines]) lines.geometry.dispose();
    this._subMaterial.dispose();
    this._mainMaterial.dispose();
    this._axisMaterial.dispose();
    this.group.removeFromParent();
    this._state = null;
  }
}
