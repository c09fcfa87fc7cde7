import { describe, expect, it } from 'vitest';
import { entriesAddedSince } from './listChanges';

const items = (...names: string[]) => names.map((name) => ({ name }));
const [a, b, c, d, e] = items('a', 'b', 'c', 'd', 'e');
const b2 = { name: 'b2' };
const d2 = { name: 'd2' };
const x = { name: 'x' };

describe('entriesAddedSince', () => {
  it.each([
    { name: 'nothing changed', previous: [a, b, c], next: [a, b, c], added: [] },
    { name: 'one entry replaced in place', previous: [a, b, c, d], next: [a, b2, c, d], added: [b2] },
    {
      name: 'two entries replaced apart',
      previous: [a, b, c, d, e],
      next: [a, b2, c, d2, e],
      added: [b2, d2],
    },
    { name: 'appended', previous: [a, b], next: [a, b, x], added: [x] },
    { name: 'inserted in the middle', previous: [a, b, c], next: [a, x, b, c], added: [x] },
    { name: 'one removed', previous: [a, b, c, d], next: [a, c, d], added: [] },
    { name: 'the first removed and one appended', previous: [a, b, c], next: [b, c, x], added: [x] },
    { name: 'reordered', previous: [a, b, c, d], next: [d, c, b, a], added: [] },
    { name: 'a swap beside a replacement', previous: [a, b, c, d], next: [a, c, b, d2], added: [d2] },
    { name: 'everything replaced', previous: [a, b], next: [c, d, e], added: [c, d, e] },
    { name: 'from empty', previous: [], next: [a, b], added: [a, b] },
    { name: 'to empty', previous: [a, b], next: [], added: [] },
  ])('$name', ({ previous, next, added }) => {
    expect(entriesAddedSince(next, previous)).toEqual(added);
    const before = new Set(previous);
    expect(entriesAddedSince(next, previous)).toEqual(next.filter((o) => !before.has(o)));
  });
});
