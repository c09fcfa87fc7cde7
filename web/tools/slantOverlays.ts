// The slant cut tool's marks on the part: the selected end's cap or band with its outline, and
// the hovered end's highlight. Each rebuild frees the geometry it replaces.
import * as THREE from 'three';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import type { SlantCut, Vec3 } from '../document/recordTypes';
import {
  clampSlantCuts,
  createSlantCapGeometry,
  createSlantCutFaceGeometry,
  findSlantCut,
  slantCutLine,
  slantCutPlaneZ,
} from '../geometry/slantCuts';
import { createMarkLine, disposeObjectTree, setLineResolution, type ViewSize } from './edgeToolParts';
import type { SlantCrossSection } from './slantCutMath';

const SELECT_COLOR = 0xff2020;
const HOVER_COLOR = 0xffff00;
const OUTLINE_PX = 6;
const RIM_SEGMENTS = 64;

function fill(geometry: THREE.BufferGeometry, color: number, opacity: number, renderOrder: number): THREE.Mesh {
  const material = new THREE.MeshBasicMaterial({
    color,
    transparent: true,
    opacity,
    side: THREE.DoubleSide,
    depthTest: false,
    depthWrite: false,
  });
  const mesh = new THREE.Mesh(geometry, material);
  mesh.renderOrder = renderOrder;
  mesh.raycast = () => {};
  return mesh;
}

/** The end cut in the selected end's place of the list, the other ends as stored. */
function withCurrent(cuts: readonly SlantCut[], end: number, current: SlantCut | null): SlantCut[] {
  const rest = cuts.filter((c) => c.end !== end);
  return current ? [...rest, current] : rest;
}

function capOutline(size: Vec3, section: 'circle' | 'rect', cut: SlantCut | null, end: number): THREE.Vector3[] {
  const z = (x: number, y: number) => (cut ? slantCutPlaneZ(x, y, size, cut) : end === 0 ? size.z / 2 : -size.z / 2);
  const ring: [number, number][] = [];
  if (section === 'circle') {
    const r = size.x / 2;
    for (let i = 0; i < RIM_SEGMENTS; i++) {
      const t = (i / RIM_SEGMENTS) * Math.PI * 2;
      ring.push([Math.cos(t) * r, Math.sin(t) * r]);
    }
  } else {
    const hx = size.x / 2;
    const hy = size.y / 2;
    ring.push([-hx, -hy], [hx, -hy], [hx, hy], [-hx, hy]);
  }
  const points: THREE.Vector3[] = [];
  for (let i = 0; i < ring.length; i++) {
    const [x0, y0] = ring[i];
    const [x1, y1] = ring[(i + 1) % ring.length];
    points.push(new THREE.Vector3(x0, y0, z(x0, y0)), new THREE.Vector3(x1, y1, z(x1, y1)));
  }
  return points;
}

export class SlantOverlays {
  private selection: THREE.Group | null = null;
  private hover: THREE.Mesh | null = null;
  private view: ViewSize | null = null;

  constructor(private readonly parent: THREE.Object3D) {}

  showSelection(size: Vec3, section: SlantCrossSection, cuts: readonly SlantCut[], end: number, current: SlantCut | null): void {
    this.clearSelection();
    const group = new THREE.Group();
    group.name = 'SlantSelection';
    if (section === 'sheet') {
      const clamped = clampSlantCuts(withCurrent(cuts, end, current), size);
      group.add(fill(createSlantCutFaceGeometry(size, clamped, end), SELECT_COLOR, 0.2, 998));
      const line = slantCutLine(size, clamped, end);
      if (line) {
        const points = [new THREE.Vector3(line.a.x, 0, line.a.z), new THREE.Vector3(line.b.x, 0, line.b.z)];
        group.add(createMarkLine(points, SELECT_COLOR, OUTLINE_PX, 1));
      }
    } else {
      const cut = current ? (clampSlantCuts([current], size)[0] ?? null) : null;
      group.add(fill(createSlantCapGeometry(size, section, cut, end), SELECT_COLOR, 0.2, 998));
      group.add(createMarkLine(capOutline(size, section, cut, end), SELECT_COLOR, OUTLINE_PX, 1));
    }
    this.selection = group;
    this.parent.add(group);
    if (this.view) this.setResolution(this.view);
  }

  showHover(size: Vec3, section: SlantCrossSection, cuts: readonly SlantCut[], end: number): void {
    this.clearHover();
    const clamped = clampSlantCuts(cuts, size);
    const geometry =
      section === 'sheet'
        ? createSlantCutFaceGeometry(size, clamped, end)
        : createSlantCapGeometry(size, section, findSlantCut(clamped, end), end);
    this.hover = fill(geometry, HOVER_COLOR, 0.3, 997);
    this.parent.add(this.hover);
  }

  setResolution(view: ViewSize): void {
    this.view = view;
    this.selection?.traverse((o) => {
      if ((o as LineSegments2).isLineSegments2) setLineResolution(o as LineSegments2, view);
    });
  }

  get objects(): { selection: THREE.Object3D | null; hover: THREE.Object3D | null } {
    return { selection: this.selection, hover: this.hover };
  }

  clearHover(): void {
    if (!this.hover) return;
    this.hover.removeFromParent();
    disposeObjectTree(this.hover);
    this.hover = null;
  }

  clear(): void {
    this.clearSelection();
    this.clearHover();
  }

  dispose(): void {
    this.clear();
  }

  private clearSelection(): void {
    if (!this.selection) return;
    this.selection.removeFromParent();
    disposeObjectTree(this.selection);
    this.selection = null;
  }
}
