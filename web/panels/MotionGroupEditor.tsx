import { mdiCrosshairsGps, mdiPause, mdiPlay, mdiStop } from '@mdi/js';
import { useTranslation } from 'react-i18next';
import { Button, IconButton } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import { NumberField } from '../frame/components/NumberField';
import { SegmentedControl } from '../frame/components/SegmentedControl';
import { Tooltip } from '../frame/components/Tooltip';
import {
  MOVABLE_PLAY_INPUT_LIMITS,
  followingSiblingSubtrees,
  groupCurrentValue,
  groupMaxValue,
  type MovableGroup,
  type PlayMode,
  type PlayTrigger,
} from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { useDefaultGroupName } from './MotionRows';
import { rangeShown, rangeToStored } from './simulationActions';

const movable = () => EditorViewport.getInstance().movable;

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex items-center gap-2 min-h-8">
      <span className="w-[5.5rem] shrink-0 text-fg-secondary">{label}</span>
      <div className="flex items-center gap-1 flex-1 min-w-0">{children}</div>
    </div>
  );
}

/** The selected group's range, axis, current value and play settings. */
export function MotionGroupEditor({ group }: { group: MovableGroup }) {
  const { t } = useTranslation();
  const label = useDefaultGroupName();
  const playing = useMovableStore((s) => s.isPlaying);
  const paused = useMovableStore((s) => s.isPaused);
  const capturing = useMovableStore((s) => s.axisCaptureGroupId === group.id);
  const update = (patch: Partial<MovableGroup>) => useMovableStore.getState().updateGroup(group.id, patch);
  const rotate = group.kind === 'rotate';
  const max = groupMaxValue(group);
  const current = groupCurrentValue(group);
  const limits = MOVABLE_PLAY_INPUT_LIMITS;
  const endless = !(group.playRepeat > 0);
  // A travel may run either way: the slider spans 0 and the maximum in their order.
  const low = Math.min(0, max);
  const high = max === 0 ? 1 : Math.max(0, max);

  const preview = () => {
    if (playing) {
      movable().stopMovablePlay();
      return;
    }
    const list = followingSiblingSubtrees(useMovableStore.getState().groups, group.id);
    if (list.length > 0) movable().startMovablePlay(list);
  };

  return (
    <div
      className="flex flex-col gap-1 p-2 text-[12px] overflow-auto max-h-[45%] border-t border-border-subtle"
      data-testid="motion-editor"
    >
      <div className="flex items-center gap-1 font-medium">{label(group)}</div>
      <Row label={t('panel.simulation.range')}>
        <span>0 〜</span>
        <NumberField
          className="w-[6rem]"
          integer
          min={0}
          step={rotate ? 1 : 10}
          unit={rotate ? '°' : 'mm'}
          value={rangeShown(group)}
          disabled={playing}
          ariaLabel={t('panel.simulation.range')}
          onChange={(v) =>
            update(rotate ? { rotateMax: rangeToStored('rotate', v) } : { moveMax: rangeToStored('move', v) })
          }
        />
      </Row>
      <Tooltip content={t('panel.simulation.captureAxisTip')}>
        <span className="inline-flex">
          <Button
            size="sm"
            active={capturing}
            disabled={playing}
            data-testid="motion-capture-axis"
            onClick={() => useMovableStore.getState().setAxisCaptureGroupId(capturing ? null : group.id)}
          >
            <Icon path={mdiCrosshairsGps} size="14px" />
            {t(capturing ? 'panel.simulation.captureAxisActive' : 'panel.simulation.captureAxis')}
          </Button>
        </span>
      </Tooltip>
      <Row label={t('panel.simulation.current')}>
        <input
          type="range"
          className="flex-1 min-w-0"
          min={low}
          max={high}
          step={rotate ? 1 : 0.001}
          value={current}
          disabled={playing}
          aria-label={t('panel.simulation.current')}
          data-testid="motion-current"
          onChange={(event) =>
            update(
              rotate
                ? { rotateCurrent: Number(event.target.value) }
                : { moveCurrent: Number(event.target.value) },
            )
          }
        />
        <span className="w-[4rem] text-right tabular-nums">
          {rotate ? `${current.toFixed(1)}°` : `${Math.round(current * 1000)}mm`}
        </span>
      </Row>
      <div className="flex items-center gap-1 mt-1">
        <span className="flex-1 font-medium">{t('panel.simulation.play.heading')}</span>
        <Tooltip content={t(playing ? 'panel.simulation.play.previewStop' : 'panel.simulation.play.preview')}>
          <IconButton
            aria-label={t(playing ? 'panel.simulation.play.previewStop' : 'panel.simulation.play.preview')}
            data-testid="motion-preview"
            onClick={preview}
          >
            <Icon path={playing ? mdiStop : mdiPlay} size="14px" />
          </IconButton>
        </Tooltip>
        <Tooltip
          content={t(paused ? 'panel.simulation.play.previewResume' : 'panel.simulation.play.previewPause')}
        >
          <IconButton
            aria-label={t(
              paused ? 'panel.simulation.play.previewResume' : 'panel.simulation.play.previewPause',
            )}
            disabled={!playing}
            onClick={() => (paused ? movable().resumeMovablePlay() : movable().pauseMovablePlay())}
          >
            <Icon path={paused ? mdiPlay : mdiPause} size="14px" />
          </IconButton>
        </Tooltip>
      </div>
      <Row label={t('panel.simulation.play.trigger')}>
        <SegmentedControl<PlayTrigger>
          ariaLabel={t('panel.simulation.play.trigger')}
          value={group.playTrigger}
          onChange={(playTrigger) => update({ playTrigger })}
          options={[
            { value: 'afterPrevious', label: t('panel.simulation.play.triggerAfter'), disabled: playing },
            { value: 'withPrevious', label: t('panel.simulation.play.triggerWith'), disabled: playing },
          ]}
        />
      </Row>
      <Row label={t('panel.simulation.play.delay')}>
        <NumberField
          className="w-[6rem]"
          min={limits.delayMin}
          max={limits.max}
          step={limits.step}
          unit={t('panel.simulation.play.unitSec')}
          value={group.playDelaySec}
          disabled={playing}
          ariaLabel={t('panel.simulation.play.delay')}
          onChange={(v) => update({ playDelaySec: Math.min(limits.max, Math.max(limits.delayMin, v)) })}
        />
      </Row>
      <Row label={t('panel.simulation.play.duration')}>
        <NumberField
          className="w-[6rem]"
          min={limits.durationMin}
          max={limits.max}
          step={limits.step}
          unit={t('panel.simulation.play.unitSec')}
          value={group.playDurationSec}
          disabled={playing}
          ariaLabel={t('panel.simulation.play.duration')}
          onChange={(v) => update({ playDurationSec: Math.min(limits.max, Math.max(limits.durationMin, v)) })}
        />
      </Row>
      <Row label={t('panel.simulation.play.mode')}>
        <SegmentedControl<PlayMode>
          ariaLabel={t('panel.simulation.play.mode')}
          value={group.playMode}
          onChange={(playMode) => update({ playMode })}
          options={[
            { value: 'roundTrip', label: t('panel.simulation.play.modeRoundTrip'), disabled: playing },
            { value: 'once', label: t('panel.simulation.play.modeOnce'), disabled: playing },
          ]}
        />
      </Row>
      <Row label={t('panel.simulation.play.repeat')}>
        <SegmentedControl<'count' | 'infinite'>
          ariaLabel={t('panel.simulation.play.repeat')}
          value={endless ? 'infinite' : 'count'}
          onChange={(choice) =>
            update({ playRepeat: choice === 'infinite' ? 0 : Math.max(1, Math.round(group.playRepeat)) })
          }
          options={[
            { value: 'count', label: t('panel.simulation.play.repeatCount'), disabled: playing },
            { value: 'infinite', label: t('panel.simulation.play.repeatInfinite'), disabled: playing },
          ]}
        />
        {!endless && (
          <NumberField
            className="w-[5rem]"
            integer
            min={1}
            max={99}
            step={1}
            unit={t('panel.simulation.play.unitTimes')}
            value={group.playRepeat}
            disabled={playing}
            ariaLabel={t('panel.simulation.play.repeatCount')}
            onChange={(v) => update({ playRepeat: Math.min(99, Math.max(1, Math.round(v))) })}
          />
        )}
      </Row>
    </div>
  );
}
