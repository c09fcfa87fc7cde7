import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/userparts/userparts.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
  },
});
