// What the stub's servers answer: feeds with the cases the welcome screen must handle.
import type { Handler } from './feedStub';

// A small picture, so thumbnails load for real.
const THUMB = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#b4773c"/><rect width="8" height="3" fill="#7a4b22"/></svg>';

export const HOSTILE_BODY = [
  '## What changed',
  'Shelves are **stronger**. See [the notes](/news/notes) and [the blog](https://blog.example/post).',
  '<script>window.__ran = "script"</script>',
  '<img src="x" onerror="window.__ran = \'onerror\'">',
  '<a href="https://evil.example/raw">raw link</a> <iframe src="https://evil.example/frame"></iframe>',
  '[run me](javascript:window.__ran=%22js%22) [data me](data:text/html,<script>window.__ran=1</script>)',
  '![tracker](http://evil.example/pixel.png)',
  '| a | b |',
  '|---|---|',
  '| 1 | 2 |',
].join('\n\n');

export const samplesIndex = {
  categories: [
    { id: 'shelves', name: { ja: '棚', en: 'Shelves' }, order: 2 },
    { id: 'chairs', name: { ja: '椅子' }, order: 1 },
  ],
  items: [
    ...Array.from({ length: 31 }, (_, i) => ({
      id: `shelf-${i + 1}`,
      categoryId: 'shelves',
      name: { ja: `棚 ${i + 1}`, en: `Shelf ${i + 1}` },
      ...(i === 0 ? { tooltip: { ja: '壁付けの棚', en: 'A wall shelf' } } : {}),
      thumbnailUrl: i === 1 ? 'http://evil.example/t.png' : `/thumbs/shelf-${i + 1}.png`,
    })),
    { id: 'stool', categoryId: 'chairs', name: { ja: 'スツール' }, thumbnailUrl: '/thumbs/stool.png' },
    { id: 'broken', name: 'no category' },
  ],
};

export const communityIndex = {
  categories: [{ id: 'furniture', name: { ja: '家具', en: 'Furniture' }, order: 1 }],
  items: [
    { id: 'p-old', categoryId: 'furniture', title: 'Old bench', authorName: 'Aki', thumbnailUrl: '/thumbs/p1.png', publishedAt: '2024-03-01T10:00:00Z' },
    { id: 'p-new', countId: 'count-new', categoryId: 'furniture', title: 'New desk', authorName: 'Ben', thumbnailUrl: '/thumbs/p2.png', publishedAt: '2025-06-01T10:00:00Z', webUrl: 'https://brenvo.app/community/p-new' },
    { id: 'p-mid', categoryId: 'furniture', title: 'Mid rack', authorName: 'Chie', thumbnailUrl: '/thumbs/p3.png', publishedAt: '2024-11-20T10:00:00Z', webUrl: 'javascript:alert(1)' },
  ],
};

export const downloadCounts = { 'count-new': 1234, 'p-old': 0, 'p-mid': 7 };

export const news = {
  items: [
    { id: 'en-release', lang: 'en', title: 'Version 4.2 is out', date: '2025-01-02', category: 'release', body: HOSTILE_BODY },
    { id: 'en-blog', lang: 'en', title: 'Read our blog', date: '2025-01-03T23:30:00Z', category: 'info', url: 'https://brenvo.app/blog/a' },
    { id: 'en-event', lang: 'en', title: 'Meet us at the fair', date: '2025-13-45', category: 'event' },
    { id: 'ja-tips', lang: 'ja', title: '使い方のコツ', date: '2025-01-02', category: 'tips', body: '**コツ**です' },
    { id: 'bad', lang: 'en', title: 42, date: '2025-01-02' },
  ],
};

export const playlist = {
  items: [
    { snippet: { title: 'Third: paint', description: '', publishedAt: '2025-01-02T00:00:00Z', position: 3, thumbnails: { high: { url: 'https://assets.brenvo.app/thumbs/v3.png' } }, resourceId: { videoId: 'v3' } } },
    { snippet: { title: 'First: a shelf', description: '', publishedAt: '2025-01-02', position: 1, thumbnails: {}, resourceId: { videoId: 'v1' } } },
    { snippet: { title: 'Removed video', position: 0, resourceId: {} } },
    { snippet: { title: 'Second: cut list', description: '', publishedAt: '2025-02-03', position: 2, thumbnails: { default: { url: 'https://assets.brenvo.app/thumbs/v2.png' } }, resourceId: { videoId: 'v2' } } },
  ],
};

export interface FeedOptions {
  playlistMissing?: boolean;
}

export function feedHandler(options: FeedOptions = {}): Handler {
  return (path) => {
    const json = (value: unknown) => ({ body: JSON.stringify(value) });
    if (path.startsWith('assets.brenvo.app/thumbs/')) return { type: 'image/svg+xml', body: THUMB };
    switch (path) {
      case 'assets.brenvo.app/data/samples/index.json':
        return json(samplesIndex);
      case 'assets.brenvo.app/data/samples/by-category/shelves.json':
        return json({ items: [{ id: 'shelf-1', fileUrl: '/files/shelf-1.brenv4', webPageUrl: 'https://brenvo.app/samples/shelf-1' }] });
      case 'assets.brenvo.app/data/community-posts/index.json':
        return json(communityIndex);
      case 'brenvo.app/api/community-posts/download-counts':
        return json(downloadCounts);
      case 'assets.brenvo.app/data/news.json':
        return json(news);
      case 'www.googleapis.com/youtube/v3/playlistItems':
        return options.playlistMissing ? { status: 404, body: '{"error":{"code":404}}' } : json(playlist);
      default:
        return null;
    }
  };
}
