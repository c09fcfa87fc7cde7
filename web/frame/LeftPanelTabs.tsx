import {
  mdiChevronDown,
  mdiChevronUp,
  mdiFolderOutline,
  mdiPaletteOutline,
  mdiPlusBoxOutline,
} from '@mdi/js';
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Tooltip } from './components/Tooltip';
import { useIsNarrowElement } from './components/widthHooks';
import { Icon } from './components/Icon';
import { StandardPanel } from '../materials/ui/StandardPanel';
import { PaintPanel } from '../materials/ui/paint/PaintPanel';
import { useLeftPanelStore, type LeftPanelTab } from '../state/leftPanelStore';
import { SceneTreePanel } from '../panels/SceneTreePanel';

interface TabDef {
  tab: LeftPanelTab;
  label: string;
  icon: string;
  emphasised: boolean;
}

const TABS: readonly TabDef[] = [
  { tab: 'scene', label: 'panel.left.tabFolder', icon: mdiFolderOutline, emphasised: false },
  { tab: 'paint', label: 'panel.left.tabPaint', icon: mdiPaletteOutline, emphasised: false },
  { tab: 'standard', label: 'panel.left.tabAdd', icon: mdiPlusBoxOutline, emphasised: true },
];

const PANEL_WIDTH_PX = 380;

/** The tab strip of the left panel, floating over the top left of the viewport box. */
export function LeftPanelTabs() {
  const { t } = useTranslation();
  const activeTab = useLeftPanelStore((s) => s.activeTab);
  const mode = useLeftPanelStore((s) => s.mode);
  const activateTab = useLeftPanelStore((s) => s.activateTab);
  const setMode = useLeftPanelStore((s) => s.setMode);
  const expanded = mode === 'expanded';
  const [viewBox, setViewBox] = useState<Element | null>(null);
  const narrow = useIsNarrowElement(viewBox);
  const attach = useCallback((el: HTMLDivElement | null) => setViewBox(el?.parentElement ?? null), []);

  const onTab = (tab: LeftPanelTab) => {
    if (expanded && tab === activeTab) setMode('compact');
    else activateTab(tab);
  };

  const tabClass = (def: TabDef): string => {
    const current = expanded && def.tab === activeTab;
    if (def.emphasised) {
      if (current) return 'bg-bg-panel text-accent2 font-bold';
      const filled = !expanded || activeTab === 'scene';
      return filled ? 'bg-accent2 text-accent2-fg font-bold' : 'text-accent2 font-bold';
    }
    return current ? 'bg-bg-panel text-accent' : 'text-fg-secondary hover:bg-bg-hover';
  };

  const column = expanded && activeTab !== 'scene';
  return (
    <div
      className={`absolute top-0 left-0 z-20 flex flex-col ${column ? 'bottom-0' : ''}`}
      style={{
        width: expanded ? PANEL_WIDTH_PX : undefined,
        pointerEvents: expanded && activeTab === 'scene' ? 'none' : undefined,
        background: column ? 'color-mix(in srgb, var(--color-bg-panel) 8%, transparent)' : undefined,
        backdropFilter: column ? 'blur(2px)' : undefined,
      }}
      data-testid="left-panel"
      ref={attach}
    >
      <div
        role="tablist"
        aria-label={t('panel.left.tabAria')}
        className="flex shrink-0 pointer-events-auto group"
      >
        {TABS.map((def) => {
          const foldsHere = expanded && def.tab === activeTab;
          const tip = foldsHere ? t('panel.left.foldTip') : t(`${def.label}Tip`);
          return (
            <Tooltip key={def.tab} content={tip} placement="bottom">
              <button
                type="button"
                role="tab"
                aria-selected={expanded && def.tab === activeTab}
                  aria-label={narrow ? t(def.label) : undefined}
                className={`flex items-center gap-1 px-2 h-8 text-[13px] cursor-pointer ${tabClass(def)}`}
                onClick={() => onTab(def.tab)}
              >
                <Icon path={def.icon} size="17.5px" />
                {!narrow && <span>{t(def.label)}</span>}
                {!def.emphasised && (
                  <span
                    className={foldsHere ? '' : expanded ? 'invisible' : 'opacity-0 group-hover:opacity-70'}
                  >
                    <Icon path={foldsHere ? mdiChevronUp : mdiChevronDown} size="16px" />
                  </span>
                )}
              </button>
            </Tooltip>
          );
        })}
      </div>
      <div
        className="min-h-0 flex-1 overflow-hidden transition-[max-height,opacity] duration-200 ease-out"
        style={expanded ? { maxHeight: '100%', opacity: 1 } : { maxHeight: 0, opacity: 0, width: 0 }}
        aria-hidden={!expanded}
        inert={!expanded}
        data-slot={`left-${activeTab}`}
      >
        {expanded && activeTab === 'standard' && <StandardPanel />}
        {activeTab === 'scene' && (
          // As tall as its rows (up to a limit): below it the 3D view takes the pointer.
          <div className="flex flex-col max-h-[min(60vh,640px)] border-r border-b border-border shadow-md">
            <SceneTreePanel />
          </div>
        )}
        {expanded && activeTab === 'paint' && <PaintPanel />}
      </div>
    </div>
  );
}
