import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/cutlist/cutlist.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
