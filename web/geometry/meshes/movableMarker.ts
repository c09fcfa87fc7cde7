import {
  Color,
  ConeGeometry,
  CylinderGeometry,
  EdgesGeometry,
  ExtrudeGeometry,
  Group,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshBasicMaterial,
  MeshStandardMaterial,
  Object3D,
  Shape,
  type BufferGeometry,
  type Material,
} from 'three';
import type { Quat, Vec3 } from '../../document/recordTypes';
import { EDGE_CREASE_DEG } from './common';

export const MOVABLE_MARKER_COLOR = 0x00bcd4;
export const MOVABLE_MARKER_EDGE_COLOR = 0x00838f;
export const MOVABLE_MARKER_SELECTED_COLOR = 0x4dd0e1;
export const MOVABLE_MARKER_SELECTED_EDGE_COLOR = 0x26c6da;
export const MOVABLE_START_BAR_COLOR = 0xffd200;
export const MOVABLE_MARKER_SIZE = 0.06;

/** The fields of a movable group the marker is drawn from. */
export interface MovableMarkerGroup {
  id: string;
  kind: 'rotate' | 'move';
  rotateMax: number;
  axisPosition: Vec3;
  axisQuaternion: Quat;
}

const bodyMaterial = (): MeshStandardMaterial =>
  new MeshStandardMaterial({
    color: MOVABLE_MARKER_COLOR,
    metalness: 0.1,
    roughness: 0.6,
    transparent: true,
    opacity: 0.9,
    depthTest: false,
    depthWrite: false,
  });

function markerEdges(geometry: BufferGeometry, renderOrder = 200): LineSegments {
  const lines = new LineSegments(
    new EdgesGeometry(geometry, EDGE_CREASE_DEG),
    new LineBasicMaterial({
      color: new Color(MOVABLE_MARKER_EDGE_COLOR),
      transparent: true,
      opacity: 0.7,
      depthTest: false,
    }),
  );
  lines.renderOrder = renderOrder;
  lines.userData.isEdgeLine = true;
  lines.raycast = () => undefined;
  return lines;
}

function piece(geometry: BufferGeometry, material: Material, renderOrder = 200, pickable = true): Mesh {
  const mesh = new Mesh(geometry, material);
  mesh.renderOrder = renderOrder;
  if (!pickable) mesh.raycast = () => undefined;
  mesh.add(markerEdges(geometry, renderOrder));
  return mesh;
}

const zCylinder = (radius: number, length: number, segments: number): CylinderGeometry => {
  const g = new CylinderGeometry(radius, radius, length, segments);
  g.rotateX(Math.PI / 2);
  return g;
};

export function createMovableGroupMarker(group: MovableMarkerGroup): Object3D {
  const s = MOVABLE_MARKER_SIZE;
  const root = new Group();
  root.renderOrder = 200;
  root.userData.isMovableMarker = true;
  root.userData.movableGroupId = group.id;
  root.position.set(group.axisPosition.x, group.axisPosition.y, group.axisPosition.z);
  root.quaternion.set(
    group.axisQuaternion.x,
    group.axisQuaternion.y,
    group.axisQuaternion.z,
    group.axisQuaternion.w,
  );
  root.castShadow = root.receiveShadow = false;
  if (group.kind === 'rotate') {
    root.add(piece(zCylinder(0.16 * s, 0.7 * s, 24), bodyMaterial()));
    if (Math.abs(group.rotateMax) > 0.001) {
      const thickness = 0.14 * s;
      const sector = new Shape();
      const end = (group.rotateMax * Math.PI) / 180;
      sector.moveTo(0, 0);
      sector.absarc(0, 0, 0.5 * s, 0, end, end < 0);
      sector.closePath();
      const g = new ExtrudeGeometry(sector, { depth: thickness, bevelEnabled: false, curveSegments: 24 });
      g.translate(0, 0, -thickness / 2);
      root.add(piece(g, bodyMaterial(), 200, false));
      const bar = piece(
        zCylinder(0.06 * s, 1.4 * thickness, 16),
        new MeshBasicMaterial({ color: MOVABLE_START_BAR_COLOR, depthTest: false }),
        201,
        false,
      );
      bar.position.set(0.5 * s, 0, 0);
      bar.userData.isMovableStartBar = true;
      bar.children[0].renderOrder = 202;
      root.add(bar);
    }
  } else {
    root.add(piece(zCylinder(0.07 * s, s, 24), bodyMaterial()));
    const coneGeometry = new ConeGeometry(0.18 * s, 0.32 * s, 24);
    coneGeometry.rotateX(Math.PI / 2);
    const cone = new Mesh(coneGeometry, bodyMaterial());
    cone.renderOrder = 200;
    cone.position.set(0, 0, s / 2 + 0.16 * s);
    root.add(cone);
    const coneEdges = new Object3D();
    coneEdges.position.copy(cone.position);
    coneEdges.add(markerEdges(coneGeometry));
    root.add(coneEdges);
  }
  return root;
}
