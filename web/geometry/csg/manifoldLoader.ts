// Loads the solid-modelling library (manifold, WebAssembly) once, on the first solid operation.
import type { ManifoldToplevel } from 'manifold-3d';
import type * as NodeFs from 'node:fs/promises';
import type * as NodeModule from 'node:module';
import wasmUrl from 'manifold-3d/manifold.wasm?url';

export type ManifoldModule = ManifoldToplevel;

interface Instantiated {
  instance: WebAssembly.Instance;
  module: WebAssembly.Module;
}

type ReceiveInstance = (instance: WebAssembly.Instance, module: WebAssembly.Module) => void;

let pending: Promise<ManifoldModule> | null = null;
let memory: WebAssembly.Memory | null = null;

// Also under a simulated DOM in node: the file is read from the package, not fetched.
const isNode = (): boolean => !!globalThis.process?.versions?.node;

// Kept out of the bundler's sight: the page never needs the file system.
const NODE_MODULE = 'node:module';
const NODE_FS = 'node:fs/promises';

async function instantiate(imports: WebAssembly.Imports): Promise<Instantiated> {
  if (isNode()) {
    const { createRequire } = (await import(/* @vite-ignore */ NODE_MODULE)) as typeof NodeModule;
    const { readFile } = (await import(/* @vite-ignore */ NODE_FS)) as typeof NodeFs;
    const file = createRequire(import.meta.url).resolve('manifold-3d/manifold.wasm');
    return WebAssembly.instantiate(await readFile(file), imports);
  }
  // Streaming compiles while the bytes arrive; it needs the file served as application/wasm.
  const response = fetch(wasmUrl);
  return WebAssembly.instantiateStreaming(response, imports);
}

async function load(): Promise<ManifoldModule> {
  const { default: factory } = await import('manifold-3d');
  const module = await new Promise<ManifoldModule>((resolve, reject) => {
    factory({
      locateFile: () => wasmUrl,
      // Our own instantiation keeps hold of the library's memory, so its size can be read, and a
      // failed fetch rejects instead of leaving the factory waiting for ever.
      instantiateWasm: (imports: WebAssembly.Imports, receive: ReceiveInstance) => {
        instantiate(imports).then(({ instance, module: compiled }) => {
          memory =
            (Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory) as
              WebAssembly.Memory | undefined) ?? null;
          receive(instance, compiled);
        }, reject);
        return {};
      },
    } as Parameters<typeof factory>[0]).then(resolve, reject);
  });
  module.setup();
  return module;
}

/** The initialised library; concurrent first calls share one load, and a failed load is forgotten
 * so that the next call tries again. */
export function loadManifold(): Promise<ManifoldModule> {
  if (!pending) {
    const attempt = load();
    pending = attempt;
    attempt.catch(() => {
      if (pending === attempt) pending = null;
    });
  }
  return pending;
}

/** Bytes of the library's WebAssembly memory (0 before it is loaded); it grows and never shrinks. */
export function manifoldHeapBytes(): number {
  return memory?.buffer.byteLength ?? 0;
}
