import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import type { TestProject } from 'vitest/node';
import { startStaticServer } from './server.mjs';

declare module 'vitest' {
  export interface ProvidedContext {
    baseUrl: string;
  }
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const dist = resolve(import.meta.dirname, '..', 'dist');
  if (!existsSync(resolve(dist, 'index.html'))) throw new Error('dist/ is not built: run `npm run build` first');
  if (!existsSync(resolve(dist, '..', 'dist-harness', 'e2e'))) throw new Error('dist-harness/ is not built: run `npm run build` first');
  const server = await startStaticServer(dist);
  project.provide('baseUrl', server.url);
  return server.close;
}
