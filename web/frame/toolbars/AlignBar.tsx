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

/**
 * Keeps the icons' turn in CSS variables on the bar, written at every camera change: an orbit
 * renders nothing.
 */
function useIconTurns(bar: { current: HTMLElement | null }): void {
  useEffect(() => {
    let frame = 0;
    let detach: (() => void) | null = null;
    const attach = () => {
      const controls = EditorViewport.getInstance().controls;
      if (!controls) {
        frame = requestAnimationFrame(attach);
        return;
      }
      const write = () => {
        const turns = alignIconTurns(controls.getAzimuthalAngle(), controls.getPolarAngle());
        bar.current?.style.setProperty('--align-fb-turn', `${turns.fb}deg`);
        bar.current?.style.setProperty('--align-lr-turn', `${turns.lr}deg`);
      };
      write();
      controls.addEventListener('change', write);
      detach = () => controls.removeEventListener('change', write);
    };
    attach();
    return () => {
      cancelAnimationFrame(frame);
      detach?.();
    };
  }, [bar]);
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
  const selectedCount = useEditorStore((s) => s.selectedObjectIds.length);
  useIconTurns(bar);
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
            const turn = axis === 'tb' ? undefined : `rotate(var(--align-${axis}-turn, 0deg))`;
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
                  <Icon path={icon} size="16px" style={turn ? { transform: turn } : undefined} />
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
