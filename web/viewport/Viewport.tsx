import { useEffect, useRef, type DragEvent } from 'react';
import { useEditorStore } from '../state/editorStore';
import { EditorViewport } from './EditorViewport';

function guardUnsavedLeave(event: BeforeUnloadEvent): void {
  if (!useEditorStore.getState().isDirty) return;
  event.preventDefault();
  // Older engines still want the return value set to ask.
  event.returnValue = '';
}

function stopDefault(event: DragEvent<HTMLDivElement>): void {
  event.preventDefault();
  event.stopPropagation();
}

/** Hosts the one engine: mounts it into its element and takes it out again on unmount. */
export function Viewport() {
  const hostRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return undefined;
    const viewport = EditorViewport.getInstance();
    viewport.mount(host);
    window.addEventListener('beforeunload', guardUnsavedLeave);
    return () => {
      window.removeEventListener('beforeunload', guardUnsavedLeave);
      viewport.unmount();
    };
  }, []);

  return (
    <div
      ref={hostRef}
      className="viewport-host relative w-full h-full overflow-hidden"
      data-testid="viewport"
      // A file dropped here must never make the browser leave the page and the open design.
      onDragOver={stopDefault}
      onDragEnter={stopDefault}
      onDrop={stopDefault}
    />
  );
}
