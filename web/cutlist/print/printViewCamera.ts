// The camera each print view starts from, framed on what is shown.
import { Box3, OrthographicCamera, PerspectiveCamera, Vector3, type Object3D } from 'three';
import { EditorViewport } from '../../viewport/EditorViewport';
import type { PrintSource, ProjectionFace } from './printSources';

export type PrintCamera = PerspectiveCamera | OrthographicCamera;

export interface PrintViewCamera {
  camera: PrintCamera;
  target: Vector3;
  rotate: boolean;
  zoom: boolean;
  orthographic: boolean;
}

/** The view a print's current view copies. */
export interface LiveView {
  camera: PrintCamera;
  target: Vector3;
}

function isShown(object: Object3D): boolean {
  for (let node: Object3D | null = object; node; node = node.parent) if (!node.visible) return false;
  return true;
}

/** Union of the boxes of every visible object mesh; a 1 m cube at the origin when none is. */
export function computeVisibleBounds(meshes: Iterable<Object3D> = registryMeshes()): Box3 {
  const bounds = new Box3();
  for (const mesh of meshes) if (isShown(mesh)) bounds.expandByObject(mesh);
  if (bounds.isEmpty()) bounds.set(new Vector3(-0.5, -0.5, -0.5), new Vector3(0.5, 0.5, 0.5));
  return bounds;
}

function* registryMeshes(): Iterable<Object3D> {
  for (const [, mesh] of EditorViewport.getInstance().registryEntries()) yield mesh;
}

function liveView(): LiveView {
  const viewport = EditorViewport.getInstance();
  return { camera: viewport.getActiveCamera(), target: viewport.getCameraTarget().clone() };
}

function orthographic(centreX: number, centreY: number, halfHeight: number, aspect: number, near: number, far: number) {
  const halfWidth = halfHeight * aspect;
  return new OrthographicCamera(centreX - halfWidth, centreX + halfWidth, centreY + halfHeight, centreY - halfHeight, near, far);
}

const FACES: Record<ProjectionFace, { axis: Vector3; up: Vector3; depth: 'x' | 'y' | 'z' }> = {
  top: { axis: new Vector3(0, 1, 0), up: new Vector3(0, 0, -1), depth: 'y' },
  front: { axis: new Vector3(0, 0, 1), up: new Vector3(0, 1, 0), depth: 'z' },
  side: { axis: new Vector3(1, 0, 0), up: new Vector3(0, 1, 0), depth: 'x' },
};

function aimed<T extends PrintCamera>(camera: T, position: Vector3, up: Vector3, target: Vector3): T {
  camera.position.copy(position);
  camera.up.copy(up);
  camera.lookAt(target);
  camera.updateProjectionMatrix();
  camera.updateMatrixWorld();
  return camera;
}

function copyOfLive(live: LiveView, aspect: number): PrintViewCamera {
  const source = live.camera;
  const target = live.target.clone();
  if (source instanceof OrthographicCamera) {
    const centreX = (source.left + source.right) / 2;
    const centreY = (source.top + source.bottom) / 2;
    const camera = orthographic(centreX, centreY, (source.top - source.bottom) / 2, aspect, source.near, source.far);
    camera.zoom = source.zoom;
    return { camera: aimed(camera, source.position, source.up, target), target, rotate: false, zoom: true, orthographic: true };
  }
  const camera = new PerspectiveCamera(source.fov, aspect, source.near, source.far);
  return { camera: aimed(camera, source.position, source.up, target), target, rotate: true, zoom: true, orthographic: false };
}

export function printViewCamera(
  source: PrintSource,
  aspect: number,
  bounds: Box3 = computeVisibleBounds(),
  live: LiveView = liveView(),
): PrintViewCamera {
  const size = bounds.getSize(new Vector3());
  const centre = bounds.getCenter(new Vector3());
  const extent = Math.max(size.x, size.y, size.z, 0.5);
  switch (source.kind) {
    case 'projection': {
      const face = FACES[source.projection];
      const distance = Math.max(size[face.depth], 1) * 2;
      const camera = orthographic(0, 0, (extent * 1.1) / 2, aspect, 0.01, 4 * distance);
      const position = centre.clone().addScaledVector(face.axis, distance);
      return { camera: aimed(camera, position, face.up, centre), target: centre, rotate: false, zoom: true, orthographic: true };
    }
    case 'isometric': {
      if (source.thirdView === 'perspective') return copyOfLive(live, aspect);
      const direction = new Vector3(source.thirdView === 'right-isome' ? 1 : -1, 1, 1).normalize();
      const half = (extent * 1.2) / 2;
      const camera = orthographic(0, 0, half, aspect, 0.01, 16 * half);
      const position = centre.clone().addScaledVector(direction, 4 * half);
      return { camera: aimed(camera, position, new Vector3(0, 1, 0), centre), target: centre, rotate: true, zoom: true, orthographic: true };
    }
    case 'current':
      return copyOfLive(live, aspect);
    case 'snap': {
      const shot = source.snap.camera;
      const position = new Vector3(shot.position.x, shot.position.y, shot.position.z);
      const target = new Vector3(shot.target.x, shot.target.y, shot.target.z);
      const up = new Vector3(0, 1, 0);
      const frame = shot.orthoFrustum;
      if (shot.isOrthographic && frame) {
        const distance = position.distanceTo(target);
        const camera = orthographic(
          (frame.left + frame.right) / 2,
          (frame.top + frame.bottom) / 2,
          (frame.top - frame.bottom) / 2,
          aspect,
          0.01,
          Math.max(4 * distance, 100),
        );
        if (shot.zoom !== undefined && shot.zoom > 0) camera.zoom = shot.zoom;
        return { camera: aimed(camera, position, up, target), target, rotate: false, zoom: true, orthographic: true };
      }
      const camera = new PerspectiveCamera(shot.fov, aspect, 0.01, 1000);
      return { camera: aimed(camera, position, up, target), target, rotate: true, zoom: true, orthographic: false };
    }
  }
}

/** A new box shape: perspective keeps its view angle, orthographic its half height. */
export function fitCameraToAspect(camera: PrintCamera, aspect: number): void {
  if (camera instanceof PerspectiveCamera) camera.aspect = aspect;
  else {
    const centreX = (camera.left + camera.right) / 2;
    const halfWidth = ((camera.top - camera.bottom) / 2) * aspect;
    camera.left = centreX - halfWidth;
    camera.right = centreX + halfWidth;
  }
  camera.updateProjectionMatrix();
}
