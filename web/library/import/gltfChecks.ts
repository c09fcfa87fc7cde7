// Checks a glTF document against the bytes it really has, before three.js's loader reads it: every
// index in range, every length inside its buffer, a tree of nodes without cycles or shared
// children, and images small enough to decode. The loader trusts all of these.
import { MAX_ACCESSOR_BYTES, MAX_DECODED_IMAGE_PIXELS, MAX_DECODED_IMAGE_SIDE, MAX_NODE_DEPTH, TAG } from './limits';
import { readImageSize } from './imageSize';

type Json = Record<string, unknown>;

const COMPONENT_BYTES: Readonly<Record<number, number>> = { 5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4 };
const TYPE_ITEMS: Readonly<Record<string, number>> = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4, MAT2: 4, MAT3: 9, MAT4: 16 };

export function gltfError(why: string): Error {
  return new Error(`meshImporter: the glTF file is damaged (${why})`);
}

const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);

function list(json: Json, key: string): Json[] {
  const value = json[key];
  if (value === undefined) return [];
  if (!Array.isArray(value) || !value.every(isObject)) throw gltfError(`"${key}" is not a list of objects`);
  return value;
}

function count(value: unknown, what: string): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < 0) throw gltfError(`${what} is not a count`);
  return value;
}

function optionalCount(value: unknown, what: string): number {
  return value === undefined ? 0 : count(value, what);
}

function ref(value: unknown, length: number, what: string): number {
  const i = count(value, what);
  if (i >= length) throw gltfError(`${what} ${i} is out of range (${length})`);
  return i;
}

function optionalRef(value: unknown, length: number, what: string): void {
  if (value !== undefined) ref(value, length, what);
}

/** What the checked document's buffers really hold, by index. */
export interface GltfBuffers {
  sizes: number[];
  /** The bytes of a buffer when they are at hand (GLB body, data URLs, side files). */
  bytes: (index: number) => Uint8Array | null;
}

export interface ImageBytes {
  (index: number): Uint8Array | null;
}

function checkBufferViews(json: Json, buffers: GltfBuffers): void {
  list(json, 'buffers').forEach((buffer, i) => {
    const declared = count(buffer.byteLength, `buffer ${i} byteLength`);
    if (declared > buffers.sizes[i]) throw gltfError(`buffer ${i} declares ${declared} bytes but holds ${buffers.sizes[i]}`);
  });
  const bufferCount = list(json, 'buffers').length;
  list(json, 'bufferViews').forEach((view, i) => {
    const buffer = ref(view.buffer, bufferCount, `bufferView ${i} buffer`);
    const offset = optionalCount(view.byteOffset, `bufferView ${i} byteOffset`);
    const length = count(view.byteLength, `bufferView ${i} byteLength`);
    if (offset + length > buffers.sizes[buffer]) throw gltfError(`bufferView ${i} runs past its buffer`);
    if (view.byteStride !== undefined) {
      const stride = count(view.byteStride, `bufferView ${i} byteStride`);
      if (stride < 4 || stride > 252 || stride % 4 !== 0) throw gltfError(`bufferView ${i} byteStride ${stride}`);
    }
  });
}

function checkAccessorData(
  json: Json,
  viewIndex: unknown,
  byteOffset: unknown,
  elements: number,
  elementBytes: number,
  componentBytes: number,
  what: string,
): void {
  const views = list(json, 'bufferViews');
  const view = views[ref(viewIndex, views.length, `${what} bufferView`)];
  const offset = optionalCount(byteOffset, `${what} byteOffset`);
  if (offset % componentBytes !== 0) throw gltfError(`${what} byteOffset ${offset} is not aligned`);
  const length = view.byteLength as number;
  const stride = (view.byteStride as number | undefined) ?? 0;
  if (stride && stride !== elementBytes) {
    if (stride < elementBytes) throw gltfError(`${what} is wider than its stride`);
    const slice = Math.floor(offset / stride) * stride;
    if (slice + elements * stride > length || (offset % stride) + elementBytes > stride)
      throw gltfError(`${what} runs past its bufferView`);
  } else if (offset + elements * elementBytes > length) {
    throw gltfError(`${what} runs past its bufferView`);
  }
}

function checkAccessors(json: Json): void {
  list(json, 'accessors').forEach((accessor, i) => {
    const what = `accessor ${i}`;
    const componentBytes = COMPONENT_BYTES[accessor.componentType as number];
    const items = TYPE_ITEMS[accessor.type as string];
    if (!componentBytes || !items) throw gltfError(`${what} has an unknown type`);
    const elements = count(accessor.count, `${what} count`);
    const elementBytes = componentBytes * items;
    if (elements * elementBytes > MAX_ACCESSOR_BYTES) throw gltfError(`${what} is too large`);
    if (accessor.bufferView !== undefined)
      checkAccessorData(json, accessor.bufferView, accessor.byteOffset, elements, elementBytes, componentBytes, what);
    if (accessor.sparse !== undefined) {
      const sparse = accessor.sparse;
      if (!isObject(sparse) || !isObject(sparse.indices) || !isObject(sparse.values)) throw gltfError(`${what} sparse`);
      const n = count(sparse.count, `${what} sparse count`);
      if (n > elements) throw gltfError(`${what} sparse count exceeds its count`);
      const indexBytes = COMPONENT_BYTES[sparse.indices.componentType as number];
      if (!indexBytes || indexBytes === 1 || sparse.indices.componentType === 5122)
        throw gltfError(`${what} sparse index type`);
      checkAccessorData(json, sparse.indices.bufferView, sparse.indices.byteOffset, n, indexBytes, indexBytes, `${what} sparse indices`);
      checkAccessorData(json, sparse.values.bufferView, sparse.values.byteOffset, n, elementBytes, componentBytes, `${what} sparse values`);
    }
  });
}

function checkNodes(json: Json): void {
  const nodes = list(json, 'nodes');
  const meshes = list(json, 'meshes').length;
  const skins = list(json, 'skins').length;
  const cameras = list(json, 'cameras').length;
  const parent = new Int32Array(nodes.length).fill(-1);
  nodes.forEach((node, i) => {
    optionalRef(node.mesh, meshes, `node ${i} mesh`);
    optionalRef(node.skin, skins, `node ${i} skin`);
    optionalRef(node.camera, cameras, `node ${i} camera`);
    if (node.children === undefined) return;
    if (!Array.isArray(node.children)) throw gltfError(`node ${i} children`);
    for (const value of node.children) {
      const child = ref(value, nodes.length, `node ${i} child`);
      if (child === i) throw gltfError(`node ${i} is its own child`);
      if (parent[child] !== -1) throw gltfError(`node ${child} has two parents`);
      parent[child] = i;
    }
  });
  // Walking up from every node ends at a root within the depth limit, or there is a cycle.
  const depth = new Int32Array(nodes.length).fill(-1);
  for (let i = 0; i < nodes.length; i++) {
    const chain: number[] = [];
    let at = i;
    while (at !== -1 && depth[at] === -1) {
      chain.push(at);
      if (chain.length > MAX_NODE_DEPTH + 1) throw gltfError(`the node tree is deeper than ${MAX_NODE_DEPTH} or has a cycle`);
      at = parent[at];
    }
    let d = at === -1 ? -1 : depth[at];
    for (let k = chain.length - 1; k >= 0; k--) depth[chain[k]] = ++d;
    if (d > MAX_NODE_DEPTH) throw gltfError(`the node tree is deeper than ${MAX_NODE_DEPTH}`);
  }
  list(json, 'scenes').forEach((scene, s) => {
    if (scene.nodes === undefined) return;
    if (!Array.isArray(scene.nodes)) throw gltfError(`scene ${s} nodes`);
    const seen = new Set<number>();
    for (const value of scene.nodes) {
      const root = ref(value, nodes.length, `scene ${s} node`);
      if (parent[root] !== -1 || seen.has(root)) throw gltfError(`node ${root} is shared in scene ${s}`);
      seen.add(root);
    }
  });
  optionalRef(json.scene, list(json, 'scenes').length, 'scene');
  list(json, 'skins').forEach((skin, s) => {
    optionalRef(skin.inverseBindMatrices, list(json, 'accessors').length, `skin ${s} inverseBindMatrices`);
    optionalRef(skin.skeleton, nodes.length, `skin ${s} skeleton`);
    if (!Array.isArray(skin.joints)) throw gltfError(`skin ${s} joints`);
    for (const joint of skin.joints) ref(joint, nodes.length, `skin ${s} joint`);
  });
}

function checkMeshes(json: Json): void {
  const accessors = list(json, 'accessors').length;
  const materials = list(json, 'materials').length;
  list(json, 'meshes').forEach((mesh, m) => {
    if (!Array.isArray(mesh.primitives) || !mesh.primitives.every(isObject)) throw gltfError(`mesh ${m} primitives`);
    mesh.primitives.forEach((primitive: Json, p) => {
      const what = `mesh ${m} primitive ${p}`;
      if (!isObject(primitive.attributes)) throw gltfError(`${what} attributes`);
      for (const value of Object.values(primitive.attributes)) ref(value, accessors, `${what} attribute`);
      optionalRef(primitive.indices, accessors, `${what} indices`);
      optionalRef(primitive.material, materials, `${what} material`);
      if (primitive.targets !== undefined) {
        if (!Array.isArray(primitive.targets) || !primitive.targets.every(isObject)) throw gltfError(`${what} targets`);
        for (const target of primitive.targets as Json[])
          for (const value of Object.values(target)) ref(value, accessors, `${what} target`);
      }
    });
  });
  list(json, 'animations').forEach((animation, a) => {
    const samplers = Array.isArray(animation.samplers) ? (animation.samplers as unknown[]) : [];
    for (const sampler of samplers) {
      if (!isObject(sampler)) throw gltfError(`animation ${a} sampler`);
      ref(sampler.input, accessors, `animation ${a} input`);
      ref(sampler.output, accessors, `animation ${a} output`);
    }
    const channels = Array.isArray(animation.channels) ? (animation.channels as unknown[]) : [];
    for (const channel of channels) {
      if (!isObject(channel) || !isObject(channel.target)) throw gltfError(`animation ${a} channel`);
      ref(channel.sampler, samplers.length, `animation ${a} channel sampler`);
      optionalRef(channel.target.node, list(json, 'nodes').length, `animation ${a} target node`);
    }
  });
}

/** Texture references of a material, wherever they sit (core fields and extensions). */
function textureInfos(value: unknown, depth = 0, out: Json[] = []): Json[] {
  if (depth > 4 || !isObject(value)) return out;
  for (const [key, child] of Object.entries(value)) {
    if (isObject(child) && /texture$/i.test(key) && 'index' in child) out.push(child);
    else if (isObject(child)) textureInfos(child, depth + 1, out);
  }
  return out;
}

/**
 * Images that may not be decoded (too large, not PNG or JPEG, unreadable) lose the textures that
 * show them; the model keeps its colours. Answers the indices of the images dropped.
 */
function dropUndecodableImages(json: Json, imageBytes: ImageBytes): number[] {
  const images = list(json, 'images');
  const views = list(json, 'bufferViews').length;
  const dropped: number[] = [];
  images.forEach((image, i) => {
    optionalRef(image.bufferView, views, `image ${i} bufferView`);
    const bytes = imageBytes(i);
    const size = bytes ? readImageSize(bytes) : null;
    const absurd =
      !size ||
      size.width > MAX_DECODED_IMAGE_SIDE ||
      size.height > MAX_DECODED_IMAGE_SIDE ||
      size.width * size.height > MAX_DECODED_IMAGE_PIXELS;
    if (!absurd) return;
    dropped.push(i);
    console.warn(
      `${TAG} image ${i} is not decoded:`,
      size ? `${size.width} × ${size.height} px` : 'not a readable PNG or JPEG',
    );
  });
  const textures = list(json, 'textures');
  const samplers = list(json, 'samplers').length;
  const droppedTextures = new Set<number>();
  textures.forEach((texture, t) => {
    optionalRef(texture.sampler, samplers, `texture ${t} sampler`);
    const sources = [texture.source];
    if (isObject(texture.extensions))
      for (const ext of Object.values(texture.extensions)) if (isObject(ext)) sources.push(ext.source);
    let any = false;
    for (const source of sources) {
      if (source === undefined) continue;
      any = true;
      if (dropped.includes(ref(source, images.length, `texture ${t} source`))) droppedTextures.add(t);
    }
    if (!any) droppedTextures.add(t);
  });
  list(json, 'materials').forEach((material, m) => {
    for (const info of textureInfos(material)) {
      const t = ref(info.index, textures.length, `material ${m} texture`);
      if (droppedTextures.has(t)) info.index = -1;
    }
    removeDroppedInfos(material);
  });
  return dropped;
}

function removeDroppedInfos(value: Json, depth = 0): void {
  if (depth > 4) return;
  for (const [key, child] of Object.entries(value)) {
    if (!isObject(child)) continue;
    if (/texture$/i.test(key) && child.index === -1) delete value[key];
    else removeDroppedInfos(child, depth + 1);
  }
}

/** Throws on the first fault; answers the images whose textures were taken out. */
export function checkGltfDocument(json: unknown, buffers: GltfBuffers, imageBytes: ImageBytes): number[] {
  if (!isObject(json)) throw gltfError('the JSON is not an object');
  const asset = json.asset;
  if (!isObject(asset) || typeof asset.version !== 'string' || !asset.version.startsWith('2'))
    throw gltfError('not glTF 2.0');
  checkBufferViews(json, buffers);
  checkAccessors(json);
  checkMeshes(json);
  checkNodes(json);
  return dropUndecodableImages(json, imageBytes);
}
