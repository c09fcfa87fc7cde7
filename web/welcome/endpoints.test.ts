import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n';
import { DEFAULT_ASSETS_BASE_URL, readBuildSettings } from '../../scripts/buildSettings.mjs';
import {
  ASSETS_BASE_URL,
  buildYouTubePlaylistItemsUrl,
  buildYouTubePlaylistUrl,
  buildYouTubeWatchUrl,
  ENDPOINTS,
  isSafeCategoryName,
  manualUrl,
  SITE_BASE,
  YOUTUBE_API_KEY,
} from './endpoints';

afterEach(async () => {
  await i18n.changeLanguage('ja');
});

describe('the endpoint table', () => {
  const A = ASSETS_BASE_URL;
  it.each([
    ['newsList', ENDPOINTS.newsList, `${SITE_BASE}/news`],
    ['newsArticle', ENDPOINTS.newsArticle('a b/c?'), `${SITE_BASE}/news/a%20b%2Fc%3F`],
    ['community', ENDPOINTS.community, `${SITE_BASE}/community`],
    ['news', ENDPOINTS.news, `${A}/data/news.json`],
    ['updater', ENDPOINTS.updater, `${A}/data/updater.json`],
    ['releaseNotes', ENDPOINTS.releaseNotes('4.1.2'), `${A}/data/release-notes/4.1.2.json`],
    ['samplesIndex', ENDPOINTS.samplesIndex, `${A}/data/samples/index.json`],
    ['samplesByCategory', ENDPOINTS.samplesByCategory('棚 と 台'), `${A}/data/samples/by-category/棚 と 台.json`],
    ['partsIndex', ENDPOINTS.partsIndex, `${A}/data/parts/index.json`],
    ['partsByCategory', ENDPOINTS.partsByCategory('hinge'), `${A}/data/parts/by-category/hinge.json`],
    ['communityIndex', ENDPOINTS.communityIndex, `${A}/data/community-posts/index.json`],
    ['communityByCategory', ENDPOINTS.communityByCategory('desk'), `${A}/data/community-posts/by-category/desk.json`],
    [
      'communityDownloadCounts',
      ENDPOINTS.communityDownloadCounts(['a,1', 'b&c']),
      `${SITE_BASE}/api/community-posts/download-counts?ids=a%2C1,b%26c`,
    ],
  ])('%s', (_key, address, expected) => {
    expect(address).toBe(expected);
  });

  it.each(['a/b', 'a\\b', '..', 'x..y', 'q?x=1', 'frag#1', '%2e%2e', 'tab\there', 'nul\u0000', 'del\u007f', ''])(
    'a category named %j never enters an address',
    (name) => {
      expect(isSafeCategoryName(name)).toBe(false);
      expect(() => ENDPOINTS.partsByCategory(name)).toThrow(/category name refused/);
      expect(() => ENDPOINTS.samplesByCategory(name)).toThrow(/category name refused/);
      expect(() => ENDPOINTS.communityByCategory(name)).toThrow(/category name refused/);
    },
  );

  it('the host updater asks the same server as the page', () => {
    const source = readFileSync(resolve(import.meta.dirname, '../../src/config/app_config.cpp'), 'utf8');
    const hostEndpoint = /kUpdaterEndpoint = "([^"]+)"/.exec(source)?.[1];
    expect(hostEndpoint).toBe(`${DEFAULT_ASSETS_BASE_URL}/data/updater.json`);
    if (!process.env.BRENVO_ASSETS_BASE_URL) expect(ENDPOINTS.updater).toBe(hostEndpoint);
  });
});

describe('manual and video addresses', () => {
  it('the manual follows the interface language unless one is given', async () => {
    await i18n.changeLanguage('en');
    expect(manualUrl('guide')).toBe(`${ASSETS_BASE_URL}/manual/v4/en/guide/index.html`);
    await i18n.changeLanguage('ja');
    expect(manualUrl('reference')).toBe(`${ASSETS_BASE_URL}/manual/v4/ja/reference/index.html`);
    expect(manualUrl('quickstart', 'en')).toBe(`${ASSETS_BASE_URL}/manual/v4/en/quickstart/index.html`);
  });

  it('the playlist request carries its query in order, the key last', () => {
    const url = new URL(buildYouTubePlaylistItemsUrl('PLab12'));
    expect(url.pathname.endsWith('/playlistItems')).toBe(true);
    expect([...url.searchParams.keys()]).toEqual(['part', 'playlistId', 'maxResults', 'key']);
    expect(url.searchParams.get('playlistId')).toBe('PLab12');
    expect(url.searchParams.get('maxResults')).toBe('50');
    expect(url.searchParams.get('key')).toBe(YOUTUBE_API_KEY);
  });

  it('public pages encode their ids', () => {
    expect(buildYouTubeWatchUrl('a&b')).toMatch(/\/watch\?v=a%26b$/);
    expect(buildYouTubePlaylistUrl('P L')).toMatch(/\/playlist\?list=P%20L$/);
  });
});

describe('build settings', () => {
  it('defaults: the maker asset server and no video key', () => {
    expect(readBuildSettings({})).toEqual({ assetsBaseUrl: DEFAULT_ASSETS_BASE_URL, youtubeApiKey: '' });
  });

  it.each(['http://assets.example', 'https://assets.example/', 'https://a.example/data', 'ftp://x', 'https://a b'])(
    'refuses the asset base %j',
    (value) => {
      expect(() => readBuildSettings({ BRENVO_ASSETS_BASE_URL: value })).toThrow(/https address/);
    },
  );

  it('takes a stub server and a well-formed key', () => {
    const key = 'A'.repeat(20) + '-_' + '9'.repeat(17);
    expect(readBuildSettings({ BRENVO_ASSETS_BASE_URL: 'https://127.0.0.1:8443', YOUTUBE_API_KEY: key })).toEqual({
      assetsBaseUrl: 'https://127.0.0.1:8443',
      youtubeApiKey: key,
    });
    expect(() => readBuildSettings({ YOUTUBE_API_KEY: 'short' })).toThrow(/YOUTUBE_API_KEY/);
  });
});
