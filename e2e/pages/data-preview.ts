// Test page: draws the served data with plain three.js. `?view=models` lays out every built-in part
// model in a grid; `?view=textures` shows the texture sets on boxes; `?view=fonts` draws extruded
// text in both typefaces and page text in the two TrueType weights. Sets `window.previewReady`.
import * as THREE from 'three';
import { FontLoader } from 'three/examples/jsm/loaders/FontLoader.js';
import { TextGeometry } from 'three/examples/jsm/geometries/TextGeometry.js';
import { dmeshAssets } from '../../web/library/dmeshAssets';
import type { DmeshData } from '../../web/library/dmesh';

declare global {
  interface Window {
    previewReady?: boolean;
    previewInfo?: Record<string, unknown>;
  }
}

const params = new URLSearchParams(location.search);
const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setSize(window.innerWidth, window.innerHeight);
renderer.setPixelRatio(1);
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0xd8dde3);
scene.add(new THREE.HemisphereLight(0xffffff, 0x8a8070, 1.6));
const sun = new THREE.DirectionalLight(0xffffff, 2.2);
sun.position.set(3, 6, 4);
scene.add(sun);

function geometryOf(d: DmeshData): THREE.BufferGeometry {
  const pos: number[] = [];
  for (const f of d.faces) {
    for (let i = 1; i + 1 < f.indices.length; i += 1) {
      for (const k of [f.indices[0], f.indices[i], f.indices[i + 1]]) {
        const v = d.vertices[k];
        pos.push(v.x * 0.01, v.y * 0.01, v.z * 0.01);
      }
    }
  }
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.Float32BufferAttribute(pos, 3));
  g.computeVertexNormals();
  return g;
}

function showModels(): void {
  const entries = [...dmeshAssets()].sort(([a], [b]) => a.localeCompare(b));
  const cols = 11;
  const cell = 1.0;
  entries.forEach(([, d], i) => {
    const geom = geometryOf(d);
    geom.computeBoundingBox();
    const box = geom.boundingBox!;
    const size = box.getSize(new THREE.Vector3());
    const scale = (cell * 0.8) / Math.max(size.x, size.y, size.z);
    const c = d.color ?? { r: 0.5, g: 0.5, b: 0.5 };
    const mesh = new THREE.Mesh(
      geom,
      new THREE.MeshStandardMaterial({
        color: new THREE.Color(c.r, c.g, c.b),
        roughness: 0.7,
        side: THREE.FrontSide,
      }),
    );
    mesh.scale.setScalar(scale);
    mesh.rotation.y = -0.6;
    const col = i % cols;
    const row = Math.floor(i / cols);
    mesh.position.set((col - (cols - 1) / 2) * cell, -(row - 3) * cell, 0);
    scene.add(mesh);
    mesh.add(
      new THREE.LineSegments(
        new THREE.EdgesGeometry(geom, 35),
        new THREE.LineBasicMaterial({ color: 0x222222 }),
      ),
    );
  });
  const camera = new THREE.OrthographicCamera(-6, 6, 3.9, -3.9, 0.1, 100);
  camera.position.set(0, 5, 10);
  camera.lookAt(0, 0, 0);
  camera.left = (-cols / 2) * cell - 0.1;
  camera.right = (cols / 2) * cell + 0.1;
  const h = (camera.right - camera.left) * (window.innerHeight / window.innerWidth);
  camera.top = h / 2 + 0.05;
  camera.bottom = -h / 2 + 0.05;
  camera.updateProjectionMatrix();
  renderer.render(scene, camera);
  window.previewInfo = { models: entries.length };
  window.previewReady = true;
}

const SETS = ['spf', 'glulam', 'veneer', 'osb', 'iron', 'plywood', 'rough'];
/** Metres one image covers along the part's length and across it. */
const PHYSICAL: Record<string, [number, number]> = {
  spf: [2, 1],
  glulam: [1, 1],
  veneer: [1, 1],
  osb: [1, 1],
  iron: [0.3, 0.3],
  plywood: [2, 1],
  rough: [1, 1],
};
const BITMAPS = ['texWoodG', 'texWoodS', 'texWoodR', 'texWoodB', 'texIronA', 'texPlywood', 'texRough'];
const WIRES = ['wire_mesh_square', 'wire_mesh_diamond', 'wire_mesh_hex'];

async function showTextures(): Promise<void> {
  const loader = new THREE.TextureLoader();
  const load = (url: string, srgb: boolean) =>
    loader.loadAsync(url).then((t) => {
      t.wrapS = t.wrapT = THREE.RepeatWrapping;
      if (srgb) t.colorSpace = THREE.SRGBColorSpace;
      return t;
    });
  const failed: string[] = [];
  const safe = (url: string, srgb: boolean) =>
    load(url, srgb).catch(() => {
      failed.push(url);
      return null;
    });
  // A board 0.6 m long (z), 0.2 wide, 0.05 thick per PBR set, textured the way the part builders do:
  // the second texture coordinate runs along the length, the maps are turned a quarter turn (iron: not
  // turned) and repeated length / long by width / short of the set's physical size.
  for (const [i, kind] of SETS.entries()) {
    const [map, normalMap, roughnessMap] = await Promise.all([
      safe(`/textures/wood/${kind}/color.jpg`, true),
      safe(`/textures/wood/${kind}/normal.jpg`, false),
      safe(`/textures/wood/${kind}/roughness.jpg`, false),
    ]);
    const [long, short] = PHYSICAL[kind];
    for (const t of [map, normalMap, roughnessMap]) {
      if (!t) continue;
      t.center.set(0.5, 0.5);
      t.rotation = kind === 'iron' ? 0 : Math.PI / 2;
      t.repeat.set(0.6 / long, 0.2 / short);
    }
    const mat = new THREE.MeshStandardMaterial({
      map,
      normalMap,
      roughnessMap,
      roughness: 1,
      metalness: kind === 'iron' ? 0.3 : 0,
    });
    const mesh = new THREE.Mesh(new THREE.BoxGeometry(0.2, 0.05, 0.6), mat);
    mesh.position.set(((i % 4) - 1.5) * 0.7, 0.62 - Math.floor(i / 4) * 0.32, 0);
    mesh.rotation.set(0.6, Math.PI / 2 + 0.2, 0);
    scene.add(mesh);
  }
  for (const [i, name] of BITMAPS.entries()) {
    const map = await safe(`/textures/${name}.bmp`, true);
    const mesh = new THREE.Mesh(
      new THREE.BoxGeometry(0.3, 0.3, 0.3),
      new THREE.MeshStandardMaterial({ map, roughness: 0.8 }),
    );
    mesh.position.set((i - 3) * 0.42, -0.22, 0);
    mesh.rotation.set(0.45, 0.6, 0);
    scene.add(mesh);
  }
  for (const [i, name] of WIRES.entries()) {
    const map = await safe(`/textures/${name}.png`, true);
    if (map) map.repeat.set(3, 3);
    const mat = new THREE.MeshStandardMaterial({
      map,
      transparent: true,
      alphaTest: 0.3,
      side: THREE.DoubleSide,
      metalness: 0.5,
      roughness: 0.5,
    });
    const mesh = new THREE.Mesh(new THREE.PlaneGeometry(0.5, 0.5), mat);
    mesh.position.set((i - 1) * 0.6 - 0.2, -0.82, 0);
    scene.add(mesh);
  }
  const dot = await safe('/textures/snap_dot.png', true);
  const sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: dot, color: 0xfacc15 }));
  sprite.scale.setScalar(0.18);
  sprite.position.set(1.2, -0.82, 0);
  scene.add(sprite);
  const camera = new THREE.PerspectiveCamera(40, window.innerWidth / window.innerHeight, 0.1, 50);
  camera.position.set(0, 0, 3.3);
  camera.lookAt(0, -0.05, 0);
  renderer.render(scene, camera);
  window.previewInfo = { failed };
  window.previewReady = true;
}

async function showFonts(): Promise<void> {
  const loader = new FontLoader();
  const [jp, en] = await Promise.all([
    loader.loadAsync('/fonts/NotoSansJP-Regular.json'),
    loader.loadAsync('/fonts/Roboto_Italic.json'),
  ]);
  const lines: [typeof jp, string, number][] = [
    [jp, '木材の棚 鬱蒼 𠀋 カタカナ ひらがな ?', 0.55],
    [jp, '２×４材 1820mm ①②③ 〒', 0.0],
    [en, 'Roboto Italic 450.5 mm', -0.55],
  ];
  for (const [font, text, y] of lines) {
    const geom = new TextGeometry(text, { font, size: 0.28, depth: 0.04, curveSegments: 6 });
    geom.computeBoundingBox();
    const w = geom.boundingBox!.max.x - geom.boundingBox!.min.x;
    const mesh = new THREE.Mesh(geom, new THREE.MeshStandardMaterial({ color: 0x8a5a2b, roughness: 0.6 }));
    mesh.position.set(-w / 2, y + 0.55, 0);
    mesh.rotation.x = -0.25;
    scene.add(mesh);
  }
  const faces = [
    new FontFace('Noto Sans JP', 'url(/fonts/NotoSansJP/NotoSansJP-Medium.ttf)', { weight: '100 599' }),
    new FontFace('Noto Sans JP', 'url(/fonts/NotoSansJP/NotoSansJP-Bold.ttf)', { weight: '600 900' }),
    new FontFace('mplus', 'url(/fonts/mplus.ttf)'),
  ];
  const loaded = await Promise.all(
    faces.map((f) =>
      f
        .load()
        .then((x) => (document.fonts.add(x), 'ok'))
        .catch((e: unknown) => String(e)),
    ),
  );
  const panel = document.createElement('div');
  panel.style.cssText = 'position:fixed;left:40px;bottom:40px;font-size:34px;line-height:1.5;color:#1f2937';
  for (const [family, weight, text] of [
    ['Noto Sans JP', 400, '標準 (Medium 面): 材料取り図を生成中… 0123'],
    ['Noto Sans JP', 700, '太字 (Bold 面): 使用許諾契約書 ABC'],
    ['mplus', 400, 'M+ 1: 塗料の集計表 9 pt'],
  ] as const) {
    const line = document.createElement('div');
    line.style.fontFamily = `'${family}', monospace`;
    line.style.fontWeight = String(weight);
    line.textContent = text;
    panel.appendChild(line);
  }
  document.body.appendChild(panel);
  await document.fonts.ready;
  const camera = new THREE.PerspectiveCamera(40, window.innerWidth / window.innerHeight, 0.1, 50);
  camera.position.set(0, 0.1, 4.6);
  renderer.render(scene, camera);
  window.previewInfo = { loaded, jpGlyphs: Object.keys(jp.data.glyphs).length };
  window.previewReady = true;
}

const view = params.get('view');
if (view === 'textures') void showTextures();
else if (view === 'fonts') void showFonts();
else showModels();
