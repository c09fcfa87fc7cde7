import { mdiClose, mdiFolderPlusOutline, mdiUnfoldLessHorizontal, mdiUnfoldMoreHorizontal } from '@mdi/js';
import { memo, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Icon } from '../frame/components/Icon';
import { Switch } from '../frame/components/Switch';
import { Tooltip } from '../frame/components/Tooltip';
import { useLayerStore } from '../state/layerStore';
import { noteRender } from './renderCounts';

export interface SceneTreeToolbarProps {
  search: string;
  matchCount: number;
  matchIndex: number;
  movable: boolean;
  colourMode: boolean;
  onSearchText: (text: string) => void;
  onSearchKey: (event: KeyboardEvent<HTMLInputElement>) => void;
  onClearSearch: () => void;
  onAddFolder: () => void;
  onExpandAll: () => void;
  onCollapseAll: () => void;
}

/** Search, add folder, fold all and the colour switch; memoised apart so an object write leaves it alone. */
export const SceneTreeToolbar = memo(function SceneTreeToolbar(p: SceneTreeToolbarProps) {
  noteRender('treeToolbar');
  const { t } = useTranslation();
  const counter = p.search.trim()
    ? p.matchCount === 0
      ? t('panel.layer.searchNoMatch')
      : t('panel.layer.searchMatchPositionTpl', { current: Math.min(p.matchIndex, p.matchCount - 1) + 1, total: p.matchCount })
    : '';
  return (
    <div className="flex items-center gap-1 px-2 py-1 border-b border-border-subtle" style={{ width: p.movable ? '100%' : 380, maxWidth: '100%' }}>
      <div className="relative flex-1 min-w-0 flex items-center">
        <input
          type="search"
          aria-label={t('panel.layer.searchAria')}
          placeholder={t('panel.layer.searchPlaceholder')}
          value={p.search}
          onChange={(e) => p.onSearchText(e.target.value)}
          onKeyDown={p.onSearchKey}
          className="w-full h-6 pl-1.5 pr-16 rounded-sm border border-border-input bg-bg-input text-[12px] outline-none focus-visible:ring-2 focus-visible:ring-accent"
          data-testid="tree.search"
        />
        <span className="absolute right-6 text-[11px] text-fg-secondary tabular-nums" aria-live="polite" data-testid="tree.searchCounter">
          {counter}
        </span>
        {p.search && (
          <button
            type="button"
            aria-label={t('panel.layer.searchClearAria')}
            onClick={p.onClearSearch}
            className="absolute right-1 w-4 h-4 flex items-center justify-center cursor-pointer"
          >
            <Icon path={mdiClose} size="12px" />
          </button>
        )}
      </div>
      {!p.movable && (
        <Tooltip content={t('panel.layer.addFolderTip')}>
          <button type="button" aria-label={t('panel.layer.addFolderAria')} onClick={p.onAddFolder} className="w-6 h-6 flex items-center justify-center rounded-sm cursor-pointer hover:bg-bg-hover" data-testid="tree.addFolder">
            <Icon path={mdiFolderPlusOutline} size="16px" />
          </button>
        </Tooltip>
      )}
      <Tooltip content={t('panel.layer.expandAll')}>
        <button type="button" aria-label={t('panel.layer.expandAll')} onClick={p.onExpandAll} className="w-6 h-6 flex items-center justify-center rounded-sm cursor-pointer hover:bg-bg-hover">
          <Icon path={mdiUnfoldMoreHorizontal} size="16px" />
        </button>
      </Tooltip>
      <Tooltip content={t('panel.layer.collapseAll')}>
        <button type="button" aria-label={t('panel.layer.collapseAll')} onClick={p.onCollapseAll} className="w-6 h-6 flex items-center justify-center rounded-sm cursor-pointer hover:bg-bg-hover">
          <Icon path={mdiUnfoldLessHorizontal} size="16px" />
        </button>
      </Tooltip>
      <Tooltip content={t(p.colourMode ? 'panel.layer.folderColorOffTip' : 'panel.layer.folderColorOnTip')}>
        <span>
          <Switch checked={p.colourMode} onChange={(on) => useLayerStore.getState().setFolderColorModeAll(on)} aria-label={t('panel.layer.folderColorAria')} />
        </span>
      </Tooltip>
    </div>
  );
});
