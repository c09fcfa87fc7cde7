// A colour class that names no theme colour compiles to nothing: Tailwind leaves it out of the
// style sheet without a word, and a border drawn with it takes the text colour.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const HERE = dirname(fileURLToPath(import.meta.url));
const WEB = join(HERE, '..', '..');

const defined = new Set(
  [...readFileSync(join(HERE, 'theme.css'), 'utf8').matchAll(/--color-([a-z0-9-]+)\s*:/g)].map((m) => m[1]),
);
// The first word of every theme colour: a class whose colour starts with one of them means a token.
const families = [...new Set([...defined].map((name) => name.split('-')[0]))].sort((a, b) => b.length - a.length);

const COLOUR_CLASS = new RegExp(
  String.raw`(?<![\w-])(?:bg|text|border(?:-[trblxyse])?|ring(?:-offset)?|outline|fill|stroke|divide|from|via|to|decoration|caret|placeholder|shadow)-((?:${families.join('|')})(?:-[a-z0-9]+)*)(?:\/\d+)?(?![\w-])`,
  'g',
);

/** Each colour class of the given text that names a token the theme does not define. */
function unknownColourClasses(text: string): string[] {
  return [...text.matchAll(COLOUR_CLASS)].filter((m) => !defined.has(m[1])).map((m) => m[0]);
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

describe('theme colour classes', () => {
  it.each([
    ['border-b border-border-divider', ['border-border-divider']],
    ['w-1 bg-border-divider hover:bg-accent', ['bg-border-divider']],
    ['hover:text-fg-tertiary bg-bg-panel/80', ['text-fg-tertiary']],
    ['border-t border-border text-fg-secondary bg-accent/15 shadow-xl', []],
    ['border-border-subtle text-severity-error-fg ring-accent2 border-b-2', []],
  ])('%s names the unknown %j', (text, unknown) => expect(unknownColourClasses(text)).toEqual(unknown));

  it('every colour class of the page names a colour of the theme', () => {
    const found = sourceFiles(WEB).flatMap((path) =>
      readFileSync(path, 'utf8')
        .split('\n')
        .flatMap((line, i) =>
          unknownColourClasses(line).map((c) => `${relative(WEB, path)}:${i + 1} ${c}`),
        ),
    );
    expect(found).toEqual([]);
  });
});
