// @vitest-environment happy-dom
import { Mesh } from 'three';
import { afterEach, describe, expect, it } from 'vitest';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { labelTextShadow, nameLabelText, PartsLabelManager, type PartsLabelMode } from './partsLabels';

describe.each([
  { name: '  Leg  ', id: 3, mode: 'nameAndId' as const, text: 'Leg (3)' },
  { name: '', id: 3, mode: 'name' as const, text: null },
  { name: 'Leg', id: undefined, mode: 'id' as const, text: null },
  { name: '', id: 7, mode: 'nameAndId' as const, text: '7' },
  { name: 'Leg', id: 3, mode: 'none' as const, text: null },
])('nameLabelText($name, $id, $mode)', ({ name, id, mode, text }) => {
  it(`is ${text}`, () => expect(nameLabelText(name, id, mode)).toBe(text));
});

function modeSource(initial: PartsLabelMode) {
  let mode = initial;
  const listeners = new Set<(m: PartsLabelMode) => void>();
  return {
    get: () => mode,
    subscribe: (l: (m: PartsLabelMode) => void) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    set(next: PartsLabelMode) {
      mode = next;
      listeners.forEach((l) => l(next));
    },
  };
}

it('outlines label text with eight white shadows of the outline width', () => {
  const shadow = labelTextShadow(3);
  expect(shadow.split('rgba(')).toHaveLength(9);
  expect(shadow.startsWith('3px 0px 0 rgba(255, 255, 255, 0.85), -3px 0px 0 ')).toBe(true);
  expect(shadow).toContain('-3px -3px 0 rgba(255, 255, 255, 0.85)');
});

describe('PartsLabelManager', () => {
  const initialSize = useAnnotationTextSizeStore.getState();
  afterEach(() => useAnnotationTextSizeStore.setState(initialSize, true));

  it('labels labelled kinds with page text and follows the mode and the text size', () => {
    const source = modeSource('name');
    const labels = new PartsLabelManager(source);
    labels.init();
    const mesh = new Mesh();
    labels.attachLabel('a', mesh, { type: 'lumber', partName: '<b>Leg</b>', name: 'Lumber', displayId: 2 });
    labels.attachLabel('c', new Mesh(), { type: 'comment', name: 'note' });
    const div = labels.labelElement('a')!;
    expect(div.textContent).toBe('<b>Leg</b>');
    expect(div.children).toHaveLength(0);
    expect(labels.labelElement('c')).toBeUndefined();
    expect(div.style.fontSize).toBe('18px');
    source.set('nameAndId');
    expect(div.textContent).toBe('<b>Leg</b> (2)');
    const mediumShadow = div.style.textShadow;
    useAnnotationTextSizeStore.getState().setTextSize('large');
    expect(div.style.fontSize).toBe('24px');
    expect(div.style.textShadow).not.toBe(mediumShadow);
    expect(labels.labelElement('a')).toBe(div); // restyled in place, not rebuilt
    source.set('none');
    expect(mesh.children[0].visible).toBe(false);
    labels.replaceModelRef('a', { type: 'lumber', name: 'Lumber', displayId: 4 });
    source.set('name');
    expect(div.textContent).toBe('Lumber');
    labels.dispose();
    expect(mesh.children).toHaveLength(0);
  });
});
