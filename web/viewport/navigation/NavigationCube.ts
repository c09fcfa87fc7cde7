// The cube in the corner of the view: six labelled faces of five pieces each, whose clicks turn
// the view to a face and whose strips lead to the neighbouring faces.
import type { Vector2 } from 'three';
import {
  BufferGeometry,
  Float32BufferAttribute,
  FrontSide,
  Group,
  LineBasicMaterial,
  LineLoop,
  Mesh,
  MeshBasicMaterial,
  OrthographicCamera,
  PerspectiveCamera,
  Raycaster,
  Scene,
  Vector3,
  type Texture,
} from 'three';
import { i18n } from '../../i18n';
import { CUBE_FACES, drawFaceLabel, labelFont, type CubeFace } from './navCubeLabels';

export const CUBE_FOV_DEG = 20;
export const CUBE_CAMERA_DISTANCE = 10.5 / Math.tan(((CUBE_FOV_DEG / 2) * Math.PI) / 180);
const HALF = 5;
const INNER = 2;
const BASE_OPACITY = 0.5;
const HOVER_OPACITY = 0.8;

interface FacePlacement {
  position: [number, number, number];
  /** Quarter turns about the face's own Z, then its own Y. */
  turns: [number, number];
  /** Neighbours of the top, bottom, left and right strips of the face's own picture. */
  strips: [CubeFace, CubeFace, CubeFace, CubeFace];
}

export const FACE_PLACEMENTS: Readonly<Record<CubeFace, FacePlacement>> = {
  front: { position: [0, 0, 5], turns: [0, 0], strips: ['top', 'bottom', 'left', 'right'] },
  back: { position: [0, 0, -5], turns: [0, 2], strips: ['top', 'bottom', 'right', 'left'] },
  right: { position: [5, 0, 0], turns: [0, 1], strips: ['top', 'bottom', 'front', 'back'] },
  left: { position: [-5, 0, 0], turns: [0, -1], strips: ['top', 'bottom', 'back', 'front'] },
  top: { position: [0, 5, 0], turns: [1, 1], strips: ['left', 'right', 'front', 'back'] },
  bottom: { position: [0, -5, 0], turns: [-1, 1], strips: ['right', 'left', 'front', 'back'] },
};

/** The outward direction of a face, the way the view looks back at it. */
export const FACE_DIRECTIONS: Readonly<Record<CubeFace, [number, number, number]>> = {
  front: [0, 0, 1],
  back: [0, 0, -1],
  left: [-1, 0, 0],
  right: [1, 0, 0],
  top: [0, 1, 0.001],
  bottom: [0, -1, 0.001],
};

type Quad = [number, number][];

// Centre square, then the top, bottom, left and right trapezoids of the face's picture.
const PIECES: Quad[] = [
  [
    [-INNER, -INNER],
    [INNER, -INNER],
    [INNER, INNER],
    [-INNER, INNER],
  ],
  [
    [-INNER, INNER],
    [INNER, INNER],
    [HALF, HALF],
    [-HALF, HALF],
  ],
  [
    [-HALF, -HALF],
    [HALF, -HALF],
    [INNER, -INNER],
    [-INNER, -INNER],
  ],
  [
    [-HALF, -HALF],
    [-INNER, -INNER],
    [-INNER, INNER],
    [-HALF, HALF],
  ],
  [
    [INNER, -INNER],
    [HALF, -HALF],
    [HALF, HALF],
    [INNER, INNER],
  ],
];

function quadGeometry(quad: Quad): BufferGeometry {
  const positions: number[] = [];
  const uvs: number[] = [];
  for (const [x, y] of quad) {
    positions.push(x, y, 0);
    uvs.push((x + HALF) / (2 * HALF), (y + HALF) / (2 * HALF));
  }
  const g = new BufferGeometry();
  g.setAttribute('position', new Float32BufferAttribute(positions, 3));
  g.setAttribute('uv', new Float32BufferAttribute(uvs, 2));
  g.setIndex([0, 1, 2, 0, 2, 3]);
  g.computeVertexNormals();
  return g;
}

const rotated = (face: CubeFace) => face === 'top' || face === 'bottom';

export class NavigationCube {
  readonly scene = new Scene();
  readonly perspectiveCamera = new PerspectiveCamera(CUBE_FOV_DEG, 1, 0.1, 1000);
  readonly orthoCamera = new OrthographicCamera(-10, 10, 10, -10, 0.1, 1000);
  private readonly raycaster = new Raycaster();
  private readonly pieces: Mesh[] = [];
  private readonly frames = new Map<CubeFace, LineLoop>();
  private readonly textures = new Map<CubeFace, Texture | null>();
  private hoveredPieces: Mesh[] = [];
  private _isOrthoMode = false;
  private _lockedFace: CubeFace | null = null;
  private disposed = false;
  private readonly onLanguageChanged = () => {
    if (!this.disposed) this.redrawLabels();
  };

  constructor() {
    for (const face of CUBE_FACES) this.buildFace(face);
    // The cube never moves: its pieces' world matrices are set once for picking.
    this.scene.updateMatrixWorld(true);
    this.redrawLabels();
    i18n.on('languageChanged', this.onLanguageChanged);
    this.watchInterfaceFont();
    this.perspectiveCamera.position.set(1, 0.8, 1).normalize().multiplyScalar(CUBE_CAMERA_DISTANCE);
    this.perspectiveCamera.lookAt(0, 0, 0);
    this.orthoCamera.position.copy(this.perspectiveCamera.position);
    this.orthoCamera.lookAt(0, 0, 0);
  }

  private buildFace(face: CubeFace): void {
    const placement = FACE_PLACEMENTS[face];
    const group = new Group();
    group.name = `NavCube:${face}`;
    group.position.set(...placement.position);
    group.rotateZ((placement.turns[0] * Math.PI) / 2);
    group.rotateY((placement.turns[1] * Math.PI) / 2);
    PIECES.forEach((quad, i) => {
      const material = new MeshBasicMaterial({
        color: 0xffffff,
        side: FrontSide,
        transparent: true,
        opacity: BASE_OPACITY,
        depthWrite: false,
      });
      const piece = new Mesh(quadGeometry(quad), material);
      piece.userData.mainFace = face;
      piece.userData.targetFace = i === 0 ? face : placement.strips[i - 1];
      piece.userData.isCenter = i === 0;
      this.pieces.push(piece);
      group.add(piece);
    });
    const frame = new LineLoop(
      new BufferGeometry().setFromPoints(PIECES[0].map(([x, y]) => new Vector3(x, y, 0.01))),
      new LineBasicMaterial({ color: 0xffffff, transparent: true, opacity: 0.8 }),
    );
    frame.visible = false;
    this.frames.set(face, frame);
    group.add(frame);
    this.scene.add(group);
  }

  /** Labels drawn before the interface font arrived are drawn again once it is here. */
  private watchInterfaceFont(): void {
    const fonts = typeof document === 'undefined' ? undefined : document.fonts;
    if (!fonts) return;
    fonts.addEventListener('loadingdone', this.onLanguageChanged);
    fonts.load(labelFont(87)).then(this.onLanguageChanged, () => {});
  }

  /** New label textures in the current language; the old ones are released. */
  redrawLabels(): void {
    for (const face of CUBE_FACES) {
      const texture = drawFaceLabel(i18n.t(`navCube.face.${face}`), rotated(face));
      this.textures.get(face)?.dispose();
      this.textures.set(face, texture);
      for (const piece of this.pieces) {
        if (piece.userData.mainFace !== face) continue;
        const material = piece.material as MeshBasicMaterial;
        material.map = texture;
        material.needsUpdate = true;
      }
    }
  }

  labelTexture(face: CubeFace): Texture | null {
    return this.textures.get(face) ?? null;
  }

  get camera(): PerspectiveCamera | OrthographicCamera {
    return this._isOrthoMode ? this.orthoCamera : this.perspectiveCamera;
  }

  get isOrthoMode(): boolean {
    return this._isOrthoMode;
  }

  get lockedFace(): CubeFace | null {
    return this._lockedFace;
  }

  private pieceAt(point: Vector2): Mesh | null {
    this.camera.updateMatrixWorld();
    this.raycaster.setFromCamera(point, this.camera);
    return (this.raycaster.intersectObjects(this.pieces, false)[0]?.object as Mesh | undefined) ?? null;
  }

  /** The face a click chooses: the piece's face in perspective, a strip's neighbour when orthographic. */
  CheckFaceClick(point: Vector2): CubeFace | null {
    const piece = this.pieceAt(point);
    if (!piece) return null;
    if (!this._isOrthoMode) return piece.userData.mainFace as CubeFace;
    return piece.userData.isCenter ? null : (piece.userData.targetFace as CubeFace);
  }

  UpdateHover(point: Vector2): void {
    this.ClearHover();
    const piece = this.pieceAt(point);
    if (!piece) return;
    if (this._isOrthoMode) {
      if (!piece.userData.isCenter) this.hoveredPieces = [piece];
    } else {
      this.hoveredPieces = this.pieces.filter((p) => p.userData.mainFace === piece.userData.mainFace);
    }
    for (const p of this.hoveredPieces) (p.material as MeshBasicMaterial).opacity = HOVER_OPACITY;
  }

  ClearHover(): void {
    for (const p of this.hoveredPieces) (p.material as MeshBasicMaterial).opacity = BASE_OPACITY;
    this.hoveredPieces = [];
  }

  get hoveredFace(): CubeFace | null {
    return (this.hoveredPieces[0]?.userData.mainFace as CubeFace | undefined) ?? null;
  }

  get hoveredCount(): number {
    return this.hoveredPieces.length;
  }

  SetViewMode(ortho: boolean, face: CubeFace | '' = ''): void {
    this._isOrthoMode = ortho;
    this._lockedFace = ortho && face !== '' ? face : null;
    if (this._lockedFace) {
      const [x, y, z] = FACE_DIRECTIONS[this._lockedFace];
      this.orthoCamera.position.set(x, y, z).normalize().multiplyScalar(CUBE_CAMERA_DISTANCE);
      this.orthoCamera.up.set(0, 1, 0);
      this.orthoCamera.lookAt(0, 0, 0);
    }
    for (const [f, frame] of this.frames) frame.visible = f === this._lockedFace;
    this.ClearHover();
  }

  /** Looks at the cube from the direction the main camera looks at its target. */
  followMainCamera(position: Vector3, target: Vector3): void {
    const offset = new Vector3().subVectors(position, target);
    if (offset.length() < 0.001) return;
    const camera = this.camera;
    camera.position.copy(offset.normalize().multiplyScalar(CUBE_CAMERA_DISTANCE));
    camera.lookAt(0, 0, 0);
  }

  dispose(): void {
    this.disposed = true;
    i18n.off('languageChanged', this.onLanguageChanged);
    if (typeof document !== 'undefined')
      document.fonts?.removeEventListener('loadingdone', this.onLanguageChanged);
    for (const texture of this.textures.values()) texture?.dispose();
    this.scene.traverse((node) => {
      const holder = node as Mesh;
      holder.geometry?.dispose();
      (holder.material as MeshBasicMaterial | undefined)?.dispose?.();
    });
  }
}
