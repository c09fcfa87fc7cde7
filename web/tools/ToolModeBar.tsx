// The floating bar at the top of the 3D view that switches between moving, rotating, resizing and
// edge editing.
import { mdiCursorMove, mdiResize, mdiRotate3dVariant, mdiVectorSquareEdit } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { useShallow } from 'zustand/react/shallow';
import { Icon } from '../frame/components/Icon';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore, type ToolMode } from '../state/editorStore';
import { useLeftPanelStore } from '../state/leftPanelStore';
import { useObjectStore } from '../state/objectStore';
import { EditorViewport } from '../viewport/EditorViewport';

type BarMode = Extract<ToolMode, 'move' | 'rotate' | 'scale' | 'edge'>;

const ENTRIES: { mode: BarMode; icon: string }[] = [
  { mode: 'move', icon: mdiCursorMove },
  { mode: 'rotate', icon: mdiRotate3dVariant },
  { mode: 'scale', icon: mdiResize },
  { mode: 'edge', icon: mdiVectorSquareEdit },
];

/** Whether the primary object allows shape and edge editing; true without one. */
function usePrimaryAnswers(): { shape: boolean; edge: boolean; count: number } {
  return useObjectStore(
    useShallow((s) => {
      const { primarySelectionId, selectedObjectIds } = useEditorStore.getState();
      const id = primarySelectionId ?? selectedObjectIds[0] ?? null;
      const primary = id ? s.objects.find((o) => o.id === id) : undefined;
      return {
        shape: primary ? primary.isShapeEditable() : true,
        edge: primary ? primary.isEdgeCutEditable() : true,
        count: selectedObjectIds.length,
      };
    }),
  );
}

export function ToolModeBar() {
  const { t } = useTranslation();
  const appMode = useAppModeStore((s) => s.appMode);
  const toolMode = useEditorStore((s) => s.toolMode);
  // Re-read the primary's answers whenever the selection changes, not only the objects.
  useEditorStore(useShallow((s) => [s.primarySelectionId, s.selectedObjectIds]));
  const dimmedByPanel = useLeftPanelStore(
    (s) => s.mode === 'expanded' && (s.activeTab === 'paint' || s.activeTab === 'standard'),
  );
  const primary = usePrimaryAnswers();
  const movable = appMode === 'movable';
  const dimmed = !movable && dimmedByPanel;
  const entries = movable ? ENTRIES.filter((e) => e.mode === 'move' || e.mode === 'rotate') : ENTRIES;

  const disabledFor = (mode: BarMode): boolean => {
    if (dimmed) return true;
    if ((mode === 'scale' || mode === 'edge') && !primary.shape) return true;
    if (mode === 'edge' && (!primary.edge || primary.count > 1)) return true;
    return false;
  };

  const choose = (mode: BarMode): void => {
    useEditorStore.getState().setToolMode(mode);
    EditorViewport.getInstance().updateTransformMode();
  };

  return (
    <div
      role="group"
      aria-label={t('toolbar.group.operation')}
      aria-hidden={dimmed || undefined}
      data-testid="viewport.toolModeBar"
      className="tool-mode-bar absolute top-2 left-1/2 -translate-x-1/2 z-10 flex gap-[2px] p-[2px] rounded-md border border-border shadow bg-bg-panel/70 hover:bg-bg-panel/95 focus-within:bg-bg-panel/95 transition-opacity"
      style={{ opacity: dimmed ? 0.25 : 1, pointerEvents: dimmed ? 'none' : undefined }}
    >
      {entries.map(({ mode, icon }) => {
        const disabled = disabledFor(mode);
        const pressed = toolMode === mode;
        return (
          <button
            key={mode}
            type="button"
            title={t(`toolbar.tool.${mode}Tip`)}
            aria-pressed={pressed}
            disabled={disabled}
            tabIndex={disabled ? -1 : 0}
            data-testid={`viewport.toolModeBar.${mode}`}
            onClick={() => choose(mode)}
            className={`flex flex-col items-center justify-center min-w-[56px] h-[48px] px-1 rounded ${
              pressed ? 'bg-accent text-accent-fg' : 'hover:bg-bg-hover text-fg-primary'
            }`}
            style={disabled ? { opacity: 0.4, cursor: 'not-allowed' } : undefined}
          >
            <Icon path={icon} size="20px" />
            <span className="text-[10px] leading-tight">{t(`toolbar.tool.${mode}`)}</span>
          </button>
        );
      })}
    </div>
  );
}
