import { describe, expect, it } from 'vitest';
import { selectionFacts, selectionFactsAfterWrite } from './selectionFacts';

type Part = { id: string; type: string; groupId: number; visible: boolean };

const design: Part[] = Array.from({ length: 6 }, (_, i) => ({
  id: `p${i}`,
  type: i === 5 ? 'screw' : 'lumber',
  groupId: 0,
  visible: true,
}));
const selected = ['p1', 'p2'];

/** The design with part `i` replaced by a new record carrying `patch`. */
const written = (i: number, patch: Partial<Part>) => design.map((p, k) => (k === i ? { ...p, ...patch } : p));

describe('selection facts carried over a write', () => {
  it.each([
    { name: 'a resize of a selected part (a new record, same facts)', after: written(1, {}) },
    { name: 'an unselected part hidden', after: written(4, { visible: false }) },
    { name: 'a selected part grouped', after: written(2, { groupId: 3 }) },
    { name: 'an unselected part grouped', after: written(4, { groupId: 3 }) },
    { name: 'a selected part become a merged part', after: written(1, { type: 'merged' }) },
    { name: 'a selected part become a screw', after: written(2, { type: 'screw' }) },
    { name: 'two parts swapped', after: [design[2], design[1], design[0], ...design.slice(3)] },
    { name: 'a part removed', after: design.slice(0, 5) },
    { name: 'a part added', after: [...design, { id: 'p6', type: 'lumber', groupId: 1, visible: false }] },
  ])('$name: as counted afresh', ({ after }) => {
    expect(selectionFactsAfterWrite(design, selected)).toEqual(selectionFacts(design, selected));
    expect(selectionFactsAfterWrite(after, selected)).toEqual(selectionFacts(after, selected));
  });

  it('a new selection is counted afresh, with the design unchanged', () => {
    selectionFactsAfterWrite(design, selected);
    for (const ids of [['p5'], [], ['p1', 'p2', 'p5'], ['p1', 'p2']])
      expect(selectionFactsAfterWrite(design, ids)).toEqual(selectionFacts(design, ids));
  });
});
