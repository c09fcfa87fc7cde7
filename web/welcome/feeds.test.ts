import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildYouTubePlaylistItemsUrl, ENDPOINTS } from './endpoints';
import { formatFeedDate } from './feedDates';
import { fetchHowToVideos, fetchNews, YouTubeConfigError } from './newsFeed';
import { fetchSamplesIndex } from './samplesFeed';

afterEach(() => vi.unstubAllGlobals());

function answer(body: unknown) {
  const seen: string[] = [];
  vi.stubGlobal('fetch', async (url: string) => {
    seen.push(url);
    return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status: 200 });
  });
  return seen;
}

describe('formatFeedDate', () => {
  it.each([
    ['2025-01-02', 'en-US', 'America/Los_Angeles', '1/2/2025'],
    ['2025-01-02', 'en-US', 'Asia/Tokyo', '1/2/2025'],
    ['2025-01-02', 'ja-JP', 'America/Los_Angeles', '2025/1/2'],
    ['2025-01-02T23:30:00Z', 'en-US', 'Asia/Tokyo', '1/3/2025'],
    ['2025-01-02T03:30:00Z', 'en-US', 'America/Los_Angeles', '1/1/2025'],
    ['2025-13-45', 'en-US', 'Asia/Tokyo', '2025-13-45'],
    ['2025-02-30', 'en-US', 'Asia/Tokyo', '2025-02-30'],
    ['tomorrow', 'en-US', 'Asia/Tokyo', 'tomorrow'],
    ['1', 'en-US', 'Asia/Tokyo', '1'],
    ['Jan 2 2025', 'en-US', 'Asia/Tokyo', 'Jan 2 2025'],
  ])('%s in %s at %s reads %s', (text, locale, zone, shown) => {
    expect(formatFeedDate(text, locale, zone)).toBe(shown);
  });
});

describe('feeds', () => {
  it('skips malformed news items and refuses a feed of another shape', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const seen = answer({
      items: [
        { id: 'a', title: 'A', date: '2025-01-02', lang: 'ja' },
        { id: 'b', title: 3, date: '2025-01-02', lang: 'ja' },
        'junk',
        { id: 'c', title: 'C', date: '', lang: 'en', category: 'event', body: '**x**' },
      ],
    });
    expect((await fetchNews()).map((item) => item.id)).toEqual(['a', 'c']);
    expect(seen).toEqual([ENDPOINTS.news]);
    answer({ items: 'none' });
    await expect(fetchNews()).rejects.toThrow('the feed holds no list');
    answer('<html>');
    await expect(fetchNews()).rejects.toThrow();
    answer({ categories: [], items: {} });
    await expect(fetchSamplesIndex()).rejects.toThrow('the feed holds no list');
  });

  it('lists the playlist by position, skips removed videos and picks the largest thumbnail', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const snippet = (title: string, position: number, extra: object = {}) => ({
      snippet: { title, description: '', publishedAt: '2025-01-02T00:00:00Z', position, resourceId: { videoId: `v-${title}` }, ...extra },
    });
    const seen = answer({
      items: [
        snippet('three', 3, { thumbnails: { default: { url: 'https://i.test/d.jpg' }, high: { url: 'https://i.test/h.jpg' } } }),
        snippet('one', 1),
        { snippet: { title: 'removed', position: 0, resourceId: {} } },
        { kind: 'youtube#playlistItem' },
        snippet('two', 2, { thumbnails: { maxres: {}, standard: { url: 'https://i.test/s.jpg' } } }),
      ],
    });
    const videos = await fetchHowToVideos('PLtest');
    expect(seen).toEqual([buildYouTubePlaylistItemsUrl('PLtest')]);
    expect(videos.map((v) => [v.title, v.thumbnailUrl])).toEqual([
      ['one', ''],
      ['two', 'https://i.test/s.jpg'],
      ['three', 'https://i.test/h.jpg'],
    ]);
  });

  it('an empty playlist id is a configuration error, without a request', async () => {
    const seen = answer({ items: [] });
    const failure = await fetchHowToVideos('').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(YouTubeConfigError);
    expect((failure as Error).name).toBe('YouTubeConfigError');
    expect((failure as Error).message).toBe('YOUTUBE_HOWTO_PLAYLIST_ID is not configured');
    expect(seen).toEqual([]);
  });
});
