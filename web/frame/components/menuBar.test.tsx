// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MenuBar, MenuButton, MenuItem, MenuSeparator, MenuSubmenu, SUBMENU_CLOSE_DELAY_MS } from './MenuBar';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('menu primitives', () => {
  it.each([
    ['MenuButton', () => <MenuButton label="File" />],
    ['MenuItem', () => <MenuItem label="New" />],
    ['MenuSubmenu', () => <MenuSubmenu label="Export" />],
  ])('%s outside a MenuBar throws', (name, make) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => render(make())).toThrow(`${name} must be used inside <MenuBar>`);
  });

  function Bar({ onNew = () => undefined, onStl = () => undefined }: { onNew?: () => void; onStl?: () => void }) {
    return (
      <MenuBar>
        <MenuButton label="File">
          <MenuItem label="New" shortcut="Ctrl+N" onSelect={onNew} />
          <MenuItem label="Locked" disabled onSelect={onNew} />
          <MenuSeparator />
          <MenuSubmenu label="Export">
            <MenuItem label="STL..." onSelect={onStl} />
          </MenuSubmenu>
          <MenuSubmenu label="Recent" disabled>
            <MenuItem label="never" />
          </MenuSubmenu>
        </MenuButton>
        <MenuButton label="View">
          <MenuItem label="Shadow" checked onSelect={() => undefined} />
        </MenuButton>
      </MenuBar>
    );
  }

  it('has the roles and states of a menu bar', () => {
    render(<Bar />);
    expect(screen.getByRole('menubar')).toBeTruthy();
    const file = screen.getByRole('menuitem', { name: 'File' });
    expect(file.getAttribute('aria-haspopup')).toBe('menu');
    expect(file.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(file);
    expect(file.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByRole('menu', { name: 'File' })).toBeTruthy();
    expect(screen.getByText('Ctrl+N')).toBeTruthy();
    expect(screen.getByText('Locked').closest('[role=menuitem]')?.getAttribute('aria-disabled')).toBe('true');
    // Hovering another top-level button while a menu is open switches to it.
    fireEvent.pointerEnter(screen.getByRole('menuitem', { name: 'View' }));
    const shadow = screen.getByRole('menuitemcheckbox', { name: 'Shadow' });
    expect(shadow.getAttribute('aria-checked')).toBe('true');
    expect(screen.queryByText('New')).toBeNull();
  });

  it('chooses with the keyboard through a submenu, and Escape closes one level', () => {
    const onStl = vi.fn();
    render(<Bar onStl={onStl} />);
    const file = screen.getByRole('menuitem', { name: 'File' });
    file.focus();
    fireEvent.keyDown(file, { key: 'ArrowDown' });
    expect(document.activeElement?.textContent).toContain('New');
    // Down skips the disabled row: New, Export.
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    expect(document.activeElement?.textContent).toContain('Export');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowRight' });
    expect(document.activeElement?.textContent).toBe('STL...');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByText('STL...')).toBeNull();
    expect(document.activeElement?.textContent).toContain('Export');
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowRight' });
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    expect(onStl).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('a disabled item does nothing and a disabled submenu never opens', () => {
    const onNew = vi.fn();
    render(<Bar onNew={onNew} />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'File' }));
    fireEvent.click(screen.getByText('Locked'));
    expect(onNew).not.toHaveBeenCalled();
    const recent = screen.getByText('Recent').closest('[role=menuitem]')!;
    fireEvent.pointerEnter(recent);
    fireEvent.click(recent);
    expect(screen.queryByText('never')).toBeNull();
    fireEvent.click(screen.getByText('New'));
    expect(onNew).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('a submenu waits before closing and stays when the pointer reaches it', () => {
    vi.useFakeTimers();
    render(<Bar />);
    fireEvent.click(screen.getByRole('menuitem', { name: 'File' }));
    const row = screen.getByText('Export').closest('[role=menuitem]')!;
    fireEvent.pointerEnter(row);
    fireEvent.pointerLeave(row);
    act(() => void vi.advanceTimersByTime(SUBMENU_CLOSE_DELAY_MS - 10));
    fireEvent.pointerEnter(screen.getByRole('menu', { name: 'Export' }));
    act(() => void vi.advanceTimersByTime(200));
    expect(screen.getByText('STL...')).toBeTruthy();
    fireEvent.pointerLeave(screen.getByRole('menu', { name: 'Export' }));
    act(() => void vi.advanceTimersByTime(SUBMENU_CLOSE_DELAY_MS));
    expect(screen.queryByText('STL...')).toBeNull();
  });
});
