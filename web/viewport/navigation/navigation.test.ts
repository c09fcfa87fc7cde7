import { Vector2, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { CUBE_CAMERA_DISTANCE, NavigationCube } from './NavigationCube';
import { fitLabelFontSize, labelWidthLimit } from './navCubeLabels';
import { isPointInSpaceNavigation, toSpaceNavigationLocal } from './spaceNavigation';
import '../EditorViewport'; // the engine the store actions reach

describe('face labels', () => {
  it.each([
    ['正面', 0.7 * 256],
    ['左側面', 0.9 * 256],
    ['Front', 0.9 * 256],
    ['AB', 0.9 * 256],
  ])('"%s" must fit %s px', (text, limit) => {
    expect(labelWidthLimit(text)).toBeCloseTo(limit, 9);
  });

  it.each([
    // A text 0.5 px wide per font pixel: grows from 87 until it reaches the limit.
    { perPx: 0.5, limit: 230.4, size: 128 },
    { perPx: 2, limit: 230.4, size: 115 },
    // Too wide at 87: shrinks by 2 to 71, then grows back by 1 and takes one back.
    { perPx: 3, limit: 230.4, size: 76 },
    // Never below 12 while shrinking; the last step may still take one off.
    { perPx: 100, limit: 230.4, size: 10 },
  ])('a text of $perPx px per font pixel fits at $size px', ({ perPx, limit, size }) => {
    const got = fitLabelFontSize((px) => px * perPx, limit);
    expect(got).toBe(size);
    if (size > 12) expect(got * perPx).toBeLessThanOrEqual(limit);
  });
});

describe('NavigationCube', () => {
  const centre = new Vector2(0, 0);
  function lookingAt(cube: NavigationCube, direction: Vector3): void {
    cube.followMainCamera(direction, new Vector3());
  }

  it('a click in perspective chooses the face under the pointer, strips included', () => {
    const cube = new NavigationCube();
    lookingAt(cube, new Vector3(0, 0, 1));
    expect(cube.camera.position.length()).toBeCloseTo(CUBE_CAMERA_DISTANCE, 6);
    expect(cube.CheckFaceClick(centre)).toBe('front');
    // Near the top edge of the front face, still the front in perspective.
    expect(cube.CheckFaceClick(new Vector2(0, 0.4))).toBe('front');
    expect(cube.CheckFaceClick(new Vector2(0.99, 0.99))).toBeNull();
    cube.dispose();
  });

  it('locked orthographic: the centre chooses nothing, a strip its neighbour', () => {
    const cube = new NavigationCube();
    cube.SetViewMode(true, 'front');
    expect(cube.lockedFace).toBe('front');
    expect(cube.CheckFaceClick(centre)).toBeNull();
    expect(cube.CheckFaceClick(new Vector2(0, 0.4))).toBe('top');
    expect(cube.CheckFaceClick(new Vector2(-0.4, 0))).toBe('left');
    cube.SetViewMode(true, 'top');
    // Seen from above the back lies at the top of the screen: the top face's right strip.
    expect(cube.CheckFaceClick(new Vector2(0, 0.4))).toBe('back');
    expect(cube.CheckFaceClick(new Vector2(0, -0.4))).toBe('front');
    cube.dispose();
  });

  it('hover lights the whole face in perspective, only a strip when orthographic', () => {
    const cube = new NavigationCube();
    lookingAt(cube, new Vector3(0, 0, 1));
    cube.UpdateHover(centre);
    expect(cube.hoveredFace).toBe('front');
    expect(cube.hoveredCount).toBe(5);
    cube.SetViewMode(true, 'front');
    expect(cube.hoveredCount).toBe(0);
    cube.UpdateHover(centre);
    expect(cube.hoveredCount).toBe(0);
    cube.UpdateHover(new Vector2(0.4, 0));
    expect(cube.hoveredCount).toBe(1);
    cube.dispose();
  });
});

describe('the cube in the view', () => {
  it.each([
    { x: 850, y: 150, mode: 'design', on: true },
    { x: 849, y: 10, mode: 'design', on: false },
    { x: 990, y: 151, mode: 'design', on: false },
    { x: 990, y: 10, mode: 'movable', on: true },
    { x: 990, y: 10, mode: 'cutlist', on: false },
  ] as const)('($x, $y) in $mode on a 1000 px canvas: $on', ({ x, y, mode, on }) => {
    expect(isPointInSpaceNavigation(x, y, 1000, mode)).toBe(on);
  });

  it('maps the corner square to −1..1 with y up', () => {
    expect(toSpaceNavigationLocal(850, 0, 1000).toArray()).toEqual([-1, 1]);
    expect(toSpaceNavigationLocal(1000, 150, 1000).toArray()).toEqual([1, -1]);
    expect(toSpaceNavigationLocal(925, 75, 1000).toArray()).toEqual([0, 0]);
  });
});
