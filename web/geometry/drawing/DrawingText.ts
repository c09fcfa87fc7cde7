import { BufferGeometry, Color, Mesh, MeshBasicMaterial, Quaternion, Vector2, Vector3 } from 'three';
import { FontManager } from './FontManager';
import { acquireText, releaseText } from './textGeometryCache';

export const SIZE_RANGE_CUTLIST = 0.00075;

export type DrawingFont = 'JP' | 'EN';

/** Flat extruded text of the cut-list drawings. */
export class DrawingText {
  ForeColor = new Color(0x000000);
  Quaternion = new Quaternion();
  Location = new Vector3();
  private meshValue: Mesh | null = null;
  private materialValue: MeshBasicMaterial | null = null;
  private text = '';
  private baseSize = new Vector2();
  private currentSize = new Vector2();

  /** The text's mesh; an empty one until a text is made (most texts are made at once). */
  get mesh(): Mesh {
    this.meshValue ??= new Mesh(new BufferGeometry(), this.material());
    return this.meshValue;
  }
  set mesh(mesh: Mesh) {
    this.meshValue = mesh;
  }

  /** One material for every text this object shows in turn. */
  private material(): MeshBasicMaterial {
    this.materialValue ??= new MeshBasicMaterial({ color: this.ForeColor });
    return this.materialValue;
  }

  get Text(): string {
    return this.text;
  }

  /** Stores the text without rebuilding. */
  set SetText(text: string) {
    this.text = text;
  }

  CreateText(text: string, color: Color | number, font: DrawingFont = 'EN'): Mesh {
    const parent = this.meshValue?.parent ?? null;
    this.releaseMesh();
    this.text = text;
    this.ForeColor = new Color(color);
    const typeface = font === 'JP' ? FontManager.getInstance().FontJP : FontManager.getInstance().FontEN;
    let geometry: BufferGeometry = new BufferGeometry();
    if (typeface && text) {
      // Equal texts share one geometry, so it is never changed in place.
      const shared = acquireText(typeface, text);
      geometry = shared.geometry;
      this.baseSize.copy(shared.size);
    } else this.baseSize.set(0, 0);
    const material = this.material();
    material.color.copy(this.ForeColor);
    const mesh = new Mesh(geometry, material);
    this.meshValue = mesh;
    parent?.add(mesh);
    return mesh;
  }

  TextRemake(_type?: unknown): Mesh {
    return this.CreateText(this.text, this.ForeColor, 'EN');
  }

  MeshSize(_view?: unknown, _type?: unknown, factor = 8): Vector2 {
    return this.baseSize.clone().multiplyScalar(SIZE_RANGE_CUTLIST * factor);
  }

  Update(view?: unknown, type?: unknown, factor = 8): void {
    this.mesh.scale.setScalar(SIZE_RANGE_CUTLIST * factor);
    this.mesh.position.copy(this.Location);
    (this.mesh.material as MeshBasicMaterial).color.copy(this.ForeColor);
    this.currentSize.copy(this.MeshSize(view, type, factor));
  }

  get CurrentSize(): Vector2 {
    return this.currentSize.clone();
  }

  private releaseMesh(): void {
    const mesh = this.meshValue;
    if (!mesh) return;
    mesh.removeFromParent();
    if (!releaseText(mesh.geometry)) mesh.geometry.dispose();
    this.meshValue = null;
  }

  Dispose(): void {
    this.releaseMesh();
    this.materialValue?.dispose();
    this.materialValue = null;
  }
}
