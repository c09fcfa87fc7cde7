// Ceilings for imported mesh files. A file that passes them still goes through three.js's loaders;
// these only keep a hostile or broken file from making the loaders allocate or loop without end.

/** The largest mesh file (and each glTF side file) taken: about 2.5 million STL triangles. */
export const MAX_MESH_FILE_BYTES = 128 * 1024 * 1024;
/** Triangles in one imported part, after fanning. */
export const MAX_MESH_TRIANGLES = 3_000_000;
/** glTF accessors without data are zero-filled by the loader: their size is bounded too. */
export const MAX_ACCESSOR_BYTES = 256 * 1024 * 1024;
/** Node hierarchy depth; real files stay far below it. */
export const MAX_NODE_DEPTH = 256;
/** Textures are stored at most this wide or high (scaled down beyond). */
export const MAX_TEXTURE_SIDE = 4096;
/** Images larger than this on a side are never decoded. */
export const MAX_DECODED_IMAGE_SIDE = 16384;
export const MAX_DECODED_IMAGE_PIXELS = 8192 * 8192;

/** Coordinates beyond this are treated like NaN: scaling them to centimetres could overflow. */
export const MAX_COORDINATE = 1e15;

export const isUsableCoordinate = (value: number): boolean => Math.abs(value) <= MAX_COORDINATE;

export const TAG = '[meshImporter]';
export const NO_MESH_ERROR = 'meshImporter: メッシュを 1 つも抽出できませんでした';
export const EMPTY_MESH_ERROR = 'meshImporter: 頂点または面情報が空です';
export const MQO_EMPTY_ERROR = 'parseMqo: no vertices or faces found (invalid .mqo)';

export function tooLargeError(what: string): Error {
  return new Error(`meshImporter: ${what} is larger than ${MAX_MESH_FILE_BYTES / 1024 / 1024} MiB`);
}
