import { cpSync, existsSync, createReadStream, statSync } from 'node:fs';
import { join, resolve, normalize, sep } from 'node:path';
import { build, defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { buildSettingDefines } from './scripts/buildSettings.mjs';
import packageJson from './package.json' with { type: 'json' };
import pagePackageCredits from './web/dialogs/about/pagePackageCredits.json' with { type: 'json' };

const root = resolve(import.meta.dirname);
// Served data keeps its folder names and file names unhashed: the page loads it by fixed paths.
const DATA_DIRS = ['textures', 'fonts'];

// The test and bench pages are built by a second pass of their own into dist-harness/, so the
// product's dist/ (which the host packs into the program) holds the product's files alone.
const HARNESS_MODE = 'harness';

function harnessPagesApart(): Plugin {
  let harness = false;
  return {
    name: 'brenvo-harness-pages',
    apply: 'build',
    config(config, { mode }) {
      harness = mode === HARNESS_MODE;
      const options = config.build?.rollupOptions;
      if (!options?.input || typeof options.input !== 'object' || Array.isArray(options.input)) return;
      const { main, ...pages } = options.input;
      options.input = harness ? pages : { main };
      if (harness) {
        config.build!.outDir = 'dist-harness';
        config.publicDir = false;
      }
    },
    async closeBundle() {
      if (harness) return;
      await build({ configFile: resolve(root, 'vite.config.ts'), mode: HARNESS_MODE, logLevel: 'warn' });
    },
  };
}

// The About dialog's credits list the dependencies really bundled into the page: the build writes
// them into the page and fails on a bundled dependency that has no credit entry.
const SHIPPED_PLACEHOLDER = /(['"`])__BRENVO_SHIPPED_PACKAGES__\1/g;

function creditedPackages(): Plugin {
  let harness = false;
  return {
    name: 'brenvo-credited-packages',
    apply: 'build',
    configResolved(config) {
      harness = config.mode === HARNESS_MODE;
    },
    renderChunk(code) {
      if (harness || !code.includes('__BRENVO_SHIPPED_PACKAGES__')) return null;
      const bundled = new Set<string>();
      for (const id of this.getModuleIds()) {
        const info = this.getModuleInfo(id) as { isIncluded?: boolean | null } | null;
        if (info && info.isIncluded === false) continue;
        const match = /[\\/]node_modules[\\/]((?:@[^\\/]+[\\/])?[^\\/]+)/.exec(id);
        if (match) bundled.add(match[1].replace('\\', '/'));
      }
      const shipped = Object.keys(packageJson.dependencies).filter((name) => bundled.has(name));
      const credited = new Set(pagePackageCredits.map((entry) => entry.packageName));
      const missing = shipped.filter((name) => !credited.has(name));
      if (missing.length > 0) {
        this.error(`the page bundles ${missing.join(', ')} without a credit: add it to web/dialogs/about/pagePackageCredits.json`);
      }
      return code.replace(SHIPPED_PLACEHOLDER, JSON.stringify(JSON.stringify(shipped)));
    },
  };
}

function servedData(): Plugin {
  let harness = false;
  return {
    name: 'brenvo-served-data',
    configResolved(config) {
      harness = config.mode === HARNESS_MODE;
    },
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const url = decodeURIComponent((req.url ?? '').split('?')[0]);
        const top = url.split('/')[1];
        if (!DATA_DIRS.includes(top)) return next();
        const file = normalize(join(root, url));
        if (!file.startsWith(join(root, top) + sep) || !existsSync(file) || !statSync(file).isFile()) return next();
        createReadStream(file).pipe(res);
      });
    },
    closeBundle() {
      if (harness) return;
      for (const dir of DATA_DIRS) {
        const from = join(root, dir);
        if (existsSync(from)) cpSync(from, join(root, 'dist', dir), { recursive: true });
      }
    },
  };
}

export default defineConfig({
  root,
  publicDir: 'icons/public',
  plugins: [react(), tailwindcss(), servedData(), harnessPagesApart(), creditedPackages()],
  define: buildSettingDefines(process.env),
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 8000,
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        main: resolve(root, 'index.html'),
        ui: resolve(root, 'e2e/pages/ui.html'),
        dataPreview: resolve(root, 'e2e/pages/data-preview.html'),
        sfx: resolve(root, 'e2e/pages/sfx.html'),
        storeScene: resolve(root, 'e2e/pages/store-scene.html'),
        geometry: resolve(root, 'e2e/pages/geometry.html'),
        looks: resolve(root, 'e2e/pages/looks.html'),
        bridge: resolve(root, 'e2e/pages/bridge.html'),
        picture: resolve(root, 'e2e/pages/picture.html'),
        cutlist: resolve(root, 'e2e/pages/cutlist.html'),
        annotations: resolve(root, 'e2e/pages/annotations.html'),
        tools: resolve(root, 'e2e/pages/tools.html'),
        viewport: resolve(root, 'e2e/pages/viewport.html'),
        benchViewport: resolve(root, 'bench/viewport/page.html'),
        benchPlacement: resolve(root, 'bench/placement/page.html'),
        benchFrameBars: resolve(root, 'bench/frame-bars/page.html'),
        benchPrint: resolve(root, 'bench/print/page.html'),
        benchLegacy: resolve(root, 'bench/legacy/page.html'),
        benchMovable: resolve(root, 'bench/movable/page.html'),
        benchLocalFonts: resolve(root, 'bench/local-fonts/page.html'),
        benchJourney: resolve(root, 'bench/journey/page.html'),
        benchEdgepick: resolve(root, 'bench/edgepick/page.html'),
        benchPointer: resolve(root, 'bench/pointer/page.html'),
        benchClipboard: resolve(root, 'bench/clipboard/page.html'),
        benchLibrary: resolve(root, 'bench/library/page.html'),
        benchStandards: resolve(root, 'bench/standards/page.html'),
        benchPaints: resolve(root, 'bench/paints/page.html'),
        benchSceneTree: resolve(root, 'bench/scene-tree/page.html'),
        pdf: resolve(root, 'e2e/pages/pdf.html'),
        solids: resolve(root, 'e2e/pages/solids.html'),
        files: resolve(root, 'e2e/pages/files.html'),
        filesHost: resolve(root, 'e2e/pages/files-host.html'),
        legacy: resolve(root, 'e2e/pages/legacy.html'),
        pdfDialog: resolve(root, 'e2e/pages/pdf-dialog.html'),
        frameBars: resolve(root, 'e2e/pages/frame-bars.html'),
        pickers: resolve(root, 'e2e/pages/pickers.html'),
        actions: resolve(root, 'e2e/pages/actions.html'),
        materials: resolve(root, 'e2e/pages/materials.html'),
        panels: resolve(root, 'e2e/pages/panels.html'),
        print: resolve(root, 'e2e/pages/print.html'),
        cutlistFrame: resolve(root, 'e2e/pages/cutlist-frame.html'),
        parts: resolve(root, 'e2e/pages/parts.html'),
        actionsHost: resolve(root, 'e2e/pages/actions-host.html'),
        exchangeHost: resolve(root, 'e2e/pages/exchange-host.html'),
        library: resolve(root, 'e2e/pages/library.html'),
        welcome: resolve(root, 'e2e/pages/welcome.html'),
        welcomeHost: resolve(root, 'e2e/pages/welcome-host.html'),
        exports: resolve(root, 'e2e/pages/exports.html'),
      },
    },
  },
  test: {
    include: ['web/**/*.test.{ts,tsx}', 'scripts/**/*.test.{ts,mjs}'],
    environment: 'node',
    // Worker threads start and load modules faster than child processes: a fifth less work.
    pool: 'threads',
    // The files one worker runs share the modules it loaded, stores included (mocks and page
    // globals stay each file's own), so every test sets up the state it reads: loading three.js
    // and the rest anew for every file was a quarter of the unit tests' work.
    isolate: false,
    restoreMocks: true,
    testTimeout: 20000,
  },
});
