// What the paint panel does when a paint is picked: the design keeps a copy, the tool is armed.
import { usePaintToolStore } from '../../../state/paintToolStore';
import { paintStatusText } from '../../paintForm';
import { usePaintStore } from '../../paintStore';
import type { Paint } from '../../paints';
import { rgbToHex } from '../colorText';

export function pickPaint(paint: Paint): void {
  usePaintStore.getState().recordPaintUsage(paint.id, paint);
  usePaintToolStore.getState().setActiveTool({
    kind: 'paint',
    paintId: paint.id,
    color: rgbToHex(paint.color),
    statusText: paintStatusText(paint),
  });
}
