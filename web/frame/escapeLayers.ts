import { useEffect, useRef } from 'react';

// Every owner of an Escape key (an open modal, popup, or a number field being edited) pushes a layer
// when it opens. One window listener in the capture phase gives the key to the topmost layer only, so
// a field or popup inside a dialog takes it before the dialog, and a question raised over a dialog
// closes alone.

type EscapeHandler = (event: KeyboardEvent) => void;

interface Layer {
  handler: EscapeHandler;
  /** A mode's own layer: it stays under every other layer, whenever either was pushed. */
  base: boolean;
}

const layers: Layer[] = [];

function onWindowKeyDown(event: KeyboardEvent): void {
  if (event.key !== 'Escape' && event.key !== 'Esc') return;
  // Escape during an input method's composition cancels the composition, nothing else.
  if (event.isComposing) return;
  const top = layers[layers.length - 1];
  if (!top) return;
  event.stopPropagation();
  event.preventDefault();
  top.handler(event);
}

/**
 * Pushes an Escape layer on top of the open ones; the answer removes it again (idempotent). A `base`
 * layer (a mode view leaving its mode) goes under every other layer instead, so a field, menu or
 * dialog open over the view takes the key first.
 */
export function pushEscapeLayer(handler: EscapeHandler, options: { base?: boolean } = {}): () => void {
  const layer: Layer = { handler, base: options.base === true };
  if (layer.base) {
    const firstOrdinary = layers.findIndex((l) => !l.base);
    layers.splice(firstOrdinary < 0 ? layers.length : firstOrdinary, 0, layer);
  } else layers.push(layer);
  if (layers.length === 1) window.addEventListener('keydown', onWindowKeyDown, true);
  return () => {
    const index = layers.indexOf(layer);
    if (index < 0) return;
    layers.splice(index, 1);
    if (layers.length === 0) window.removeEventListener('keydown', onWindowKeyDown, true);
  };
}

export function openEscapeLayerCount(): number {
  return layers.length;
}

/** Holds an Escape layer while `active` is true; the latest `onEscape` is called. */
export function useEscapeLayer(active: boolean, onEscape: EscapeHandler): void {
  const handlerRef = useRef(onEscape);
  useEffect(() => {
    handlerRef.current = onEscape;
  });
  useEffect(() => {
    if (!active) return undefined;
    return pushEscapeLayer((event) => handlerRef.current(event));
  }, [active]);
}
