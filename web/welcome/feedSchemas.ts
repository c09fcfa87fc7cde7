// Shapes of the downloaded feeds. The host's content policy forbids generated code, so the schema
// library runs in its interpreting mode.
import { z } from 'zod';

z.config({ jitless: true });

export const localizedTextSchema = z.object({ ja: z.string(), en: z.string().optional() });

export const feedCategorySchema = z.object({
  id: z.string(),
  name: localizedTextSchema,
  order: z.number(),
});
export type FeedCategory = z.infer<typeof feedCategorySchema>;

export const communityItemSchema = z.object({
  id: z.string(),
  countId: z.string().optional(),
  categoryId: z.string(),
  title: z.string(),
  authorName: z.string(),
  thumbnailUrl: z.string(),
  publishedAt: z.string(),
  webUrl: z.string().optional(),
});
export type CommunityItem = z.infer<typeof communityItemSchema>;

export const communityDetailSchema = z.object({
  id: z.string(),
  fileUrl: z.string(),
  directFileUrl: z.string().optional(),
});
export type CommunityDetail = z.infer<typeof communityDetailSchema>;

/**
 * The entries of a list that match the schema; the others are dropped with a log, so one bad entry
 * does not hide the whole feed. A value that is not a list at all is a broken feed.
 */
export function parseFeedList<T>(schema: z.ZodType<T>, value: unknown, what: string): T[] {
  if (!Array.isArray(value)) throw new Error(`${what}: the feed holds no list`);
  const kept: T[] = [];
  for (const entry of value) {
    const parsed = schema.safeParse(entry);
    if (parsed.success) kept.push(parsed.data);
    else console.warn(`[feeds] ${what}: entry dropped`, parsed.error.issues[0]?.message);
  }
  return kept;
}

/** The value as a plain object, or a broken-feed error. */
export function feedObject(value: unknown, what: string): Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new Error(`${what}: the feed is not an object`);
  }
  return value as Record<string, unknown>;
}
