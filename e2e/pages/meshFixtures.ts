// Mesh files made by three.js's own exporters, for the importer's tests. Run in the browser page
// (the glTF exporter draws textures on a canvas); scripts/data/mesh-fixtures.mjs writes them out.
import * as THREE from 'three';
import { GLTFExporter } from 'three/addons/exporters/GLTFExporter.js';
import { OBJExporter } from 'three/addons/exporters/OBJExporter.js';
import { STLExporter } from 'three/addons/exporters/STLExporter.js';
import { bytesToBase64 } from '../../web/files/base64';

/** A box 100 × 20 × 10 mm standing on the origin corner, and a tetrahedron 30 mm beside it. */
function twoObjects(): THREE.Group {
  const group = new THREE.Group();
  const box = new THREE.Mesh(new THREE.BoxGeometry(100, 20, 10).translate(50, 10, 5), new THREE.MeshStandardMaterial());
  box.name = 'box';
  const tetra = new THREE.Mesh(new THREE.TetrahedronGeometry(10), new THREE.MeshStandardMaterial());
  tetra.name = 'tetra';
  tetra.position.set(130, 10, 5);
  group.add(box, tetra);
  group.updateMatrixWorld(true);
  return group;
}

function checkerTexture(): THREE.Texture {
  const canvas = document.createElement('canvas');
  canvas.width = 64;
  canvas.height = 32;
  const g = canvas.getContext('2d')!;
  for (let y = 0; y < 4; y++)
    for (let x = 0; x < 8; x++) {
      g.fillStyle = (x + y) % 2 ? '#d04020' : '#2040d0';
      g.fillRect(x * 8, y * 8, 8, 8);
    }
  const texture = new THREE.CanvasTexture(canvas);
  texture.colorSpace = THREE.SRGBColorSpace;
  return texture;
}

/** Two meshes sharing one see-through, textured material (in metres, as glTF files are). */
function sharedMaterialScene(): THREE.Scene {
  const material = new THREE.MeshStandardMaterial({
    name: 'glass',
    color: new THREE.Color(0.2, 0.6, 0.9),
    transparent: true,
    opacity: 0.5,
    metalness: 0.1,
    roughness: 0.4,
    map: checkerTexture(),
  });
  const scene = new THREE.Scene();
  const a = new THREE.Mesh(new THREE.BoxGeometry(0.2, 0.1, 0.05), material);
  a.name = 'left';
  a.position.set(-0.15, 0.05, 0);
  const b = new THREE.Mesh(new THREE.SphereGeometry(0.05, 12, 8), material);
  b.name = 'right';
  b.position.set(0.15, 0.05, 0);
  scene.add(a, b);
  return scene;
}

const text = (s: string) => new TextEncoder().encode(s);

function dataUrlBytes(uri: string): Uint8Array {
  const binary = atob(uri.slice(uri.indexOf(',') + 1));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

const MQO = [
  'Metasequoia Document',
  'Format Text Ver 1.0',
  '',
  'Material 1 {',
  '\t"wood" col(0.800 0.600 0.400 1.000) dif(0.800) amb(0.600) emi(0.000) spc(0.250) power(5.00)',
  '}',
  'Object "Snap" {',
  '\tvertex 2 {',
  '\t\t0.0 0.0 0.0',
  '\t\t10.0 0.0 0.0',
  '\t}',
  '}',
  'Object "plate" {',
  '\tdepth 0',
  '\tvertex 5 {',
  '\t\t0.0 0.0 0.0',
  '\t\t40.0 0.0 0.0',
  '\t\tnan 0.0 0.0',
  '\t\t40.0 0.0 20.0',
  '\t\t0.0 0.0 20.0',
  '\t}',
  '\tface 2 {',
  '\t\t4 V(0 1 3 4) M(0) UV(0 0 1 0 1 1 0 1)',
  '\t\t3 V(0 2 1) M(0)',
  '\t}',
  '}',
  'Object "post" {',
  '\tvertex 3 {',
  '\t\t0.0 0.0 0.0',
  '\t\t0.0 30.0 0.0',
  '\t\t5.0 0.0 0.0',
  '\t}',
  '\tface 1 {',
  '\t\t3 V(0 1 2)',
  '\t}',
  '}',
  'Eof',
  '',
].join('\r\n');

/** File name → Base64 of its bytes. */
export async function makeMeshFixtures(): Promise<Record<string, string>> {
  const files: Record<string, Uint8Array> = {};
  const stl = new STLExporter();
  files['two-objects-binary.stl'] = new Uint8Array((stl.parse(twoObjects(), { binary: true }) as DataView).buffer);
  files['two-objects-ascii.stl'] = text(stl.parse(twoObjects(), { binary: false }) as string);
  files['two-objects.obj'] = text(new OBJExporter().parse(twoObjects()));

  const exporter = new GLTFExporter();
  const glb = (await exporter.parseAsync(sharedMaterialScene(), { binary: true })) as ArrayBuffer;
  files['shared-material.glb'] = new Uint8Array(glb);
  const json = (await exporter.parseAsync(sharedMaterialScene(), { binary: false })) as {
    buffers: { uri: string }[];
    images: { uri: string; mimeType?: string }[];
  };
  files['external.bin'] = dataUrlBytes(json.buffers[0].uri);
  json.buffers[0].uri = 'external.bin';
  files['texture.png'] = dataUrlBytes(json.images[0].uri);
  json.images[0].uri = 'texture.png';
  files['external.gltf'] = text(JSON.stringify(json, null, 1));
  const climbing = structuredClone(json);
  climbing.buffers[0].uri = '../external.bin';
  files['climbing-uri.gltf'] = text(JSON.stringify(climbing));
  files['plate.mqo'] = text(MQO);
  return Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, bytesToBase64(bytes)]));
}
