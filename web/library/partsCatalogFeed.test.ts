import { describe, expect, it } from 'vitest';
import { ASSETS_BASE_URL } from '../welcome/endpoints';
import { catalogFileFormat, catalogFileName, resolveCatalogUrl } from './partsCatalogFeed';

describe('catalogFileFormat', () => {
  it.each([
    ['https://a.example/parts/Hinge.GLB?x=1', 'gltf'],
    ['https://a.example/parts/tree.gltf#node', 'gltf'],
    ['https://a.example/p/block.MQO', 'mqo'],
    ['https://a.example/p/brick.dmesh', 'dmesh'],
    ['/p/x.stl', 'stl'],
    ['x.Obj?v=2#a.b', 'obj'],
    ['https://a.example/p/readme.txt', null],
    ['https://a.example/p/noext', null],
    ['https://a.example/p/x.stl.zip', null],
    ['file', null],
  ])('%s → %s', (url, format) => expect(catalogFileFormat(url)).toBe(format));
});

describe('addresses named by a feed', () => {
  it('takes relative ones from the asset server and keeps absolute ones', () => {
    expect(resolveCatalogUrl('data/parts/files/a.stl')).toBe(`${ASSETS_BASE_URL}/data/parts/files/a.stl`);
    expect(resolveCatalogUrl('/x/y.png')).toBe(`${ASSETS_BASE_URL}/x/y.png`);
    expect(resolveCatalogUrl('http://evil.example/a.stl')).toBe('http://evil.example/a.stl');
  });

  it('names a file by its last path segment', () => {
    expect(catalogFileName('https://a.example/p/Hinge%2025.glb?x=1#f')).toBe('Hinge%2025.glb');
  });
});
