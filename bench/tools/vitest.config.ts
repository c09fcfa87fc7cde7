import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/tools/tools.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
