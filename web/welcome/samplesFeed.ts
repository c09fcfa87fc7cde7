// The sample projects of the asset server: the index of categories and items, and each category's
// details with the design file's address.
import { useEffect, useState } from 'react';
import { z } from 'zod';
import type { AsyncState } from './communityFeed';
import { ENDPOINTS } from './endpoints';
import { feedCategorySchema, feedObject, localizedTextSchema, parseFeedList, type FeedCategory } from './feedSchemas';
import { fetchAssetJson, type FetchAssetOptions } from './fetchAssetJson';

export const sampleItemSchema = z.object({
  id: z.string(),
  categoryId: z.string(),
  name: localizedTextSchema,
  tooltip: localizedTextSchema.optional(),
  thumbnailUrl: z.string(),
});
export type SampleItem = z.infer<typeof sampleItemSchema>;

export const sampleDetailSchema = z.object({
  id: z.string(),
  fileUrl: z.string(),
  webPageUrl: z.string().optional(),
});
export type SampleDetail = z.infer<typeof sampleDetailSchema>;

export interface SamplesFeed {
  categories: FeedCategory[];
  items: SampleItem[];
}

export async function fetchSamplesIndex(options: FetchAssetOptions = {}): Promise<SamplesFeed> {
  const feed = feedObject(await fetchAssetJson(ENDPOINTS.samplesIndex, options), 'samples index');
  return {
    categories: parseFeedList(feedCategorySchema, feed.categories, 'samples categories'),
    items: parseFeedList(sampleItemSchema, feed.items, 'samples items'),
  };
}

export async function fetchSamplesCategory(category: string, options: FetchAssetOptions = {}): Promise<{ items: SampleDetail[] }> {
  const feed = feedObject(await fetchAssetJson(ENDPOINTS.samplesByCategory(category), options), 'samples category');
  return { items: parseFeedList(sampleDetailSchema, feed.items, 'samples category items') };
}

/** The samples index for a panel; an answer that comes after the panel is gone is dropped. */
export function useSamplesIndex(): AsyncState<SamplesFeed> {
  const [state, setState] = useState<AsyncState<SamplesFeed>>({ kind: 'loading' });
  useEffect(() => {
    let live = true;
    const controller = new AbortController();
    fetchSamplesIndex({ signal: controller.signal }).then(
      (feed) => {
        if (live) setState({ kind: 'success', feed });
      },
      (error: unknown) => {
        if (live) setState({ kind: 'error', error });
      },
    );
    return () => {
      live = false;
      controller.abort();
    };
  }, []);
  return state;
}

/** Feed texts are shown in English when the interface language is English, else in Japanese. */
export const feedLanguage = (language: string): 'ja' | 'en' => (language.startsWith('en') ? 'en' : 'ja');

/** A localized feed text; a missing English one falls back to the Japanese one. */
export function feedText(text: { ja: string; en?: string } | undefined, language: string): string {
  if (!text) return '';
  return feedLanguage(language) === 'en' && text.en ? text.en : text.ja;
}
