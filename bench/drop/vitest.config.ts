import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/drop/drop.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
