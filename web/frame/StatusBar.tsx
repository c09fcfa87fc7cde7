import { mdiGauge, mdiMagnet, mdiMagnifyPlusOutline, mdiVolumeHigh, mdiVolumeOff } from '@mdi/js';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Icon } from './components/Icon';
import { Tooltip } from './components/Tooltip';
import { useAppModeStore } from '../state/appModeStore';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { PIXEL_RATIO_STEPS, useSettingsStore } from '../state/settingsStore';

const SEPARATED = 'pl-2 ml-2 border-l border-white/30';

/** The graphics value: "Auto", or the manual step's pixel ratio with two decimals. */
export function graphicsQualityValue(quality: string, step: number, autoText: string): string {
  if (quality === 'auto') return autoText;
  return (PIXEL_RATIO_STEPS[step] ?? 1).toFixed(2);
}

function QuickButton(props: {
  icon: string;
  label: string;
  value: string;
  tip: string;
  dimmed?: boolean;
  onClick: () => void;
}) {
  return (
    <Tooltip content={props.tip}>
      <button
        type="button"
        className="flex items-center gap-1 px-2 h-full cursor-pointer hover:bg-white/15"
        style={{ opacity: props.dimmed ? 0.6 : 1 }}
        aria-label={`${props.label}: ${props.value}`}
        onClick={props.onClick}
      >
        <Icon path={props.icon} size="22px" />
        <span>{props.value}</span>
      </button>
    </Tooltip>
  );
}

function NavHint() {
  const { t } = useTranslation();
  const style = useSettingsStore((s) => s.viewNavStyle) ?? 'trackpad';
  const openSettings = useDialogStore((s) => s.openSettings);
  const keys =
    style === 'mouse'
      ? ['status.navHint.mousePan', 'status.navHint.mouseRotate', 'status.navHint.mouseZoom']
      : ['status.navHint.pan', 'status.navHint.rotate', 'status.navHint.zoom'];
  const actions = ['status.navHint.panAction', 'status.navHint.rotateAction', 'status.navHint.zoomAction'];
  const pairs = keys.map((key, i) => [t(key), t(actions[i])] as const);
  return (
    <Tooltip content={t(style === 'mouse' ? 'status.navHint.mouseTip' : 'status.navHint.tip')}>
      <button
        type="button"
        className="flex items-center gap-2 px-2 h-full cursor-pointer hover:bg-white/15"
        onClick={() => openSettings('edit')}
      >
        {/* The hidden separators make the name read "Two fingers: Pan, …" and keep the visible text in it. */}
        {pairs.map(([key, action], i) => (
          <span key={key} className="flex items-center gap-1">
            <kbd className="px-1 rounded border border-white/40 text-[12px] font-sans">
              {key}
              <span className="sr-only">:</span>
            </kbd>
            <span>
              {action}
              {i < pairs.length - 1 && <span className="sr-only">,</span>}
            </span>
          </span>
        ))}
      </button>
    </Tooltip>
  );
}

function Rule(): ReactNode {
  return <span className="w-px h-3/5 bg-white/30" aria-hidden />;
}

export function StatusBar() {
  const { t } = useTranslation();
  const appMode = useAppModeStore((s) => s.appMode);
  const toolMode = useEditorStore((s) => s.toolMode);
  const selectedCount = useEditorStore((s) => s.selectedObjectIds.length);
  const statusMessage = useEditorStore((s) => s.statusMessage);
  const paintToolStatus = useEditorStore((s) => s.paintToolStatus);
  const isAutoSaving = useEditorStore((s) => s.isAutoSaving);
  const uiZoom = useSettingsStore((s) => s.uiZoom);
  const graphicsQuality = useSettingsStore((s) => s.graphicsQuality);
  const manualStep = useSettingsStore((s) => s.manualPixelRatioStep);
  const snapEnabled = useSettingsStore((s) => s.snapEnabled);
  const sfxEnabled = useSettingsStore((s) => s.sfxEnabled);
  const openSettings = useDialogStore((s) => s.openSettings);
  const movable = appMode === 'movable';
  const onOff = (on: boolean) => t(on ? 'status.quick.on' : 'status.quick.off');

  return (
    <footer
      className={`flex items-center shrink-0 h-[2.25rem] text-[14px] px-2 select-none ${
        movable ? 'bg-accent2 text-accent2-fg' : 'bg-statusbar-bg text-statusbar-fg'
      }`}
      data-testid="status-bar"
    >
      <div className="flex items-center min-w-0 overflow-hidden whitespace-nowrap">
        {movable && (
          <>
            <span className="px-2 mr-2 rounded bg-white/25 font-semibold">{t('status.movableMode')}</span>
            <span className="mr-3">{t('status.movableModeHint')}</span>
          </>
        )}
        <span>
          {t('tool.label')}: {t(`tool.mode.${toolMode}`)}
        </span>
        {selectedCount > 0 && (
          <span className={`${SEPARATED} text-statusbar-selected`}>
            {t('status.selectedCount', { count: selectedCount })}
          </span>
        )}
        {statusMessage !== '' && <span className={SEPARATED}>{statusMessage}</span>}
        {paintToolStatus !== '' && (
          <span className={SEPARATED}>
            {t('tool.paint')}: {paintToolStatus}
          </span>
        )}
        {isAutoSaving && <span className={SEPARATED}>{t('status.autoSaving')}</span>}
      </div>
      <div className="flex items-center h-full ml-auto shrink-0">
        <NavHint />
        <Rule />
        <QuickButton
          icon={mdiMagnifyPlusOutline}
          label={t('status.quick.uiZoom')}
          value={`${Math.round(uiZoom * 100)}%`}
          tip={t('status.quick.uiZoomTip')}
          onClick={() => openSettings('display')}
        />
        <Rule />
        <QuickButton
          icon={mdiGauge}
          label={t('status.quick.graphics')}
          value={graphicsQualityValue(graphicsQuality, manualStep, t('status.quick.graphicsAuto'))}
          tip={t('status.quick.graphicsTip')}
          onClick={() => openSettings('display')}
        />
        <Rule />
        <QuickButton
          icon={mdiMagnet}
          label={t('status.quick.snap')}
          value={onOff(snapEnabled)}
          tip={t('status.quick.snapTip')}
          dimmed={!snapEnabled}
          onClick={() => openSettings('grid')}
        />
        <Rule />
        <QuickButton
          icon={sfxEnabled ? mdiVolumeHigh : mdiVolumeOff}
          label={t('status.quick.sfx')}
          value={onOff(sfxEnabled)}
          tip={t('status.quick.sfxTip')}
          dimmed={!sfxEnabled}
          onClick={() => openSettings('edit')}
        />
      </div>
    </footer>
  );
}
