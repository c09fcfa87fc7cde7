import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/snapping/snapping.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
