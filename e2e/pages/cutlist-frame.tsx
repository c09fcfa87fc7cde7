// The real frame (as the panels page has it) with the handles the cut-list mode's browser checks
// need: what the sheet holds, and where a part or an empty spot of the sheet is on the screen.
import './panels';
import { Box3, Vector3 } from 'three';
import { CutListBase } from '../../web/cutlist/CutListItems';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { newDocument } from '../../web/files/projectFlows';

const manager = () => CutListManager.getInstance();

function sheetCanvas(): HTMLCanvasElement | null {
  return document.querySelector<HTMLCanvasElement>('[data-testid="cutlist-sheet-canvas"] canvas');
}

Object.assign((window as unknown as { panelsTest: Record<string, unknown> }).panelsTest, {
  cutlist: {
    /** The stock pieces in sheet order: the parts each carries, and its length in millimetres. */
    stocks(): { parts: string[]; lengthMm: number; customMm: number | null }[] {
      return manager()
        .ItemList.filter((item): item is CutListBase => item instanceof CutListBase)
        .map((base) => ({
          parts: base.PartsList.map((p) => p.ID),
          lengthMm: Math.round(base.BaseLength * 1000),
          customMm: base.CustomBaseLengthMm,
        }));
    },
    /** Where the middle of a part is drawn on the screen, or null while it is not drawn. */
    partPoint(id: string): { x: number; y: number } | null {
      const canvas = sheetCanvas();
      const part = manager()
        .ItemList.flatMap((item) => (item instanceof CutListBase ? item.PartsList : []))
        .find((p) => p.ID === id);
      const mesh = part?.BuiltMesh;
      if (!canvas || !mesh) return null;
      manager().Scene.updateMatrixWorld(true);
      const centre = new Box3().setFromObject(mesh).getCenter(new Vector3()).project(manager().Camera);
      const r = canvas.getBoundingClientRect();
      return { x: r.left + ((centre.x + 1) / 2) * r.width, y: r.top + ((1 - centre.y) / 2) * r.height };
    },
    /** A point of the sheet away from every stock piece (none when the sheet is full). */
    emptyPoint(): { x: number; y: number } | null {
      const canvas = sheetCanvas();
      if (!canvas) return null;
      const r = canvas.getBoundingClientRect();
      for (let fy = 0.95; fy > 0.3; fy -= 0.05)
        for (let fx = 0.5; fx < 0.95; fx += 0.05) {
          const x = r.left + fx * r.width;
          const y = r.top + fy * r.height;
          const clear = [-12, 0, 12].every((d) => !manager().PickBaseAtClient(x + d, y + d));
          if (clear) return { x, y };
        }
      return null;
    },
    isDragging: () => manager().IsDragging,
    newDocument,
  },
});
