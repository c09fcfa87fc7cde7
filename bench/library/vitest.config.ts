import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/library/library.run.ts'],
    environment: 'node',
    pool: 'forks',
    execArgv: ['--expose-gc', '--max-old-space-size=6144'],
    testTimeout: 1_800_000,
  },
});
