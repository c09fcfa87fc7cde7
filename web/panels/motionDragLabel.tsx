// The floating label that follows a dragged motion: its name and kind, and whether the drop
// moves or (Shift held) copies. The browser's own drag image is replaced by a transparent one.
import type { DragEvent } from 'react';
import { t } from '../state/links';

const TRANSPARENT = typeof Image !== 'undefined' ? new Image() : null;
if (TRANSPARENT)
  TRANSPARENT.src = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

let label: HTMLDivElement | null = null;
let follow: ((event: globalThis.DragEvent) => void) | null = null;

function end(): void {
  if (follow) document.removeEventListener('dragover', follow, true);
  follow = null;
  label?.remove();
  label = null;
  document.body.classList.remove('resizing-side-panel');
}

function start(event: DragEvent<HTMLElement>, text: string): void {
  end();
  if (TRANSPARENT) event.dataTransfer.setDragImage(TRANSPARENT, 0, 0);
  const box = document.createElement('div');
  box.className =
    'fixed z-[9999] pointer-events-none flex items-center gap-2 px-2 py-1 rounded bg-bg-panel text-fg-primary text-[12px] shadow-lg border border-border-subtle';
  box.dataset.testid = 'motion-drag-label';
  const name = document.createElement('span');
  name.textContent = text;
  const badge = document.createElement('span');
  badge.className = 'px-1 rounded text-white text-[11px] bg-accent';
  badge.textContent = t('panel.simulation.dropMove');
  box.append(name, badge);
  document.body.append(box);
  label = box;
  document.body.classList.add('resizing-side-panel');
  const place = (x: number, y: number, copy: boolean) => {
    box.style.left = `${x + 12}px`;
    box.style.top = `${y + 8}px`;
    badge.textContent = t(copy ? 'panel.simulation.dropCopy' : 'panel.simulation.dropMove');
    badge.style.background = copy ? 'var(--color-accent2, var(--color-accent))' : '';
  };
  place(event.clientX, event.clientY, event.shiftKey);
  follow = (e) => place(e.clientX, e.clientY, e.shiftKey);
  document.addEventListener('dragover', follow, true);
  document.addEventListener('drop', end, { capture: true, once: true });
}

export function useMotionDragLabel() {
  return { start, end };
}
