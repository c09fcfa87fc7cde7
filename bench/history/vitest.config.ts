import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['bench/history/history.run.ts'],
    environment: 'happy-dom',
    pool: 'forks',
    execArgv: ['--expose-gc'],
  },
});
