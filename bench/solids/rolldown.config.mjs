// The page imports the library's WebAssembly file by URL; in node the loader reads it from the
// package itself, so the URL only has to exist.
export default {
  input: 'bench/solids/bench.ts',
  platform: 'node',
  external: ['manifold-3d'],
  logLevel: 'silent',
  output: { file: 'bench/out/solids/bench.mjs', format: 'esm' },
  plugins: [
    {
      name: 'asset-url',
      resolveId(id) {
        return id.endsWith('?url') ? `\0url:${id}` : null;
      },
      load(id) {
        return id.startsWith('\0url:') ? `export default ${JSON.stringify(id.slice(5, -4))};` : null;
      },
    },
  ],
};
