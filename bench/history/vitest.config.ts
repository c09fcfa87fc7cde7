import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/history/history.run.ts'],
    environment: 'node',
    pool: 'forks',
    execArgv: ['--expose-gc'],
  },
});
