import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    globalSetup: ['e2e/global-setup.ts'],
    environment: 'node',
    testTimeout: 120000,
    hookTimeout: 120000,
    fileParallelism: true,
    // Each page's software WebGL wants about two cores of its own; never fewer than two files at once.
    maxWorkers: Math.max(2, Math.min(4, Math.floor(availableParallelism() / 2))),
    // Software WebGL on a busy two-core machine: a page may take seconds to show what it posts.
    expect: { poll: { timeout: 15000 } },
  },
});
