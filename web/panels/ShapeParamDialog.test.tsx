// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ExtrudeShape } from '../document/recordTypes';
import { i18n } from '../i18n';
import { extrudeParamKind, ShapeParamDialog } from './ShapeParamDialog';

beforeEach(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => cleanup());

describe('extrudeParamKind', () => {
  it.each<[ExtrudeShape | undefined, 'number' | 'text' | undefined]>([
    ['panel', 'number'],
    ['roundHole', 'number'],
    ['hexagonalHole', 'number'],
    ['pipe', 'number'],
    ['frustum', 'number'],
    ['text', 'text'],
    ['square', undefined],
    ['sphere', undefined],
    ['circle', undefined],
    [undefined, undefined],
  ])('%s → %s', (shape, kind) => expect(extrudeParamKind(shape) ?? undefined).toBe(kind));
});

describe('ShapeParamDialog', () => {
  const handlers = () => ({ onLiveChange: vi.fn(), onConfirm: vi.fn(), onCancel: vi.fn(), onAddToDrawing: vi.fn() });

  it('sends the initial text once, focuses the input and gives "Text" for an empty one on Enter', () => {
    const h = handlers();
    render(<ShapeParamDialog open shape="text" {...h} />);
    const input = screen.getByPlaceholderText('Text');
    expect(document.activeElement).toBe(input);
    expect(h.onLiveChange.mock.calls).toEqual([[{ text: '' }]]);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(h.onConfirm).toHaveBeenCalledWith({ text: 'Text' });
    fireEvent.change(input, { target: { value: 'Hi' } });
    expect(h.onLiveChange).toHaveBeenLastCalledWith({ text: 'Hi' });
    fireEvent.click(screen.getByRole('button', { name: 'Add to scene' }));
    expect(h.onAddToDrawing).toHaveBeenCalledWith({ text: 'Hi' });
  });

  it('asks a number shape for its value under its own title, and opens nothing for a square', () => {
    const h = handlers();
    const { rerender } = render(<ShapeParamDialog open shape="pipe" initialNumber={0.02} {...h} />);
    expect(screen.getByText('Enter the pipe inner diameter')).toBeTruthy();
    expect(h.onLiveChange.mock.calls).toEqual([[{ number: 0.02 }]]);
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(h.onConfirm).toHaveBeenCalledWith({ number: 0.02 });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(h.onCancel).toHaveBeenCalled();
    rerender(<ShapeParamDialog open shape="square" {...h} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('button', { name: 'OK' })).toBeNull();
  });
});
