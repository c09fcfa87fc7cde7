// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBooleanObject, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import { i18n } from '../i18n/index';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { ToolModeBar } from './ToolModeBar';

type Mode = 'move' | 'rotate' | 'scale' | 'edge';
const MODES: Mode[] = ['move', 'rotate', 'scale', 'edge'];

function shown(): Record<string, 'on' | 'off'> {
  const out: Record<string, 'on' | 'off'> = {};
  for (const mode of MODES) {
    const button = screen.queryByTestId(`viewport.toolModeBar.${mode}`) as HTMLButtonElement | null;
    if (button) out[mode] = button.disabled ? 'off' : 'on';
  }
  return out;
}

beforeEach(async () => {
  resetEditorState();
  await i18n.changeLanguage('en');
  useLeftPanelStore.setState({ activeTab: 'scene', mode: 'expanded' });
});
afterEach(() => {
  cleanup();
  resetEditorState();
});

const lumber = (id: string) => createLumber({ id }) as ModelPlain;
const solid = (id: string) => createBooleanObject([], [], [], { id }) as ModelPlain;

describe('ToolModeBar', () => {
  it.each<[string, () => void, Record<string, 'on' | 'off'>, boolean]>([
    ['nothing selected', () => {}, { move: 'on', rotate: 'on', scale: 'on', edge: 'on' }, false],
    [
      'two selected',
      () => {
        useObjectStore.getState().restoreSnapshot([lumber('a'), lumber('b')], ['a', 'b']);
      },
      { move: 'on', rotate: 'on', scale: 'on', edge: 'off' },
      false,
    ],
    [
      'a shape that cannot be edited',
      () => {
        useObjectStore.getState().restoreSnapshot([solid('s')], ['s']);
      },
      { move: 'on', rotate: 'on', scale: 'off', edge: 'off' },
      false,
    ],
    [
      'the paint tab open',
      () => useLeftPanelStore.setState({ activeTab: 'paint', mode: 'expanded' }),
      { move: 'off', rotate: 'off', scale: 'off', edge: 'off' },
      true,
    ],
    [
      'the standard tab folded away',
      () => useLeftPanelStore.setState({ activeTab: 'standard', mode: 'compact' }),
      { move: 'on', rotate: 'on', scale: 'on', edge: 'on' },
      false,
    ],
    [
      'the movable mode, the paint tab open',
      () => {
        useAppModeStore.setState({ appMode: 'movable' });
        useLeftPanelStore.setState({ activeTab: 'paint', mode: 'expanded' });
      },
      { move: 'on', rotate: 'on' },
      false,
    ],
  ])('%s', (_, arrange, expected, dimmed) => {
    arrange();
    render(<ToolModeBar />);
    expect(shown()).toEqual(expected);
    const bar = screen.getByTestId('viewport.toolModeBar');
    expect(bar.getAttribute('aria-hidden') === 'true').toBe(dimmed);
    expect(bar.style.opacity).toBe(dimmed ? '0.25' : '1');
  });

  it('a click sets the tool; the pressed button follows the store', () => {
    render(<ToolModeBar />);
    fireEvent.click(screen.getByTestId('viewport.toolModeBar.rotate'));
    expect(useEditorStore.getState().toolMode).toBe('rotate');
    expect(screen.getByTestId('viewport.toolModeBar.rotate').getAttribute('aria-pressed')).toBe('true');
    act(() => useEditorStore.getState().setToolMode('move'));
    expect(screen.getByTestId('viewport.toolModeBar.move').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('group', { name: 'Tool' })).toBeTruthy();
    expect(screen.getByTestId('viewport.toolModeBar.edge').title).toBe('Edge edit (E)');
  });
});
