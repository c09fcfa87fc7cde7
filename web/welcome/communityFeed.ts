// The community designs feed of the asset server and the download counts of the maker's site.
import { useEffect, useState } from 'react';
import { ENDPOINTS } from './endpoints';
import {
  communityDetailSchema,
  communityItemSchema,
  feedCategorySchema,
  feedObject,
  parseFeedList,
  type CommunityDetail,
  type CommunityItem,
  type FeedCategory,
} from './feedSchemas';
import { fetchAssetJson, type FetchAssetOptions } from './fetchAssetJson';

/** The state of something loading, with its data under the name its user gives. */
export type AsyncState<T, K extends string = 'feed'> =
  | { kind: 'loading' }
  | ({ kind: 'success' } & { [key in K]: T })
  | { kind: 'error'; error: unknown };

export interface CommunityFeed {
  categories: FeedCategory[];
  items: CommunityItem[];
}

export interface CommunityCategoryFeed {
  items: CommunityDetail[];
}

export async function fetchCommunityIndex(options: FetchAssetOptions = {}): Promise<CommunityFeed> {
  const feed = feedObject(await fetchAssetJson(ENDPOINTS.communityIndex, options), 'community index');
  return {
    categories: parseFeedList(feedCategorySchema, feed.categories, 'community categories'),
    items: parseFeedList(communityItemSchema, feed.items, 'community items'),
  };
}

/** A category's details; a category name that may not enter an address is refused before any request. */
export async function fetchCommunityCategory(
  category: string,
  options: FetchAssetOptions = {},
): Promise<CommunityCategoryFeed> {
  const feed = feedObject(await fetchAssetJson(ENDPOINTS.communityByCategory(category), options), 'community category');
  return { items: parseFeedList(communityDetailSchema, feed.items, 'community category items') };
}

/** Download counts by design id; never fails: `{}` on any failure. */
export async function fetchDownloadCounts(ids: readonly string[]): Promise<Record<string, number>> {
  if (ids.length === 0) return {};
  const distinct = [...new Set(ids)];
  try {
    const answer = feedObject(await fetchAssetJson(ENDPOINTS.communityDownloadCounts(distinct)), 'download counts');
    const counts: Record<string, number> = {};
    for (const [id, count] of Object.entries(answer)) {
      if (typeof count === 'number' && Number.isFinite(count)) counts[id] = count;
    }
    return counts;
  } catch (error) {
    console.warn('[communityFeed] download counts unavailable', error);
    return {};
  }
}

/** The community index for a panel; an answer that comes after the panel is gone is dropped. */
export function useCommunityFeed(): AsyncState<CommunityFeed> {
  const [state, setState] = useState<AsyncState<CommunityFeed>>({ kind: 'loading' });
  useEffect(() => {
    let live = true;
    const controller = new AbortController();
    fetchCommunityIndex({ signal: controller.signal }).then(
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
