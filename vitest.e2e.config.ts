import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    globalSetup: ['e2e/global-setup.ts'],
    environment: 'node',
    testTimeout: 120000,
    hookTimeout: 120000,
    fileParallelism: true,
    maxWorkers: 2,
    // Software WebGL on a busy two-core machine: a page may take seconds to show what it posts.
    expect: { poll: { timeout: 15000 } },
  },
});
