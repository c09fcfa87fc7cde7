import { Color, Quaternion, Vector3, type Line, type Object3D } from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../../state/settingsStore';
import { fixtureFont } from '../testing/fixtureFont';
import { DrawingDimension, dimensionCaption } from './DrawingDimension';
import { DrawingText, SIZE_RANGE_CUTLIST } from './DrawingText';
import { FontManager } from './FontManager';

const settings = useSettingsStore.getState();
const fonts = FontManager.getInstance();
beforeEach(() => {
  useSettingsStore.setState({ lengthUnit: 'metric' });
  fonts.FontEN = fixtureFont();
});
afterEach(() => {
  useSettingsStore.setState(settings, true);
  fonts.FontEN = null;
  fonts.FontJP = null;
});

const child = (d: DrawingDimension, name: string): Object3D => d.Objects.getObjectByName(name)!;

describe('dimension captions', () => {
  it.each([
    { metres: 0.45, text: '450' },
    { metres: 0.4505, text: '450.5' },
    { metres: 1.2, text: '1200' },
  ])('captions $metres m as $text in millimetres', ({ metres, text }) => {
    expect(dimensionCaption(metres)).toBe(text);
  });
  it('writes inches with their fraction and no unit in the imperial unit', () => {
    useSettingsStore.setState({ lengthUnit: 'imperial' });
    expect(dimensionCaption(0.0254 * 12.5)).toBe('12 1/2');
  });
});

describe('DrawingDimension', () => {
  function laidOut(
    lengthM: number,
    type: 'CutList_outer' | 'CutList_inner' = 'CutList_outer',
    text = '',
  ): DrawingDimension {
    const d = new DrawingDimension(type);
    d.Size = new Vector3(1, 0, lengthM);
    d.UpdateLayout(null, type, text);
    return d;
  }

  it('shows arrows and extension lines on a dimension with room for its text', () => {
    const d = laidOut(0.6);
    expect(child(d, 'Dim.arrow1').visible && child(d, 'Dim.arrow2').visible).toBe(true);
    expect(child(d, 'Dim.point').visible).toBe(false);
    expect(child(d, 'Dim.auxLine1').visible).toBe(true);
    expect(child(d, 'Dim.lineSegment').scale.z).toBeCloseTo(0.6, 12);
    expect(child(d, 'Dim.arrow1').position.z).toBeCloseTo(0.3, 12);
  });

  it('hides arrows and dots when the caption is wider than the length, and stands the text 1.1 heights off', () => {
    const d = laidOut(0.01, 'CutList_outer', 'AAAAAAAA');
    expect(child(d, 'Dim.arrow1').visible || child(d, 'Dim.point').visible).toBe(false);
    const size = d.TextObject.MeshSize();
    expect(size.x).toBeGreaterThan(0.01);
    const o = 0.04 * 5;
    expect(d.TextObject.Location.x).toBeCloseTo(o / 2 - 0.004 + 1.1 * size.y, 12);
  });

  it('puts a bottom text 0.75 heights below the line and leaves out extension lines inside a stock piece', () => {
    const d = new DrawingDimension('CutList_inner');
    d.PosDimension = 'Bottom';
    d.Size = new Vector3(1, 0, 0.6);
    d.UpdateLayout(null, 'CutList_inner');
    const size = d.TextObject.MeshSize();
    expect(d.TextObject.Location.x).toBeCloseTo(0.1 - 0.004 - 0.75 * size.y, 12);
    expect(child(d, 'Dim.auxLine1').visible).toBe(false);
  });

  it('recolours every part and keeps its orientation on the group', () => {
    const d = laidOut(0.6);
    d.BaseColor = new Color(0xff0000);
    expect(
      ((child(d, 'Dim.lineSegment') as Line).material as unknown as { color: Color }).color.getHex(),
    ).toBe(0xff0000);
    const q = new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), 1);
    d.Quaternion = q;
    expect(d.Objects.quaternion.equals(q)).toBe(true);
    d.Dispose();
  });
});

describe('DrawingText', () => {
  it('is empty when its font has not loaded', () => {
    const t = new DrawingText();
    t.CreateText('450', 0x000000, 'JP');
    expect(t.mesh.geometry.getAttribute('position')).toBeUndefined();
    expect(t.MeshSize().toArray()).toEqual([0, 0]);
  });

  it('scales its glyphs by the cut-list factor and centres them', () => {
    const t = new DrawingText();
    t.CreateText('AA', 0x000000);
    t.Location.set(1, 2, 3);
    t.Update();
    expect(t.mesh.scale.x).toBeCloseTo(SIZE_RANGE_CUTLIST * 8, 12);
    expect(t.mesh.position.toArray()).toEqual([1, 2, 3]);
    t.mesh.geometry.computeBoundingBox();
    expect(t.mesh.geometry.boundingBox!.getCenter(new Vector3()).length()).toBeLessThan(1e-6);
    // Two 0.5-wide glyphs 0.6 apart at glyph size 3: 3.3 wide, 3 high.
    expect(t.MeshSize().x).toBeCloseTo(3.3 * SIZE_RANGE_CUTLIST * 8, 6);
  });
});

describe('dimension lines shared between dimensions', () => {
  it('stay drawable while any dimension holds them and are freed with the last', async () => {
    // A fresh copy of the module: other tests here leave dimensions undisposed.
    vi.resetModules();
    const { DrawingDimension: Dimension } = await import('./DrawingDimension');
    const a = new Dimension('CutList_outer');
    const b = new Dimension('CutList_inner');
    const lineOf = (d: InstanceType<typeof Dimension>) =>
      d.Objects.getObjectByName('Dim.lineSegment') as Line;
    expect(lineOf(b).geometry).toBe(lineOf(a).geometry);
    const geometry = lineOf(a).geometry;
    let freed = 0;
    geometry.addEventListener('dispose', () => freed++);
    a.Dispose();
    a.Dispose();
    expect(freed).toBe(0);
    expect(lineOf(b).geometry.getAttribute('position').count).toBe(2);
    b.Dispose();
    expect(freed).toBe(1);
    // A later dimension gets lines of its own again.
    const c = new Dimension('CutList_outer');
    expect(lineOf(c).geometry).not.toBe(geometry);
    expect(lineOf(c).geometry.getAttribute('position').count).toBe(2);
    c.Dispose();
  });
});
