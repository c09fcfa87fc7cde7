// Merges parts with the real solid library in the browser and draws the results, for the browser
// tests: the library's WebAssembly file must arrive as application/wasm and compile while streaming.
import {
  AmbientLight,
  Box3,
  BufferGeometryLoader,
  Color,
  DirectionalLight,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
  type Mesh,
} from 'three';
import { MergedModel } from '../../web/document/MergedModel';
import { createBoard, createCylinder, createLumber } from '../../web/document/records';
import type { MergeOperation, ModelPlain } from '../../web/document/recordTypes';
import { manifoldHeapBytes } from '../../web/geometry/csg/manifoldLoader';
import { liveSolidCount } from '../../web/geometry/csg/solidBridge';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { inspectSolid } from '../../web/geometry/testing/solidChecks';

const renderer = new WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.setSize(window.innerWidth, window.innerHeight);
document.body.appendChild(renderer.domElement);
const scene = new Scene();
scene.background = new Color(0xf4f4f0);
scene.add(new AmbientLight(0xffffff, 1.4));
const sun = new DirectionalLight(0xffffff, 2.4);
sun.position.set(2, 4, 3);
scene.add(sun);
const camera = new PerspectiveCamera(35, window.innerWidth / window.innerHeight, 0.01, 100);
const shown: Mesh[] = [];

const v = (x: number, y: number, z: number) => ({ x, y, z });

/** Three merges side by side: a shelf corner (union), a drilled plate (subtract), a wedge-cut post
 * (intersect of a lumber with a turned board). */
function cases(): { op: MergeOperation; records: ModelPlain[]; x: number }[] {
  const turn = Math.SQRT1_2;
  return [
    {
      op: 'union',
      x: -0.5,
      records: [
        createBoard({ name: 'Shelf', size: v(0.3, 0.018, 0.25), position: v(0, 0.009, 0) }),
        createBoard({ name: 'Side', size: v(0.018, 0.3, 0.25), position: v(0.159, 0.15, 0) }),
      ],
    },
    {
      op: 'difference',
      x: 0,
      records: [
        createBoard({ name: 'Plate', size: v(0.3, 0.3, 0.018), position: v(0, 0.15, 0) }),
        createCylinder({ name: 'Drill', size: v(0.08, 0.08, 0.018), position: v(0, 0.15, 0) }),
        createCylinder({ name: 'Drill', size: v(0.04, 0.04, 0.018), position: v(0.09, 0.24, 0) }),
      ],
    },
    {
      op: 'intersection',
      x: 0.5,
      records: [
        createLumber({
          name: 'Post',
          size: v(0.089, 0.089, 0.4),
          position: v(0, 0.2, 0),
          quaternion: { x: -turn, y: 0, z: 0, w: turn },
        }),
        createBoard({
          name: 'Wedge',
          size: v(0.3, 0.3, 0.3),
          position: v(0, 0.2, 0),
          quaternion: { x: 0, y: 0, z: Math.sin(Math.PI / 8), w: Math.cos(Math.PI / 8) },
        }),
      ],
    },
  ];
}

const api = {
  async merge(): Promise<{ name: string; openEdges: number; volume: number; triangles: number }[]> {
    const out = [];
    for (const { op, records, x } of cases()) {
      const merged = await MergedModel.mergeFromPlains(
        records.map((r) => ({ ...r, position: { ...r.position, x: r.position.x + x } })),
        0,
        op,
      );
      const mesh = merged.createMesh();
      scene.add(mesh);
      shown.push(mesh);
      const report = inspectSolid(
        new BufferGeometryLoader().parse(merged.mergedGeometry.meshGeometry as never),
      );
      out.push({
        name: merged.name,
        openEdges: report.openEdges,
        volume: report.volume,
        triangles: report.triangles,
      });
    }
    const box = new Box3();
    shown.forEach((m) => box.expandByObject(m));
    const centre = box.getCenter(new Vector3());
    camera.position
      .copy(centre)
      .add(
        new Vector3(0.35, 0.55, 1.2).normalize().multiplyScalar(box.getSize(new Vector3()).length() * 1.3),
      );
    camera.lookAt(centre);
    camera.updateProjectionMatrix();
    renderer.render(scene, camera);
    return out;
  },
  /** Merges and drops the shelf corner n times. */
  async cycle(n: number): Promise<void> {
    const [shelf] = cases();
    for (let i = 0; i < n; i++) {
      const merged = await MergedModel.mergeFromPlains(shelf.records, 0, 'union');
      disposeObjectMesh(merged.createMesh());
    }
  },
  memory: () => ({ live: liveSolidCount(), heap: manifoldHeapBytes() }),
};

declare global {
  interface Window {
    solidsPage: typeof api;
  }
}
window.solidsPage = api;
document.body.dataset.ready = 'true';
