// Face painting from the paint panel: the clicks that paint, erase or pick, and the hover glow.
import * as THREE from 'three';
import { FACE_KEYS, type FaceKey, type Rgb } from '../document/recordTypes';
import { resolveFacePaintId, resolvePaint } from '../materials/paintStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useObjectStore } from '../state/objectStore';
import { usePaintToolStore } from '../state/paintToolStore';
import type { ContainerHit } from './rayHits';

const HOVER_INTENSITY = 0.2;
const ERASER_GLOW = new THREE.Color(0.7, 0.7, 0.7);

/** The paint panel is the open tab and a paint, the eraser or the picker is in hand. */
export function isPaintMode(): boolean {
  const panel = useLeftPanelStore.getState();
  if (panel.activeTab !== 'paint' || panel.mode !== 'expanded') return false;
  const { activeTool, paintScope } = usePaintToolStore.getState();
  return activeTool.kind === 'paint' || activeTool.kind === 'eraser' || paintScope === 'pick';
}

export function intersectionToFaceKey(hit: {
  materialIndex?: number;
  face?: THREE.Face | null;
}): FaceKey | null {
  const index = hit.materialIndex ?? hit.face?.materialIndex;
  if (index === undefined || !Number.isInteger(index) || index < 0 || index > 5) return null;
  return FACE_KEYS[index];
}

// Paint colours are sRGB values, as the panel's swatches write them.
const hex = (c: Rgb): string =>
  `#${new THREE.Color().setRGB(c.r, c.g, c.b, THREE.SRGBColorSpace).getHexString(THREE.SRGBColorSpace)}`;

/** A paint-mode click on the ordered hits; answers whether it was taken. */
export function tryHandlePaintModeClick(hits: readonly ContainerHit[]): boolean {
  if (!isPaintMode()) return false;
  const tools = usePaintToolStore.getState();
  const first = hits[0];
  if (tools.paintScope === 'pick') {
    if (!first) return true;
    if (!first.objectId) return false;
    const object = useObjectStore.getState().objects.find((o) => o.id === first.objectId);
    if (!object) return true;
    const paintId = resolveFacePaintId(object.toPlain(), intersectionToFaceKey(first) ?? undefined);
    const paint = resolvePaint(paintId);
    if (paint && paintId)
      tools.applyPickedPaint({
        kind: 'paint',
        paintId,
        color: hex(paint.color),
        statusText: paint.maker ? `${paint.name} / ${paint.maker}` : paint.name,
      });
    return true;
  }
  const tool = tools.activeTool;
  if (tool.kind === 'none') return false;
  const paintId = tool.kind === 'paint' ? tool.paintId : null;
  if (!first) return true;
  if (!first.objectId) return false;
  const store = useObjectStore.getState();
  if (tools.paintScope === 'erase') store.applyPaintToObject(first.objectId, null);
  else if (tools.paintScope === 'whole') store.applyPaintToObject(first.objectId, paintId);
  else store.applyPaintToFace(first.objectId, intersectionToFaceKey(first) ?? '+Z', paintId);
  return true;
}

interface PaintHover {
  mesh: THREE.Mesh;
  mode: 'face' | 'whole';
  materialIndex: number;
  original: THREE.Material;
  temp: THREE.Material;
  /** How many materials the mesh had, to put the original back only on the same layout. */
  layout: number;
}

type Emissive = THREE.Material & { emissive?: THREE.Color; emissiveIntensity?: number };

/** The glow over the face or part a paint click would change. */
export class PaintHoverHighlight {
  private hover: PaintHover | null = null;

  get mesh(): THREE.Object3D | null {
    return this.hover?.mesh ?? null;
  }

  /** Follows the first hit of the pointer's ray; no hit or no usable face removes the glow. */
  update(hit: ContainerHit | undefined): void {
    const mesh = hit?.object as THREE.Mesh | undefined;
    if (!hit || !mesh?.isMesh) {
      this.clear();
      return;
    }
    const materials = mesh.material;
    const several = Array.isArray(materials);
    if (several && hit.materialIndex === undefined) {
      this.clear();
      return;
    }
    const mode = several ? 'face' : 'whole';
    const index = several ? (hit.materialIndex as number) : 0;
    const h = this.hover;
    if (h && h.mesh === mesh && h.mode === mode && h.materialIndex === index) return;
    this.clear();
    const original = (several ? materials[index] : materials) as Emissive | undefined;
    if (!original || !(original.emissive instanceof THREE.Color)) return;
    const temp = original.clone() as Emissive;
    temp.emissive!.copy(this.glowColour());
    temp.emissiveIntensity = HOVER_INTENSITY;
    if (several) {
      const list = [...materials];
      list[index] = temp;
      mesh.material = list;
    } else {
      mesh.material = temp;
    }
    this.hover = { mesh, mode, materialIndex: index, original, temp, layout: several ? materials.length : 1 };
  }

  private glowColour(): THREE.Color {
    const tool = usePaintToolStore.getState().activeTool;
    return tool.kind === 'paint' ? new THREE.Color(tool.color) : ERASER_GLOW;
  }

  /** Puts the replaced material back (only on the layout it came from) and frees the copy. */
  clear(): void {
    const h = this.hover;
    if (!h) return;
    this.hover = null;
    const current = h.mesh.material;
    if (h.mode === 'face' && Array.isArray(current) && current.length === h.layout) {
      if (current[h.materialIndex] === h.temp) {
        const list = [...current];
        list[h.materialIndex] = h.original;
        h.mesh.material = list;
      }
    } else if (h.mode === 'whole' && current === h.temp) {
      h.mesh.material = h.original;
    }
    h.temp.dispose();
  }

  /** A removed mesh takes its glow along. */
  forget(mesh: THREE.Object3D): void {
    if (this.hover?.mesh !== mesh && !isInside(this.hover?.mesh, mesh)) return;
    this.clear();
  }
}

function isInside(node: THREE.Object3D | undefined, root: THREE.Object3D): boolean {
  for (let o: THREE.Object3D | null | undefined = node; o; o = o.parent) if (o === root) return true;
  return false;
}
