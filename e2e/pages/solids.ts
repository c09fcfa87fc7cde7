// Merges parts with the real solid library in the browser and draws the results, for the browser
// tests: the library's WebAssembly file must arrive as application/wasm and compile while streaming.
import { BufferGeometryLoader, Vector3, type Mesh } from 'three';
import { MergedModel } from '../../web/document/MergedModel';
import { createBoard, createCylinder, createLumber } from '../../web/document/records';
import type { MergeOperation, ModelPlain } from '../../web/document/recordTypes';
import { manifoldHeapBytes } from '../../web/geometry/csg/manifoldLoader';
import { liveSolidCount } from '../../web/geometry/csg/solidBridge';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { inspectSolid } from '../../web/geometry/testing/solidChecks';
import { createTestScene, frameObjects } from './testScene';

const { renderer, scene, camera } = createTestScene({ ambient: 1.4, sun: 2.4 });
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
    frameObjects(camera, shown, new Vector3(0.35, 0.55, 1.2));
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
