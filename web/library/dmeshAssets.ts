// The built-in part models, bundled into the page as texts and parsed once on first use.
import { parseDmesh, type DmeshData } from './dmesh';

const MESH_ROOT = '/assets/mesh/';

const modules = import.meta.glob<string>('/assets/mesh/**/*.dmesh', {
  query: '?raw',
  import: 'default',
  eager: true,
});

/** Model name (the path after assets/mesh/, such as "Hinge/Hinge 25mm.dmesh") → the file's text. */
export const BUILTIN_DMESH_TEXTS: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(Object.entries(modules).map(([path, text]) => [path.slice(MESH_ROOT.length), text])),
);

let parsed: Map<string, DmeshData> | null = null;

/** Every built-in model that parses, by model name; a model that fails is logged and left out. */
export function dmeshAssets(): ReadonlyMap<string, DmeshData> {
  if (parsed) return parsed;
  const map = new Map<string, DmeshData>();
  for (const [name, text] of Object.entries(BUILTIN_DMESH_TEXTS)) {
    try {
      map.set(name, parseDmesh(text));
    } catch (error) {
      console.warn('dmeshAssets: parse 失敗 (' + name + '):', error);
    }
  }
  parsed = map;
  return map;
}
