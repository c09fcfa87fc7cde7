// The one place that spells the addresses of the maker's servers and the video service.
import { getCurrentLanguage, type Language } from '../i18n';

/** The asset server (feeds, catalogues, release notes, the manual); set when the page is built. */
export const ASSETS_BASE_URL: string =
  typeof __BRENVO_ASSETS_BASE_URL__ === 'string' ? __BRENVO_ASSETS_BASE_URL__ : 'https://assets.brenvo.app';
/** The maker's web site, opened in the system browser. */
export const SITE_BASE = 'https://brenvo.app';
export const YOUTUBE_API_BASE = 'https://www.googleapis.com/youtube/v3';
/** Sent with the playlist request; comes from the build's environment and is empty by default. */
export const YOUTUBE_API_KEY: string = typeof __BRENVO_YOUTUBE_API_KEY__ === 'string' ? __BRENVO_YOUTUBE_API_KEY__ : '';
export const YOUTUBE_HOWTO_PLAYLIST_ID = 'PLBrenvoV4HowToVideos';
export const YOUTUBE_WATCH_PAGE = 'https://www.youtube.com/watch';
export const YOUTUBE_PLAYLIST_PAGE = 'https://www.youtube.com/playlist';

// Feeds are downloaded, so a category name could try to climb out of its folder or add a query.
// eslint-disable-next-line no-control-regex
const UNSAFE_SEGMENT = /[/\\?#%\u0000-\u001f\u007f-\u009f]|\.\./;

/** True for a category name that may be put into an address as it stands. */
export function isSafeCategoryName(name: unknown): name is string {
  return typeof name === 'string' && name.length > 0 && !UNSAFE_SEGMENT.test(name);
}

function categorySegment(category: string): string {
  if (!isSafeCategoryName(category)) {
    throw new Error(`[endpoints] category name refused in an address: ${JSON.stringify(String(category).slice(0, 80))}`);
  }
  return category;
}

export const ENDPOINTS = {
  newsList: `${SITE_BASE}/news`,
  newsArticle: (id: string) => `${SITE_BASE}/news/${encodeURIComponent(id)}`,
  community: `${SITE_BASE}/community`,
  news: `${ASSETS_BASE_URL}/data/news.json`,
  updater: `${ASSETS_BASE_URL}/data/updater.json`,
  releaseNotes: (version: string) => `${ASSETS_BASE_URL}/data/release-notes/${version}.json`,
  samplesIndex: `${ASSETS_BASE_URL}/data/samples/index.json`,
  samplesByCategory: (category: string) => `${ASSETS_BASE_URL}/data/samples/by-category/${categorySegment(category)}.json`,
  partsIndex: `${ASSETS_BASE_URL}/data/parts/index.json`,
  partsByCategory: (category: string) => `${ASSETS_BASE_URL}/data/parts/by-category/${categorySegment(category)}.json`,
  communityIndex: `${ASSETS_BASE_URL}/data/community-posts/index.json`,
  communityByCategory: (category: string) =>
    `${ASSETS_BASE_URL}/data/community-posts/by-category/${categorySegment(category)}.json`,
  communityDownloadCounts: (ids: readonly string[]) =>
    `${SITE_BASE}/api/community-posts/download-counts?ids=${ids.map((id) => encodeURIComponent(id)).join(',')}`,
} as const;

export type ManualPage = 'guide' | 'quickstart' | 'reference';

/** A page of the online manual in the given language (the interface language by default). */
export function manualUrl(page: ManualPage, language: Language = getCurrentLanguage()): string {
  return `${ASSETS_BASE_URL}/manual/v4/${language}/${page}/index.html`;
}

export function buildYouTubePlaylistItemsUrl(playlistId: string): string {
  const query = new URLSearchParams([
    ['part', 'snippet'],
    ['playlistId', playlistId],
    ['maxResults', '50'],
    ['key', YOUTUBE_API_KEY],
  ]);
  return `${YOUTUBE_API_BASE}/playlistItems?${query.toString()}`;
}

export function buildYouTubeWatchUrl(videoId: string): string {
  return `${YOUTUBE_WATCH_PAGE}?v=${encodeURIComponent(videoId)}`;
}

export function buildYouTubePlaylistUrl(playlistId: string): string {
  return `${YOUTUBE_PLAYLIST_PAGE}?list=${encodeURIComponent(playlistId)}`;
}
