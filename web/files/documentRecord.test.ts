// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { baseNameOf, isUntitledName, projectFingerprintText, sanitizeFileName } from './documentRecord';

afterEach(() => resetEditorState());

describe('file names', () => {
  it.each([
    ['a/b:c', 'a_b_c'],
    ['棚 1', '棚 1'],
    [' .. . ', 'untitled'],
    ['..hidden..', 'hidden'],
    ['tab\there\u007f"<>|*?\\', 'tab_here________'],
  ])('sanitizeFileName(%j) is %j', (text, expected) => {
    expect(sanitizeFileName(text, 'untitled')).toBe(expected);
  });

  it.each([
    ['/home/me/Shelf.brenv4', 'Shelf'],
    ['C:\\work\\棚.v2.brenv4', '棚.v2'],
    ['/home/me/.hidden', '.hidden'],
    ['/home/me/', 'fallback'],
    ['noext', 'noext'],
  ])('baseNameOf(%j) is %j', (path, expected) => {
    expect(baseNameOf(path, 'fallback')).toBe(expected);
  });

  it('counts the untitled text of every language, and only that, as untitled', () => {
    expect(['', '無題', 'Untitled'].map(isUntitledName)).toEqual([true, true, true]);
    expect(['untitled', 'Shelf'].map(isUntitledName)).toEqual([false, false]);
  });
});

describe('projectFingerprintText', () => {
  it('changes with the design and not otherwise', () => {
    const empty = projectFingerprintText(useObjectStore.getState().objects);
    expect(projectFingerprintText(useObjectStore.getState().objects)).toBe(empty);
    useObjectStore.getState().addObject('lumber');
    const one = projectFingerprintText(useObjectStore.getState().objects);
    expect(one).not.toBe(empty);
    useLayerStore.getState().updateLayer(0, { name: 'Bench' });
    expect(projectFingerprintText(useObjectStore.getState().objects)).not.toBe(one);
    expect(JSON.parse(one).camera).toEqual({ position: { x: 0, y: 0, z: 0 }, target: { x: 0, y: 0, z: 0 } });
    expect(JSON.parse(one).thumbnail).toBeUndefined();
  });
});
