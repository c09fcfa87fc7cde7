// The maker's announcements, and the how-to videos of the video service's playlist.
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { z } from 'zod';
import type { AsyncState } from './communityFeed';
import {
  buildYouTubePlaylistItemsUrl,
  ENDPOINTS,
  YOUTUBE_HOWTO_PLAYLIST_ID,
} from './endpoints';
import { feedObject, parseFeedList } from './feedSchemas';
import { fetchAssetJson, type FetchAssetOptions } from './fetchAssetJson';
import { feedLanguage } from './samplesFeed';

export const newsItemSchema = z.object({
  id: z.string(),
  title: z.string(),
  date: z.string(),
  category: z.string().optional(),
  body: z.string().optional(),
  url: z.string().optional(),
  lang: z.string(),
});
export type NewsItem = z.infer<typeof newsItemSchema>;

export async function fetchNews(options: FetchAssetOptions = {}): Promise<NewsItem[]> {
  const feed = feedObject(await fetchAssetJson(ENDPOINTS.news, { timeoutMs: 10000, ...options }), 'news');
  return parseFeedList(newsItemSchema, feed.items, 'news items');
}

/** Loads once per mount and calls `load` with an abort signal; late answers are dropped. */
function useLoaded<T>(load: (signal: AbortSignal) => Promise<T>): AsyncState<T, 'items'> {
  const [state, setState] = useState<AsyncState<T, 'items'>>({ kind: 'loading' });
  useEffect(() => {
    let live = true;
    const controller = new AbortController();
    load(controller.signal).then(
      (items) => {
        if (live) setState({ kind: 'success', items });
      },
      (error: unknown) => {
        if (live) setState({ kind: 'error', error });
      },
    );
    return () => {
      live = false;
      controller.abort();
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return state;
}

/** The news in the display language; a language switch filters again without a new request. */
export function useNews(): AsyncState<NewsItem[], 'items'> {
  const { i18n } = useTranslation();
  const state = useLoaded((signal) => fetchNews({ signal }));
  const language = feedLanguage(i18n.language);
  return useMemo(
    () => (state.kind === 'success' ? { kind: 'success', items: state.items.filter((item) => item.lang === language) } : state),
    [state, language],
  );
}

export class YouTubeConfigError extends Error {
  override readonly name = 'YouTubeConfigError';
}

export interface HowToVideo {
  videoId: string;
  title: string;
  description: string;
  thumbnailUrl: string;
  publishedAt: string;
  position: number;
}

const thumbnail = z.object({ url: z.string() }).partial().optional().catch(undefined);
const playlistItemSchema = z.object({
  snippet: z.object({
    title: z.string().catch(''),
    description: z.string().catch(''),
    publishedAt: z.string().catch(''),
    position: z.number().catch(Number.MAX_SAFE_INTEGER),
    thumbnails: z
      .object({ maxres: thumbnail, standard: thumbnail, high: thumbnail, medium: thumbnail, default: thumbnail })
      .partial()
      .catch({}),
    resourceId: z.object({ videoId: z.string().min(1) }),
  }),
});

const THUMBNAIL_ORDER = ['maxres', 'standard', 'high', 'medium', 'default'] as const;

export async function fetchHowToVideos(
  playlistId: string = YOUTUBE_HOWTO_PLAYLIST_ID,
  options: FetchAssetOptions = {},
): Promise<HowToVideo[]> {
  if (!playlistId) throw new YouTubeConfigError('YOUTUBE_HOWTO_PLAYLIST_ID is not configured');
  const answer = feedObject(await fetchAssetJson(buildYouTubePlaylistItemsUrl(playlistId), options), 'playlist');
  const videos = parseFeedList(playlistItemSchema, answer.items, 'playlist items').map(({ snippet }) => ({
    videoId: snippet.resourceId.videoId,
    title: snippet.title,
    description: snippet.description,
    publishedAt: snippet.publishedAt,
    position: snippet.position,
    thumbnailUrl: THUMBNAIL_ORDER.map((size) => snippet.thumbnails[size]?.url).find((url) => !!url) ?? '',
  }));
  return videos.sort((a, b) => a.position - b.position);
}

export type HowToState = AsyncState<HowToVideo[], 'items'> | { kind: 'configError'; error: YouTubeConfigError };

export function useHowToVideos(playlistId: string = YOUTUBE_HOWTO_PLAYLIST_ID): HowToState {
  const state = useLoaded((signal) => fetchHowToVideos(playlistId, { signal }));
  if (state.kind === 'error' && state.error instanceof YouTubeConfigError) return { kind: 'configError', error: state.error };
  return state;
}
