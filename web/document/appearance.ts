// Keeps each object mesh's materials its own, so that tinting one object never shows on another.
import type { Color } from 'three';
import { type Material, type Object3D } from 'three';

/** The parts of a material that the looks change. */
export interface TintableMaterial extends Material {
  color?: Color;
  emissive?: Color;
  emissiveIntensity?: number;
  linewidth?: number;
}

interface PristineLook {
  color?: Color;
  emissive?: Color;
  emissiveIntensity?: number;
  opacity: number;
  transparent: boolean;
  linewidth?: number;
  depthTest: boolean;
  depthWrite: boolean;
}

// Owners by id: a long-lived shared material must not keep a removed mesh alive.
const owners = new WeakMap<Material, string>();
const pristine = new WeakMap<Material, PristineLook>();

/** Remembers how a material looked before any look touched it, until `forgetPristine`. */
export function rememberPristine(material: TintableMaterial): void {
  if (pristine.has(material)) return;
  pristine.set(material, {
    color: material.color?.clone(),
    emissive: material.emissive?.clone(),
    emissiveIntensity: material.emissiveIntensity,
    opacity: material.opacity,
    transparent: material.transparent,
    linewidth: material.linewidth,
    depthTest: material.depthTest,
    depthWrite: material.depthWrite,
  });
}

export function forgetPristine(material: Material): void {
  pristine.delete(material);
}

/** A colour edit while a look is shown: the copy made for another mesh takes the new colour. */
export function updatePristineColor(material: Material, color: Color): void {
  pristine.get(material)?.color?.copy(color);
}

function cloneUntinted(material: TintableMaterial): TintableMaterial {
  const copy = material.clone() as TintableMaterial;
  const look = pristine.get(material);
  if (look) {
    if (look.color && copy.color) copy.color.copy(look.color);
    if (look.emissive && copy.emissive) copy.emissive.copy(look.emissive);
    if (look.emissiveIntensity !== undefined) copy.emissiveIntensity = look.emissiveIntensity;
    if (look.linewidth !== undefined) copy.linewidth = look.linewidth;
    copy.opacity = look.opacity;
    copy.transparent = look.transparent;
    copy.depthTest = look.depthTest;
    copy.depthWrite = look.depthWrite;
  }
  return copy;
}

/**
 * The material itself when no other object mesh uses it, else an untinted copy; `owner` is the
 * object mesh the material's holder belongs to (itself or its root).
 */
export function claimMaterial(material: Material, owner: Object3D): Material {
  const current = owners.get(material);
  if (current === undefined || current === owner.uuid) {
    owners.set(material, owner.uuid);
    return material;
  }
  const copy = cloneUntinted(material);
  owners.set(copy, owner.uuid);
  return copy;
}

/** Replaces the materials of `holder` that belong to another object mesh by private copies. */
export function claimMaterialsOf(holder: Object3D, owner: Object3D): void {
  const target = holder as Object3D & { material?: Material | Material[] };
  const m = target.material;
  if (Array.isArray(m)) {
    const claimed = m.map((x) => claimMaterial(x, owner));
    if (claimed.some((x, i) => x !== m[i])) target.material = claimed;
  } else if (m) {
    const claimed = claimMaterial(m, owner);
    if (claimed !== m) target.material = claimed;
  }
}
