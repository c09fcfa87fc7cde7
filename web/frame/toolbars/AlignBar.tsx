import {
  mdiAlignHorizontalCenter,
  mdiAlignHorizontalLeft,
  mdiAlignHorizontalRight,
  mdiAlignVerticalBottom,
  mdiAlignVerticalCenter,
  mdiAlignVerticalTop,
  mdiCheckBold,
  mdiDistributeHorizontalCenter,
  mdiDistributeVerticalCenter,
} from '@mdi/js';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { AlignMode, Axis } from '../../state/arrangeActions';
import { useEditorStore } from '../../state/editorStore';
import { useObjectStore } from '../../state/objectStore';
import { EditorViewport } from '../../viewport/EditorViewport';
import { Button } from '../components/Button';
import { Icon } from '../components/Icon';
import { joinClassNames } from '../components/joinClassNames';
import { NumberField } from '../components/NumberField';
import { SegmentedControl } from '../components/SegmentedControl';
import { Tooltip } from '../components/Tooltip';
import { alignIconTurns, midpointLength, shownLength, type LengthChoice } from './alignTurn';

type Kind = AlignMode | 'distrib';

const AXES: readonly { axis: 'fb' | 'lr' | 'tb'; world: Axis; buttons: readonly [Kind, string, string][] }[] = [
  {
    axis: 'fb',
    world: 'z',
    buttons: [
      ['max', mdiAlignHorizontalLeft, 'fbMax'],
      ['center', mdiAlignHorizontalCenter, 'fbCenter'],
      ['distrib', mdiDistributeHorizontalCenter, 'fbDistrib'],
      ['min', mdiAlignHorizontalRight, 'fbMin'],
    ],
  },
  {
    axis: 'lr',
    world: 'x',
    buttons: [
      ['max', mdiAlignHorizontalLeft, 'lrMax'],
      ['center', mdiAlignHorizontalCenter, 'lrCenter'],
      ['distrib', mdiDistributeHorizontalCenter, 'lrDistrib'],
      ['min', mdiAlignHorizontalRight, 'lrMin'],
    ],
  },
  {
    axis: 'tb',
    world: 'y',
    buttons: [
      ['min', mdiAlignVerticalBottom, 'tbMin'],
      ['center', mdiAlignVerticalCenter, 'tbCenter'],
      ['distrib', mdiDistributeVerticalCenter, 'tbDistrib'],
      ['max', mdiAlignVerticalTop, 'tbMax'],
    ],
  },
];

type TurnedAxis = 'fb' | 'lr';
type Turns = Record<TurnedAxis, number>;

/**
 * Turns the icons with the camera by writing each turning icon's own transform, once a frame and
 * only when the turn in whole degrees changes: an orbit renders nothing, and it restyles those
 * icons alone, where a variable on the bar restyled everything under it. `turns` keeps the last turn, so an icon
 * React draws again starts from it.
 */
function useIconTurns(bar: { current: HTMLElement | null }, turns: Turns): void {
  useEffect(() => {
    let frame = 0;
    let detach: (() => void) | null = null;
    const attach = () => {
      const controls = EditorViewport.getInstance().controls;
      if (!controls) {
        frame = requestAnimationFrame(attach);
        return;
      }
      const write = (always: boolean) => {
        const exact = alignIconTurns(controls.getAzimuthalAngle(), controls.getPolarAngle());
        for (const axis of ['fb', 'lr'] as const) {
          const turn = Math.round(exact[axis]);
          if (turn === turns[axis] && !always) continue;
          turns[axis] = turn;
          for (const icon of bar.current?.querySelectorAll<SVGElement>(`[data-align^="${axis}."] svg`) ?? [])
            icon.style.transform = `rotate(${turn}deg)`;
        }
      };
      // the icons need their turn only when a frame is drawn, not at each of the changes before it
      let pending = 0;
      const onChange = () => {
        if (pending === 0) pending = requestAnimationFrame(() => ((pending = 0), write(false)));
      };
      write(true);
      controls.addEventListener('change', onChange);
      detach = () => {
        cancelAnimationFrame(pending);
        controls.removeEventListener('change', onChange);
      };
    };
    attach();
    return () => {
      cancelAnimationFrame(frame);
      detach?.();
    };
  }, [bar, turns]);
}

function LengthGroup() {
  const { t } = useTranslation();
  const selectedIds = useEditorStore((s) => s.selectedObjectIds);
  const candidates = useMemo(
    () => (selectedIds.length === 0 ? [] : useObjectStore.getState().getAlignLengthCandidates()),
    [selectedIds],
  );
  const [choice, setChoice] = useState<LengthChoice>('custom');
  const [custom, setCustom] = useState(0.6);
  useEffect(
    () =>
      useEditorStore.subscribe(
        (s) => s.selectedObjectIds,
        () => {
          const mid = midpointLength(useObjectStore.getState().getAlignLengthCandidates());
          if (mid !== null) setCustom(mid);
        },
      ),
    [],
  );
  const inert = candidates.length < 2;
  const length = shownLength(choice, candidates, custom);
  return (
    <div
      className={joinClassNames('flex items-center gap-2', inert && 'opacity-40')}
      inert={inert}
      data-testid="align-length"
    >
      <span className="text-[12px] whitespace-nowrap">{t('view.alignLength.button')}</span>
      <SegmentedControl
        ariaLabel={t('view.alignLength.button')}
        value={choice}
        onChange={setChoice}
        options={(['max', 'min', 'custom'] as const).map((value) => ({ value, label: t(`view.alignLength.${value}`) }))}
      />
      <NumberField
        className="w-[6rem]"
        lengthMode
        integer={false}
        lengthDecimals={1}
        min={0.001}
        value={length}
        disabled={choice !== 'custom'}
        ariaLabel={t('view.alignLength.custom')}
        onChange={setCustom}
      />
      <Tooltip content={t('view.alignLength.tooltip')} placement="bottom">
        <Button
          size="sm"
          aria-label={t('view.alignLength.tooltip')}
          onClick={() => useObjectStore.getState().alignLengthSelected(length)}
        >
          <Icon path={mdiCheckBold} size="14px" />
        </Button>
      </Tooltip>
    </div>
  );
}

function Rule() {
  return <span className="shrink-0 w-px h-[1.25rem] bg-border" aria-hidden />;
}

export function AlignBar() {
  const { t } = useTranslation();
  const bar = useRef<HTMLDivElement>(null);
  const [turns] = useState<Turns>(() => ({ fb: 0, lr: 0 }));
  const selectedCount = useEditorStore((s) => s.selectedObjectIds.length);
  useIconTurns(bar, turns);
  const run = (world: Axis, kind: Kind) => () => {
    const store = useObjectStore.getState();
    if (kind === 'distrib') store.distributeSelected(world);
    else store.alignSelected(world, kind);
  };
  return (
    <div ref={bar} className="flex items-center gap-3 h-full px-2 whitespace-nowrap">
      <span className="text-[12px] font-bold">{t('view.barLabel.align')}</span>
      {AXES.map(({ axis, world, buttons }) => (
        <div key={axis} className="flex items-center gap-1">
          <span className="text-[11px] text-fg-secondary">{t(`view.section.${axis}`)}</span>
          {buttons.map(([kind, icon, key]) => {
            const label = t(`view.alignBtn.${key}`);
            const turn = axis === 'tb' ? undefined : `rotate(${turns[axis]}deg)`;
            return (
              <Tooltip key={key} content={`${label} — ${t(`view.alignBtn.${key}Tip`)}`} placement="bottom">
                <Button
                  variant="ghost"
                  size="sm"
                  aria-label={label}
                  data-align={`${axis}.${kind}`}
                  disabled={selectedCount < (kind === 'distrib' ? 3 : 2)}
                  onClick={run(world, kind)}
                >
                  <Icon path={icon} size="16px" style={turn ? { transform: turn, willChange: 'transform' } : undefined} />
                </Button>
              </Tooltip>
            );
          })}
        </div>
      ))}
      <Rule />
      <LengthGroup />
    </div>
  );
}
