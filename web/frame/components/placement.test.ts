import { describe, expect, it } from 'vitest';
import { sectionsToHide } from './overflowFit';
import { partFolderList } from './PartFolderSelect';
import { placePopover } from './placement';
import { placeAtPoint, placeBelow, placeSubmenu } from './popupPlacement';
import { nextEnabledIndex } from './SegmentedControl';
import { currentSplitItem } from './SplitToolButton';

const VIEW = { width: 1000, height: 700 };
const rect = (left: number, top: number, width: number, height: number) => ({
  left,
  top,
  right: left + width,
  bottom: top + height,
});

describe('popups at the window corners', () => {
  it.each([
    ['top left, room everywhere', rect(10, 10, 60, 30), { width: 200, height: 300 }, { left: 10, top: 42 }],
    ['right edge: aligned to the anchor right', rect(900, 10, 60, 30), { width: 200, height: 300 }, { left: 760, top: 42 }],
    ['right edge, wider than the room: kept 4 px in', rect(900, 10, 60, 30), { width: 990, height: 100 }, { left: 4, top: 42 }],
    ['bottom right: above and shifted left', rect(900, 650, 60, 30), { width: 200, height: 300 }, { left: 760, top: 348 }],
    ['bottom without room above stays below', rect(10, 100, 60, 30), { width: 200, height: 680 }, { left: 10, top: 132 }],
  ])('a dropdown: %s', (_name, anchor, popup, expected) => {
    expect(placePopover(anchor, popup, VIEW)).toEqual(expected);
  });

  it('a top-level menu never flips up', () => {
    expect(placeBelow(rect(10, 650, 60, 30), { width: 100, height: 300 }, VIEW)).toEqual({ left: 10, top: 680 });
    expect(placeBelow(rect(900, 10, 60, 30), { width: 200, height: 100 }, VIEW, 2)).toEqual({ left: 760, top: 42 });
  });

  it.each([
    ['opens right of its row', rect(100, 50, 180, 24), { left: 278, top: 46 }],
    ['opens left near the right edge', rect(800, 50, 180, 24), { left: 602, top: 46 }],
    ['left opening never passes the left margin', rect(20, 50, 970, 24), { left: 4, top: 46 }],
  ])('submenu %s', (_name, row, expected) => {
    expect(placeSubmenu(row, { width: 200, height: 100 }, VIEW)).toEqual(expected);
  });

  it('a context menu 10 px from the bottom right corner lies wholly inside with 4 px', () => {
    expect(placeAtPoint(990, 690, { width: 180, height: 120 }, VIEW)).toEqual({ left: 816, top: 576 });
    expect(placeAtPoint(100, 100, { width: 180, height: 120 }, VIEW)).toEqual({ left: 100, top: 100 });
  });
});

describe('overflow folding', () => {
  // The design sections of the main toolbar, 100 px each.
  const sections = [
    ['save', 100],
    ['history', 95],
    ['clipboard', 90],
    ['add', 80],
    ['group', 60],
    ['visibility', 55],
    ['boolean', 50],
    ['specialMove', 30],
    ['viewToggles', 20],
    ['capture', 15],
    ['measure', 10],
  ].map(([key, priority]) => ({ key: key as string, priority: priority as number, width: 100 }));
  const hiddenAt = (width: number) => [...sectionsToHide(sections, width, 40, 30)];

  it.each([
    [1140, []],
    [1139, ['measure']],
    [1070, ['measure']],
    [1069, ['measure', 'capture']],
    [870, ['measure', 'capture', 'viewToggles']],
    [270, ['measure', 'capture', 'viewToggles', 'specialMove', 'boolean', 'visibility', 'group', 'add', 'clipboard']],
    [100, ['measure', 'capture', 'viewToggles', 'specialMove', 'boolean', 'visibility', 'group', 'add', 'clipboard', 'history', 'save']],
  ])('at %i px hides %j', (width, expected) => {
    expect(hiddenAt(width)).toEqual(expected);
  });
});

describe('PartFolderSelect list', () => {
  it('puts the default first, then trimmed distinct names in order', () => {
    expect(partFolderList([' Hinges ', 'brackets', '', 'User added'], ['Hinges', '  ', 'Anchors'], 'User added')).toEqual([
      'User added',
      'Anchors',
      'brackets',
      'Hinges',
    ]);
  });
});

describe('radio arrows', () => {
  it.each([
    ['ArrowRight', 0, 2],
    ['ArrowRight', 3, 0],
    ['ArrowLeft', 0, 3],
    ['ArrowDown', 2, 3],
    ['Home', 3, 0],
    ['End', 0, 3],
    ['a', 0, null],
  ])('%s from %i goes to %j, passing the disabled one', (key, from, expected) => {
    expect(nextEnabledIndex([false, true, false, false], from, key)).toBe(expected);
  });
});

describe('split button memory', () => {
  const items = ['a', 'b', 'c'].map((key) => ({ key, label: key, onSelect: () => undefined }));
  it.each([
    [null, undefined, 'a'],
    [null, 'b', 'b'],
    ['c', 'b', 'c'],
    ['gone', 'b', 'b'],
    ['gone', 'also gone', 'a'],
  ])('chosen %j with default %j runs %s', (chosen, defaultKey, expected) => {
    expect(currentSplitItem(items, chosen, defaultKey)?.key).toBe(expected);
  });
});
