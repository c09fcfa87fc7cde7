// Test page: the real viewport with one part and its real manipulator. The viewport routes the
// canvas events to the manipulator; with `?handover` the page hangs its own hand-over on the
// route's slots instead, the way the viewport's press step does. The cut writes stand in for the
// viewport's own until they land.
import * as THREE from 'three';
import '../../web/styles.css';
import { createCylinder, createLumber, createTube, createWaveBoard } from '../../web/document/records';
import type { EdgeCut, ModelPlain, SlantCut } from '../../web/document/recordTypes';
import { i18n } from '../../web/i18n';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { useEditorStore, type ToolMode } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
const viewport = EditorViewport.getInstance();
viewport.mount(document.getElementById('view')!);
const manipulator = viewport.manipulator!;

type Kind = 'lumber' | 'cylinder' | 'tube' | 'waveBoard';
const makers: Record<Kind, (o: object) => ModelPlain> = {
  lumber: (o) => createLumber(o),
  cylinder: (o) => createCylinder(o),
  tube: (o) => createTube(o),
  waveBoard: (o) => createWaveBoard(o),
};
const sections = { tube: 'circle', waveBoard: 'sheet' } as const;

let partId = '';
let dragging = false;
const changes: unknown[] = [];
const keysSeen: string[] = [];
// Sees every key that reaches the window the way the viewport's own key listener does.
window.addEventListener('keydown', (e) => keysSeen.push(e.key));

function part() {
  return useObjectStore.getState().objects.find((o) => o.id === partId)!;
}
const v3 = (v: { x: number; y: number; z: number }) => new THREE.Vector3(v.x, v.y, v.z);
const quat = () => {
  const q = part().quaternion;
  return new THREE.Quaternion(q.x, q.y, q.z, q.w);
};

function reattach(): void {
  const p = part() as unknown as {
    position: THREE.Vector3Like;
    size: THREE.Vector3Like;
    edgeCuts?: EdgeCut[];
    roundEdgeCuts?: EdgeCut[];
    slantCuts?: SlantCut[];
  };
  manipulator.setEdgeCutsRef(p.edgeCuts ?? []);
  manipulator.setRoundEdgeCutsRef(p.roundEdgeCuts ?? []);
  manipulator.setSlantCutsRef(p.slantCuts ?? []);
  manipulator.attach(v3(p.position), quat(), v3(p.size), null, { meshCenter: v3(p.position), maniLocate: 1 });
}

function writeCuts(patch: Record<string, unknown>): void {
  useObjectStore.getState().updateObject(partId, patch);
  viewport.rebuildMesh(partId);
  reattach();
}

manipulator.onEdgeCutChange = (c) => {
  changes.push(c);
  const edited = new Set(c.edges.map((e) => e.edgeIndex));
  const old = ((part() as unknown as { edgeCuts?: EdgeCut[] }).edgeCuts ?? []).filter(
    (e) => !edited.has(e.edgeIndex),
  );
  writeCuts({ edgeCuts: [...old, ...c.edges.filter((e) => e.faceADist > 0 || e.faceBDist > 0)] });
};
manipulator.onRoundEdgeCutChange = (c) => {
  changes.push(c);
  const old = ((part() as unknown as { roundEdgeCuts?: EdgeCut[] }).roundEdgeCuts ?? []).filter(
    (e) => e.edgeIndex !== c.edgeIndex,
  );
  writeCuts({ roundEdgeCuts: c.faceADist > 0 || c.faceBDist > 0 ? [...old, c] : old });
};
manipulator.onSlantCutChange = (c) => {
  changes.push(c);
  const old = ((part() as unknown as { slantCuts?: SlantCut[] }).slantCuts ?? []).filter(
    (s) => s.end !== c.end,
  );
  writeCuts({ slantCuts: Math.abs(c.angleDeg) > 1e-9 ? [...old, c] : old });
};
manipulator.onPositionChange = (p) => changes.push({ position: p.toArray() });
manipulator.onSizeChange = (size) => changes.push({ size: size.toArray() });
manipulator.onAxisRotation = (axis, totalDeg) => changes.push({ axis, totalDeg });

const route = viewport.pointer;
const camera = () => viewport.getActiveCamera();
if (new URLSearchParams(location.search).has('handover')) installHandover();

function installHandover(): void {
  route.setDownStep('manipulator', (event, c) => {
    if (event.button !== 0 || !partId) return false;
    const size = v3((part() as unknown as { size: THREE.Vector3Like }).size);
    manipulator.onMouseMove(c.ndc, camera());
    if (manipulator.onMouseDown(c.ndc, c.canvas, v3(part().position), size, camera(), c.width, c.height)) {
      dragging = true;
      if (viewport.controls) viewport.controls.enabled = false;
      c.beginDrag();
      return true;
    }
    return manipulator.consumeEdgeClickHandled() || manipulator.consumeCubeClickHandled();
  });
  route.setMoveStep('handleDrag', (event, c) => {
    if (!dragging) return false;
    manipulator.onDrag(
      c.ndc,
      c.canvas,
      camera(),
      part().position,
      event.shiftKey,
      event.altKey,
      event.ctrlKey || event.metaKey,
    );
    return true;
  });
  route.setMoveStep('hover', (_event, c) => {
    const over = manipulator.onMouseMove(c.ndc, camera());
    if (viewport.renderer) viewport.renderer.domElement.style.cursor = over ? 'pointer' : 'default';
    return true;
  });
  route.setUpStep('handleDrag', () => {
    if (!dragging) return false;
    dragging = false;
    manipulator.onMouseUp();
    if (viewport.controls) viewport.controls.enabled = true;
    reattach();
    return true;
  });
}

interface Setup {
  kind: Kind;
  mode: ToolMode;
  record?: object;
  eye: [number, number, number];
  target?: [number, number, number];
  lengthUnit?: 'metric' | 'imperial';
  language?: 'ja' | 'en';
}

const lab = {
  lastSetup: null as Setup | null,
  async setup(s: Setup): Promise<void> {
    lab.lastSetup = s;
    useSettingsStore.setState({ lengthUnit: s.lengthUnit ?? 'metric' });
    await i18n.changeLanguage(s.language ?? 'en');
    const plain = makers[s.kind]({ position: { x: 0, y: 0, z: 0 }, ...s.record });
    partId = plain.id;
    useObjectStore.getState().restoreSnapshot([plain], [plain.id]);
    useEditorStore.getState().setToolMode(s.mode);
    manipulator.setMode(s.mode);
    manipulator.detach();
    manipulator.setUseRoundEdge(s.kind === 'cylinder');
    manipulator.setUseSlantCut(s.kind === 'tube' || s.kind === 'waveBoard');
    if (s.kind === 'tube' || s.kind === 'waveBoard') manipulator.setSlantCrossSection(sections[s.kind]);
    const t = s.target ?? [0, 0, 0];
    viewport.restoreCamera({ x: s.eye[0], y: s.eye[1], z: s.eye[2] }, { x: t[0], y: t[1], z: t[2] });
    reattach();
    changes.length = 0;
    keysSeen.length = 0;
  },
  /** The protractor's angle arrow on the part's pose. */
  showProtractorHandle(radius: number, angle: number): void {
    manipulator.showProtractorAngleHandle(v3(part().position), quat(), radius, angle);
  },
  /** Client pixels of a world point. */
  toClient(world: THREE.Vector3): { x: number; y: number } {
    const canvas = viewport.renderer!.domElement.getBoundingClientRect();
    const p = world.clone().project(camera());
    return {
      x: canvas.left + ((p.x + 1) / 2) * canvas.width,
      y: canvas.top + ((1 - p.y) / 2) * canvas.height,
    };
  },
  /** Client pixels of a point in the part's own frame. */
  local(x: number, y: number, z: number): { x: number; y: number } {
    return lab.toClient(new THREE.Vector3(x, y, z).applyQuaternion(quat()).add(v3(part().position)));
  },
  /** Client pixels of a named handle's centre. */
  handle(name: string): { x: number; y: number } | null {
    const tools = manipulator.edgeTools;
    let object: THREE.Object3D | null | undefined = null;
    if (name === 'coneA' || name === 'coneB') {
      const tool = tools.kind === 'round' ? tools.round : tools.edge;
      object = tool.coneObjects?.[name === 'coneA' ? 'A' : 'B'].children[0];
    } else if (name.startsWith('slant')) {
      const [, cone, side] = /slant([AB])([+-])/.exec(name)!;
      object = tools.slant
        .coneHandles()
        .find((h) => h.cone === cone && h.side === (side === '+' ? 1 : -1))?.object;
    } else if (name.startsWith('move')) object = manipulator.gizmos.move.handles[Number(name.slice(4))].cone;
    else if (name.startsWith('arc')) object = manipulator.gizmos.rotation.axes[Number(name.slice(3))].arc;
    else if (name.startsWith('resize'))
      object = manipulator.gizmos.resize.handles[Number(name.slice(6))].cone;
    else if (name === 'protractor') object = manipulator.gizmos.protractorAngle.handle.cone;
    if (!object) return null;
    object.updateWorldMatrix(true, false);
    return lab.toClient(new THREE.Box3().setFromObject(object).getCenter(new THREE.Vector3()));
  },
  state() {
    const tools = manipulator.edgeTools;
    const p = (partId ? part() : {}) as unknown as {
      edgeCuts?: EdgeCut[];
      roundEdgeCuts?: EdgeCut[];
      slantCuts?: SlantCut[];
    };
    return {
      changes: JSON.parse(JSON.stringify(changes)) as unknown[],
      keysSeen: [...keysSeen],
      edgeCuts: p.edgeCuts ?? [],
      roundEdgeCuts: p.roundEdgeCuts ?? [],
      slantCuts: p.slantCuts ?? [],
      selectedEdge: tools.edge.selectedEdge,
      hoveredCone: manipulator.activeEdgeHoveredCone,
      dragging: manipulator.isDragging,
      frames: viewport.framesRendered,
      referenceCubes: manipulator.referenceCubes.shown,
      anyHovered: manipulator.isAnyHandleHovered,
    };
  },
};

declare global {
  interface Window {
    lab: typeof lab;
    labReady: boolean;
  }
}
window.lab = lab;
window.labReady = true;
