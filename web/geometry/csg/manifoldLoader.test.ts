import { afterEach, describe, expect, it, vi } from 'vitest';
import type * as ManifoldPackage from 'manifold-3d';

afterEach(() => {
  vi.doUnmock('manifold-3d');
  vi.resetModules();
});

describe('loadManifold after a failed load', () => {
  it('tries again on the next call instead of failing for the rest of the run', async () => {
    vi.resetModules();
    let calls = 0;
    vi.doMock('manifold-3d', async (importOriginal) => {
      const real = await importOriginal<typeof ManifoldPackage>();
      return {
        default: (options: Parameters<typeof real.default>[0]) => {
          calls += 1;
          return calls === 1 ? Promise.reject(new Error('network down')) : real.default(options);
        },
      };
    });
    const { loadManifold, manifoldHeapBytes } = await import('./manifoldLoader');
    const [first, second] = await Promise.allSettled([loadManifold(), loadManifold()]);
    expect(first).toEqual({ status: 'rejected', reason: new Error('network down') });
    expect(second.status).toBe('rejected');
    expect(calls).toBe(1);
    const module = await loadManifold();
    expect(calls).toBe(2);
    const cube = module.Manifold.cube([1, 1, 1]);
    expect(cube.volume()).toBe(1);
    cube.delete();
    expect(manifoldHeapBytes()).toBeGreaterThan(0);
  });
});
