import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/laser/laser.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
    testTimeout: 600_000,
  },
});
