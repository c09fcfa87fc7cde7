// @vitest-environment happy-dom
import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { EdgeCutTool } from './EdgeCutTool';
import { RoundEdgeTool } from './RoundEdgeTool';
import { SlantCutTool } from './SlantCutTool';
import type { ToolCamera, ViewSize } from './edgeToolParts';
import { ToolRig, VIEW, type Pointer } from './testing/toolRig';

const IDENTITY = new THREE.Quaternion();
const ORIGIN = new THREE.Vector3();
const BEAM = { x: 0.3, y: 0.09, z: 0.045 };
const BAR = { x: 0.1, y: 0.1, z: 0.5 };
const topView = () => ToolRig.ortho({ x: 0, y: 3, z: 0.001 });

interface HoverTool {
  readonly group: THREE.Object3D;
  onMouseMove(raycaster: THREE.Raycaster): boolean;
  updateScale(camera: ToolCamera, view: ViewSize): void;
}

/** The tool shown in the rig's scene, and the pointer over the handle to hover. */
function opened<T extends HoverTool>(tool: T, rig: ToolRig, show: (t: T) => void, target: (t: T) => Pointer) {
  rig.scene.add(tool.group);
  show(tool);
  tool.updateScale(rig.camera, VIEW);
  return { tool, rig, pointer: () => target(tool) };
}

describe('edge tool hover tests keep to the ray’s layers', () => {
  it.each([
    {
      name: 'an edge cut cone',
      open: (rig = ToolRig.ortho()) =>
        opened(new EdgeCutTool(), rig, (t) => t.show(ORIGIN, IDENTITY, BEAM, [{ edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.01 }]), (t) =>
          rig.over(t.coneObjects!.A.children[0]),
        ),
    },
    {
      name: 'an edge cut pick',
      open: (rig = ToolRig.ortho()) =>
        opened(new EdgeCutTool(), rig, (t) => t.show(ORIGIN, IDENTITY, BEAM, []), () => rig.at(new THREE.Vector3(0.05, BEAM.y / 2, BEAM.z / 2))),
    },
    {
      name: 'a round edge cone',
      open: (rig = topView()) =>
        opened(new RoundEdgeTool(), rig, (t) => t.show(ORIGIN, IDENTITY, BAR, []), (t) => rig.over(t.coneObjects!.A.children[0])),
    },
    {
      name: 'a slant cut cone',
      open: (rig = topView()) =>
        opened(new SlantCutTool(), rig, (t) => t.show(ORIGIN, IDENTITY, BAR, [], 'circle'), (t) => rig.over(t.coneHandles()[0].object)),
    },
  ])('$name is hovered by the handle ray, not by a ray that does not see the handle layer', ({ open }) => {
    const { tool, rig, pointer } = open();
    const p = pointer();
    expect(tool.onMouseMove(rig.ray(p)), 'handle ray').toBe(true);
    const other = new THREE.Raycaster();
    other.layers.set(2);
    other.setFromCamera(p.ndc, rig.camera);
    expect(tool.onMouseMove(other), 'ray on another layer').toBe(false);
  });
});
