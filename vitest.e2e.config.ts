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
    // Each page's software WebGL wants more than a core of its own: five files on eight cores,
    // and never fewer than two at once.
    maxWorkers: Math.max(2, Math.min(5, Math.floor((availableParallelism() * 5) / 8))),
    // Software WebGL on a busy two-core machine: a page may take seconds to show what it posts.
    expect: { poll: { timeout: 15000 } },
  },
});
