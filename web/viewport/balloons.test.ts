import { afterEach, describe, expect, it } from 'vitest';
import { useSettingsStore } from '../state/settingsStore';
import { typedProtractorAngle } from './balloonEdits';
import { pushOutFromBase } from './balloons';
import { formatDimensionLabel, formatProtractorAngleLabel } from './dragLabels';

describe('typedProtractorAngle', () => {
  it.each([
    { angle: 60, delta: 15, next: 75 },
    { angle: 179, delta: 5, next: 180 },
    { angle: 180, delta: 1, next: 180 },
    { angle: 3, delta: -5, next: 0 },
    // Beyond half a turn (from a drag or a file) the drag's range holds, not a jump back to 180°.
    { angle: 270, delta: 1, next: 271 },
    { angle: 270, delta: -100, next: 170 },
    { angle: 358, delta: 5, next: 359 },
    { angle: 181, delta: -0.1, next: 180.9 },
  ])('$angle° + $delta° gives $next°', ({ angle, delta, next }) => {
    expect(typedProtractorAngle(angle, delta)).toBe(next);
  });
});

describe('pushOutFromBase', () => {
  it.each([
    { name: 'resize arrow to the right', point: { x: 100, y: 50 }, base: { x: 60, y: 50 }, px: 32, at: { x: 132, y: 50 } },
    { name: 'move arrow up and left', point: { x: 0, y: 0 }, base: { x: 30, y: 40 }, px: 10, at: { x: -6, y: -8 } },
    { name: 'an arc: no push', point: { x: 5, y: 7 }, base: { x: 0, y: 0 }, px: 0, at: { x: 5, y: 7 } },
    { name: 'no base', point: { x: 5, y: 7 }, base: null, px: 32, at: { x: 5, y: 7 } },
    { name: 'base on the point', point: { x: 5, y: 7 }, base: { x: 5.0005, y: 7 }, px: 32, at: { x: 5, y: 7 } },
  ])('$name', ({ point, base, px, at }) => {
    const got = pushOutFromBase(point, base, px);
    expect(got.x).toBeCloseTo(at.x, 9);
    expect(got.y).toBeCloseTo(at.y, 9);
  });
});

describe('drag label texts', () => {
  afterEach(() => useSettingsStore.setState({ lengthUnit: 'metric' }));

  it.each([
    { unit: 'metric', symbol: '', z: 0.6, text: '600 mm' },
    { unit: 'metric', symbol: 'W=', z: 0.4175, text: 'W=418 mm' },
    { unit: 'imperial', symbol: '<b>H</b>', z: 0.0254 * 12, text: '<b>H</b>12"' },
  ] as const)('a dimension of $z m in $unit with "$symbol"', ({ unit, symbol, z, text }) => {
    useSettingsStore.setState({ lengthUnit: unit });
    expect(formatDimensionLabel({ symbol, size: { z } })).toBe(text);
  });

  it.each([
    { degrees: 37.5, text: '37.5°' },
    { degrees: 271, text: '271.0°' },
    { degrees: 0.04, text: '0.0°' },
  ])('$degrees° reads $text', ({ degrees, text }) => {
    expect(formatProtractorAngleLabel(degrees)).toBe(text);
  });
});
