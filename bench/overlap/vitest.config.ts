import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/overlap/overlap.run.ts'],
    environment: 'node',
    pool: 'forks',
  },
});
