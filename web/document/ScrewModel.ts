// A set of screws or nails driven through a face in one pattern.
import { Vector3, type Mesh } from 'three';
import { HOVER_HIGHLIGHT_HEX, SELECTION_HIGHLIGHT_COLOR } from '../geometry/finishes';
import { materialsOf } from '../geometry/meshes/common';
import { type TintableMaterial } from './appearance';
import { createScrewMesh, disposeObject } from './meshLinks';
import type { ScrewLayout, ScrewPlain, Vec3 } from './recordTypes';
import { SceneModel, withoutFaceOverrides, copyVec, writeDefined, type RebuildOptions } from './SceneModel';

export class ScrewModel extends SceneModel {
  readonly type = 'screw';
  diameterIndex: number;
  screwLength: number;
  layout: ScrewLayout;
  orientation: 'horizontal' | 'vertical';
  screwType: 'screw' | 'nail';
  showDimension: boolean;
  screwColor?: string;
  lineColor?: string;
  linePattern1?: number;
  linePattern2?: number;
  lineWidth?: number;
  screwPosition?: number;

  constructor(plain: ScrewPlain) {
    super(plain);
    this.diameterIndex = plain.diameterIndex;
    this.screwLength = plain.screwLength;
    this.layout = plain.layout;
    this.orientation = plain.orientation;
    this.screwType = plain.screwType;
    this.showDimension = plain.showDimension;
    this.screwColor = plain.screwColor;
    this.lineColor = plain.lineColor;
    this.linePattern1 = plain.linePattern1;
    this.linePattern2 = plain.linePattern2;
    this.lineWidth = plain.lineWidth;
    this.screwPosition = plain.screwPosition;
  }

  static fromPlain(plain: ScrewPlain): ScrewModel {
    return new ScrewModel(withoutFaceOverrides(plain));
  }

  toPlain(): ScrewPlain {
    const out: ScrewPlain = {
      ...this.baseToPlain(),
      type: 'screw',
      diameterIndex: this.diameterIndex,
      screwLength: this.screwLength,
      layout: this.layout,
      orientation: this.orientation,
      screwType: this.screwType,
      showDimension: this.showDimension,
    };
    writeDefined(out, 'screwColor', this.screwColor);
    writeDefined(out, 'lineColor', this.lineColor);
    writeDefined(out, 'linePattern1', this.linePattern1);
    writeDefined(out, 'linePattern2', this.linePattern2);
    writeDefined(out, 'lineWidth', this.lineWidth);
    writeDefined(out, 'screwPosition', this.screwPosition);
    return out;
  }

  createMesh(): Mesh {
    return createScrewMesh(this.toPlain());
  }

  override getManipulatorAnchor(): Vector3 {
    return new Vector3(this.position.x, this.position.y, this.position.z);
  }

  override isFolderColorTarget(): boolean {
    return false;
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    this.size = copyVec(size);
    this.position = copyVec(position);
    const fresh = createScrewMesh(this.toPlain(), { skipDimensions: options.skipExpensive ?? false });
    mesh.geometry.dispose();
    mesh.geometry = fresh.geometry;
    for (const child of [...mesh.children]) {
      mesh.remove(child);
      disposeObject(child as Mesh);
    }
    for (const child of [...fresh.children]) mesh.add(child);
    for (const m of materialsOf(fresh)) m.dispose();
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
    this.refreshAppearance();
  }

  /** Fasteners never take tints: only the box frame shows selection and hover. */
  override refreshAppearance(): void {
    const mesh = this.mesh;
    if (!mesh) return;
    const frame = mesh.children.find((c) => c.userData.isScrewBoxFrame);
    if (!frame) return;
    frame.visible = this.selected || this.hovered;
    const color = this.selected ? SELECTION_HIGHLIGHT_COLOR : HOVER_HIGHLIGHT_HEX;
    for (const m of materialsOf(frame as Mesh) as TintableMaterial[]) m.color?.setHex(color);
  }
}
