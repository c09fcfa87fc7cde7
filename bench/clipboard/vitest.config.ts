import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/clipboard/clipboard.run.ts'],
    environment: 'node',
    pool: 'forks',
  },
});
