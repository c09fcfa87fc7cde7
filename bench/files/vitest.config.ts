import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/files/files.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
