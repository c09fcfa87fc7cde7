import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { changedOnly } from './changedOnly';
import { readStoredChoice, writeStoredText } from './storage';

export interface PaintTool {
  kind: 'paint';
  paintId: string;
  color: string;
  statusText: string;
}

export type ActivePaintTool = { kind: 'none' } | PaintTool | { kind: 'eraser' };
export type PaintScope = 'face' | 'whole' | 'erase' | 'pick';

const SCOPE_KEY = 'brenv4.paintTool.scope';
const NO_TOOL: ActivePaintTool = { kind: 'none' };
const ERASER: ActivePaintTool = { kind: 'eraser' };

interface PaintToolState {
  activeTool: ActivePaintTool;
  paintScope: PaintScope;
  /** The paint to return to after erasing. */
  lastPaintTool: PaintTool | null;
  /** The scope to return to after picking. */
  scopeBeforePick: PaintScope | null;
  setActiveTool: (tool: ActivePaintTool) => void;
  clearActiveTool: () => void;
  setPaintScope: (scope: PaintScope) => void;
  applyPickedPaint: (tool: PaintTool) => void;
}

const storeScope = (scope: PaintScope): void => {
  if (scope !== 'pick') writeStoredText(SCOPE_KEY, scope);
};

const storedScope: PaintScope = readStoredChoice<PaintScope>(SCOPE_KEY, ['face', 'whole', 'erase']) ?? 'face';

export const usePaintToolStore = create<PaintToolState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    return {
      activeTool: storedScope === 'erase' ? ERASER : NO_TOOL,
      paintScope: storedScope,
      lastPaintTool: null,
      scopeBeforePick: null,
      setActiveTool: (tool) => {
        const { paintScope, scopeBeforePick } = get();
        if (tool.kind === 'paint' && (paintScope === 'erase' || paintScope === 'pick')) {
          const scope: PaintScope = paintScope === 'erase' ? 'face' : (scopeBeforePick ?? 'face');
          storeScope(scope);
          set({ activeTool: tool, paintScope: scope, lastPaintTool: null, scopeBeforePick: null });
          return;
        }
        set({ activeTool: tool });
      },
      clearActiveTool: () => set({ activeTool: NO_TOOL, lastPaintTool: null, scopeBeforePick: null }),
      setPaintScope: (scope) => {
        const { paintScope, activeTool, lastPaintTool } = get();
        if (scope === paintScope) return;
        if (scope === 'pick') {
          const back: PaintScope = paintScope === 'erase' || paintScope === 'pick' ? 'face' : paintScope;
          set({ paintScope: 'pick', scopeBeforePick: back });
          return;
        }
        storeScope(scope);
        if (scope === 'erase') {
          const remembered = activeTool.kind === 'paint' ? activeTool : lastPaintTool;
          set({ paintScope: 'erase', activeTool: ERASER, lastPaintTool: remembered, scopeBeforePick: null });
          return;
        }
        if (paintScope === 'erase' && lastPaintTool) {
          set({ paintScope: scope, activeTool: lastPaintTool, lastPaintTool: null, scopeBeforePick: null });
          return;
        }
        set({ paintScope: scope, scopeBeforePick: null });
      },
      applyPickedPaint: (tool) => {
        const scope = get().scopeBeforePick ?? 'face';
        storeScope(scope);
        set({ activeTool: tool, paintScope: scope, scopeBeforePick: null });
      },
    };
  }),
);
