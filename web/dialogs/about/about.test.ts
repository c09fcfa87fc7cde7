import { describe, expect, it } from 'vitest';
import { CREDITS, PAGE_PACKAGE_CREDITS, shippedPageCredits } from './credits';
import { LICENSE_AGREEMENT, agreementFor } from './licenseAgreement';

describe('licence agreement', () => {
  it.each([
    ['ja', 24],
    ['en', 23],
  ] as const)('%s: one title first, 22 numbered headings, %i paragraphs', (language, bodies) => {
    const blocks = LICENSE_AGREEMENT[language];
    expect(blocks[0].type).toBe('title');
    expect(blocks.filter((b) => b.type === 'title')).toHaveLength(1);
    const headings = blocks.filter((b) => b.type === 'heading');
    expect(headings).toHaveLength(22);
    headings.forEach((h, i) => expect(h.text).toContain(String(i + 1)));
    expect(blocks.filter((b) => b.type === 'body')).toHaveLength(bodies);
    expect(blocks.every((b) => b.text.trim().length > 0)).toBe(true);
  });

  it.each([
    ['ja', 'ja'],
    ['ja-JP', 'ja'],
    ['en', 'en'],
    ['ko', 'en'],
  ] as const)('language %s reads the %s text', (language, expected) => {
    expect(agreementFor(language)).toBe(LICENSE_AGREEMENT[expected]);
  });
});

describe('credits', () => {
  it('lists the bundled packages alone, in the credits order, and everything outside a build', () => {
    const names = shippedPageCredits(['zod', 'react', 'not-credited']).map((e) => e.packageName);
    expect(names).toEqual(['react', 'zod']);
    expect(shippedPageCredits(null)).toHaveLength(PAGE_PACKAGE_CREDITS.length);
  });

  it('credits every dependency of the page, the host libraries and each shipped font with its licence', async () => {
    const { default: pkg } = await import('../../../package.json', { with: { type: 'json' } });
    const credited = new Set(PAGE_PACKAGE_CREDITS.map((e) => e.packageName));
    expect(Object.keys(pkg.dependencies).filter((name) => !credited.has(name))).toEqual([]);
    expect(CREDITS.map((s) => s.entries.length > 0)).toEqual([true, true, true]);
    const fonts = CREDITS[2].entries;
    expect(fonts.map((f) => f.name.split(' (')[0])).toEqual(['Noto Sans JP', 'M PLUS 1', 'Roboto']);
    expect(fonts[0]).toMatchObject({ license: 'SIL Open Font License 1.1', noteKey: 'about.licenses.note.oflLocation' });
    for (const entry of CREDITS.flatMap((s) => s.entries)) expect(entry.url).toMatch(/^https:\/\//);
  });
});
