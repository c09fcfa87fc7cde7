import { mdiContentSaveOutline, mdiEyeOffOutline, mdiEyeOutline, mdiPause, mdiPlay, mdiStop } from '@mdi/js';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { NumberField } from '../components/NumberField';
import { Switch } from '../components/Switch';
import { Tooltip } from '../components/Tooltip';
import { MenuActionId } from '../menuActionIds';
import { runMenuAction } from '../menuController';
import { movablePlayback, useMovablePlaybackFacts } from './movablePlayback';
import { useSelectionFacts } from './selectionFacts';
import { ToolButton } from './ToolButton';

function Rule() {
  return <span className="shrink-0 w-px h-[1.5rem] mx-[0.75rem] bg-border" aria-hidden />;
}

/** The motion mode's toolbar: save, visibility, and the slide show. */
export function MovableToolbar() {
  const { t } = useTranslation();
  const facts = useSelectionFacts();
  const playback = useMovablePlaybackFacts();
  const [staySeconds, setStaySeconds] = useState(2);
  const [waitChoice, setWaitChoice] = useState<boolean | null>(null);
  const hasSlides = playback.slideCount > 0;
  const wait = waitChoice ?? playback.slidesTriggerGroups;

  // Leaving the motion mode stops whatever plays.
  useEffect(() => () => movablePlayback().stopAll(), []);

  const onPlay = () => {
    const p = movablePlayback();
    if (playback.playing) p.stopAll();
    else if (hasSlides) p.startSlides(staySeconds, wait);
    else p.startAllGroups();
  };

  return (
    <div
      className="flex items-center shrink-0 h-[3rem] px-[0.5rem] bg-bg-toolbar border-b border-border whitespace-nowrap"
      role="toolbar"
      data-testid="movable-toolbar"
    >
      <ToolButton
        icon={mdiContentSaveOutline}
        label={t('toolbar.save')}
        tooltip={t('toolbar.saveTip')}
        onClick={() => void runMenuAction(MenuActionId.Save)}
      />
      <Rule />
      <ToolButton
        icon={mdiEyeOffOutline}
        label={t('toolbar.hide')}
        tooltip={t('toolbar.hideTip')}
        disabled={facts.selectedCount === 0}
        onClick={() => void runMenuAction(MenuActionId.HideSelected)}
      />
      <ToolButton
        icon={mdiEyeOutline}
        label={t('toolbar.showAll')}
        tooltip={t('toolbar.showAllTip')}
        disabled={!facts.anyHidden}
        onClick={() => void runMenuAction(MenuActionId.ShowAll)}
      />
      <Rule />
      <div className="flex items-center gap-2">
        <span className="text-[12px]">{t('view.movableSlideGroupLabel')}</span>
        <ToolButton
          icon={playback.playing ? mdiStop : mdiPlay}
          label={t(playback.playing ? 'view.movableStop' : 'view.movableAnimAll')}
          tooltip={t(playback.playing ? 'view.movableStopTip' : 'view.movableAnimAllTip')}
          active={playback.playing}
          disabled={playback.groupCount === 0}
          testId="movable-play"
          onClick={onPlay}
        />
        <ToolButton
          icon={mdiPause}
          label={t(playback.paused ? 'view.movableResume' : 'view.movablePause')}
          tooltip={t(playback.paused ? 'view.movableResumeTip' : 'view.movablePauseTip')}
          active={playback.paused}
          disabled={!playback.playing}
          testId="movable-pause"
          onClick={() => movablePlayback().togglePause()}
        />
        <Tooltip content={t('dialog.snapDurationTip')} placement="bottom">
          <span className="inline-flex">
            <NumberField
              className="w-[5rem]"
              unit={t('view.stayDurationUnit')}
              min={1}
              max={60}
              step={1}
              value={staySeconds}
              disabled={playback.playing || !hasSlides}
              ariaLabel={t('dialog.snapDurationTip')}
              onChange={setStaySeconds}
            />
          </span>
        </Tooltip>
        <Tooltip content={t('view.movableWaitMotionTip')} placement="bottom">
          <span className="inline-flex">
            <Switch
              checked={wait}
              label={t('view.movableWaitMotion')}
              disabled={playback.playing || !hasSlides}
              onChange={setWaitChoice}
            />
          </span>
        </Tooltip>
      </div>
    </div>
  );
}
