import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ROOT_LAYER_ID } from '../document/layers';
import { Button } from '../frame/components/Button';
import { joinClassNames } from '../frame/components/joinClassNames';
import { NumberField } from '../frame/components/NumberField';
import { Switch } from '../frame/components/Switch';
import { Modal } from '../frame/dialogs/Modal';
import { useDialogStore } from '../state/dialogStore';
import { useLayerStore } from '../state/layerStore';
import { titleForFiles } from '../files/fileNames';
import { groupsTriggeredBySnaps } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { evenSize, pickVideoCodec, recorderMimeType, type CodecCandidate } from './videoCodecs';
import {
  BITRATES,
  CUSTOM_DURATION_LIMITS,
  CUSTOM_SIZE_LIMITS,
  DURATION_PRESETS,
  FPS_CHOICES,
  STAY_LIMITS,
  TRANSITION_LIMITS,
  VIDEO_SIZE_PRESETS,
  recordAndSaveVideo,
  type VideoMode,
  type VideoPhase,
  type VideoSizeId,
} from './videoExport';
import type { FitMode } from './videoSession';

export interface Mp4ExportDialogProps {
  open: boolean;
  onClose: () => void;
  drawingTitle: string;
}

type Choice<T> = { value: T; label: ReactNode };

function Segmented<T extends string | number>({
  value,
  choices,
  onChange,
  label,
}: {
  value: T;
  choices: Choice<T>[];
  onChange: (v: T) => void;
  label: string;
}) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-wrap gap-1">
      {choices.map((c) => (
        <Button
          key={String(c.value)}
          role="radio"
          aria-checked={value === c.value}
          size="sm"
          active={value === c.value}
          variant={value === c.value ? 'primary' : 'default'}
          onClick={() => onChange(c.value)}
        >
          {c.label}
        </Button>
      ))}
    </div>
  );
}

function Row({
  label,
  description,
  children,
}: {
  label: string;
  description?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-1 py-1.5">
      <div className="text-[12px] font-semibold text-fg-primary">{label}</div>
      {description && <div className="text-[12px] text-fg-secondary">{description}</div>}
      {children}
    </div>
  );
}

export function Mp4ExportDialog(props: Mp4ExportDialogProps) {
  // Mounted afresh at each opening, so every opening starts from the same choices.
  if (!props.open) return null;
  return <OpenMp4ExportDialog {...props} />;
}

/** What the format line says: null while the check runs. */
type FormatAnswer = { candidate: CodecCandidate | null } | null;

function OpenMp4ExportDialog({ onClose, drawingTitle }: Mp4ExportDialogProps) {
  const { t } = useTranslation();
  const snaps = useSnapAlbumStore((s) => s.snaps);
  const [mode, setMode] = useState<VideoMode>(() =>
    useSnapAlbumStore.getState().snaps.length > 0 ? 'slides' : 'turntable',
  );
  const [staySec, setStaySec] = useState(2);
  const [transitionSec, setTransitionSec] = useState(1);
  const [waitSet, setWaitSet] = useState<boolean | null>(null);
  const [durationMode, setDurationMode] = useState<'preset' | 'custom'>('preset');
  const [durationPreset, setDurationPreset] = useState(6);
  const [durationCustom, setDurationCustom] = useState(15);
  const [fps, setFps] = useState(60);
  const [mbps, setMbps] = useState(8);
  const [reverse, setReverse] = useState(false);
  const [sizeId, setSizeId] = useState<VideoSizeId>('medium');
  const [custom, setCustom] = useState({ width: 1280, height: 720 });
  const [fitMode, setFitMode] = useState<FitMode>('contain');
  const [busy, setBusy] = useState(false);
  const [phase, setPhase] = useState<VideoPhase>('recording');
  const [progress, setProgress] = useState(0);
  const [format, setFormat] = useState<{ key: string; answer: FormatAnswer }>({ key: '', answer: null });
  const abort = useRef<AbortController | null>(null);
  const phaseRef = useRef<VideoPhase>('recording');
  const busyRef = useRef(false);

  const waitDefault = useMemo(
    () =>
      groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set(snaps.map((s) => s.id))).length > 0,
    [snaps],
  );
  const waitForMotion = waitSet ?? waitDefault;
  const preset = VIDEO_SIZE_PRESETS.find((p) => p.id === sizeId);
  const size = preset ? { width: preset.width, height: preset.height } : custom;
  const encoded = evenSize(size.width, size.height);
  const formatKey = `${encoded.width}x${encoded.height}@${fps}`;
  const canRecord = useMemo(() => recorderMimeType(true) !== '', []);

  useEffect(() => {
    let current = true;
    void pickVideoCodec(true, encoded.width, encoded.height, fps).then((candidate) => {
      if (current) setFormat({ key: formatKey, answer: { candidate } });
    });
    return () => {
      current = false;
    };
  }, [formatKey, encoded.width, encoded.height, fps]);

  const answer = format.key === formatKey ? format.answer : null;
  const noCodec = answer !== null && answer.candidate === null;
  const formatText = !canRecord
    ? t('export.mp4.formatNotSupported')
    : answer === null
      ? t('export.mp4.formatChecking')
      : answer.candidate === null
        ? t('export.mp4.formatNotSupported')
        : answer.candidate.container === 'mp4'
          ? t('export.mp4.formatMp4Ok')
          : t('export.mp4.formatWebmPredicted');
  const canStart =
    canRecord && !noCodec && answer !== null && !busy && (mode === 'turntable' || snaps.length > 0);

  function requestClose(): void {
    if (!busyRef.current) {
      onClose();
      return;
    }
    if (phaseRef.current !== 'saving') abort.current?.abort();
  }

  async function start(): Promise<void> {
    if (busyRef.current) return;
    busyRef.current = true;
    const controller = new AbortController();
    abort.current = controller;
    setBusy(true);
    setProgress(0);
    setPhase('recording');
    phaseRef.current = 'recording';
    try {
      const outcome = await recordAndSaveVideo(
        {
          mode,
          snaps,
          staySec,
          transitionSec,
          waitForMotion,
          durationSec: durationMode === 'preset' ? durationPreset : durationCustom,
          fps,
          mbps,
          reverse,
          width: size.width,
          height: size.height,
          fitMode,
        },
        drawingTitle,
        {
          signal: controller.signal,
          onProgress: setProgress,
          onPhase: (p) => {
            phaseRef.current = p;
            setPhase(p);
          },
        },
      );
      if (outcome === 'saved') onClose();
    } finally {
      busyRef.current = false;
      abort.current = null;
      setBusy(false);
    }
  }

  const percent = Math.round(progress * 100);
  const progressButton = (
    <div
      className="relative min-w-[200px] h-7 rounded-sm border border-border-input overflow-hidden text-[12px]"
      role="progressbar"
      aria-valuenow={phase === 'saving' ? 100 : phase === 'finalizing' ? 90 : percent}
      data-testid="mp4-progress"
    >
      <div
        className={joinClassNames(
          'absolute inset-y-0 left-0 bg-accent/40',
          phase !== 'recording' && 'animate-pulse',
        )}
        style={{ width: `${phase === 'saving' ? 100 : phase === 'finalizing' ? 90 : percent}%` }}
      />
      <div className="relative flex items-center justify-center h-full">
        {phase === 'recording'
          ? t('export.mp4.progressTextTpl', { n: percent })
          : phase === 'finalizing'
            ? t('export.mp4.phaseFinalizing')
            : t('export.mp4.phaseSaving')}
      </div>
    </div>
  );

  const transitionTotal = Math.round(snaps.length * transitionSec * 10) / 10;
  const total = Math.round(snaps.length * (staySec + transitionSec) * 10) / 10;

  return (
    <Modal
      open
      onClose={requestClose}
      disableOverlayClose={busy}
      size="md"
      title={t('export.mp4.title')}
      footer={
        <>
          <Button onClick={requestClose} data-testid="mp4-cancel">
            {busy ? t('export.mp4.abortButton') : t('common.cancel')}
          </Button>
          {busy ? (
            progressButton
          ) : (
            <Button
              variant="primary"
              disabled={!canStart}
              onClick={() => void start()}
              data-testid="mp4-start"
            >
              {t('export.mp4.saveButton')}
            </Button>
          )}
        </>
      }
    >
      <fieldset disabled={busy} className="contents">
        <Row label={t('export.mp4.modeLabel')} description={t('export.mp4.modeDescription')}>
          <Segmented
            label={t('export.mp4.modeLabel')}
            value={mode}
            onChange={setMode}
            choices={[
              { value: 'turntable', label: t('export.mp4.modeTurntable') },
              { value: 'slides', label: t('export.mp4.modeSnaps') },
            ]}
          />
        </Row>
        {mode === 'slides' ? (
          <>
            {snaps.length === 0 && (
              <div className="text-[12px] text-red-600">{t('export.mp4.snapNoSnaps')}</div>
            )}
            <Row label={t('export.mp4.snapStayLabel')} description={t('export.mp4.snapStayDescription')}>
              <NumberField
                value={staySec}
                integer
                min={STAY_LIMITS.min}
                max={STAY_LIMITS.max}
                step={STAY_LIMITS.step}
                unit={t('export.mp4.seconds')}
                ariaLabel={t('export.mp4.snapStayLabel')}
                className="w-24"
                onChange={(v) =>
                  setStaySec(Math.min(STAY_LIMITS.max, Math.max(STAY_LIMITS.min, Math.round(v))))
                }
              />
            </Row>
            <Row label={t('export.mp4.waitMotionLabel')} description={t('export.mp4.waitMotionDescription')}>
              <Switch
                checked={waitForMotion}
                onChange={setWaitSet}
                aria-label={t('export.mp4.waitMotionLabel')}
              />
            </Row>
            <Row
              label={t('export.mp4.snapTransitionLabel')}
              description={t('export.mp4.snapTransitionDescription')}
            >
              <NumberField
                value={transitionSec}
                min={TRANSITION_LIMITS.min}
                max={TRANSITION_LIMITS.max}
                step={TRANSITION_LIMITS.step}
                unit={t('export.mp4.seconds')}
                ariaLabel={t('export.mp4.snapTransitionLabel')}
                className="w-24"
                onChange={(v) =>
                  setTransitionSec(
                    Math.min(TRANSITION_LIMITS.max, Math.max(TRANSITION_LIMITS.min, Math.round(v * 10) / 10)),
                  )
                }
              />
            </Row>
            <Row label={t('export.mp4.snapTotalLabel')}>
              <div className="text-[12px]" data-testid="mp4-total">
                {waitForMotion
                  ? t('export.mp4.snapTotalWaitMotion')
                  : t('export.mp4.snapTotalValue', {
                      snapCount: snaps.length,
                      stay: staySec,
                      transitionTotal,
                      total,
                    })}
              </div>
            </Row>
          </>
        ) : (
          <Row label={t('export.mp4.durationLabel')} description={t('export.mp4.durationDescription')}>
            <div className="flex flex-wrap items-center gap-2">
              <Segmented
                label={t('export.mp4.ariaDuration')}
                value={durationMode === 'preset' ? durationPreset : -1}
                onChange={(v) => {
                  setDurationMode('preset');
                  setDurationPreset(v);
                }}
                choices={DURATION_PRESETS.map((d) => ({ value: d, label: `${d}${t('export.mp4.seconds')}` }))}
              />
              <div
                className={joinClassNames(
                  'flex items-center gap-1 text-[12px]',
                  durationMode === 'custom' ? 'text-fg-primary' : 'text-fg-secondary',
                )}
                onPointerDownCapture={() => setDurationMode('custom')}
                onFocusCapture={() => setDurationMode('custom')}
              >
                <span>{t('export.mp4.durationCustom')}</span>
                <NumberField
                  value={durationCustom}
                  integer
                  min={CUSTOM_DURATION_LIMITS.min}
                  max={CUSTOM_DURATION_LIMITS.max}
                  unit={t('export.mp4.seconds')}
                  ariaLabel={t('export.mp4.durationCustom')}
                  className="w-20"
                  onChange={(v) => {
                    setDurationMode('custom');
                    setDurationCustom(
                      Math.min(
                        CUSTOM_DURATION_LIMITS.max,
                        Math.max(CUSTOM_DURATION_LIMITS.min, Math.round(v)),
                      ),
                    );
                  }}
                />
              </div>
            </div>
          </Row>
        )}
        <Row label={t('export.mp4.fpsLabel')} description={t('export.mp4.fpsDescription')}>
          <Segmented
            label={t('export.mp4.ariaFps')}
            value={fps}
            onChange={setFps}
            choices={FPS_CHOICES.map((f) => ({ value: f, label: `${f} fps` }))}
          />
        </Row>
        <Row label={t('export.mp4.bitrateLabel')} description={t('export.mp4.bitrateDescription')}>
          <Segmented
            label={t('export.mp4.ariaBitrate')}
            value={mbps}
            onChange={setMbps}
            choices={BITRATES.map((b) => ({ value: b.mbps, label: `${t(b.key)} (${b.mbps}M)` }))}
          />
        </Row>
        <Row
          label={t('export.mp4.sizeLabel')}
          description={`${t('export.mp4.sizeDescription')} ${preset ? t(preset.labelKey) : t('export.mp4.sizeCustom')} ${size.width} × ${size.height}`}
        >
          <Segmented
            label={t('export.mp4.ariaSize')}
            value={sizeId}
            onChange={setSizeId}
            choices={[
              ...VIDEO_SIZE_PRESETS.map((p) => ({ value: p.id as VideoSizeId, label: t(p.labelKey) })),
              { value: 'custom' as VideoSizeId, label: t('export.mp4.sizeCustom') },
            ]}
          />
          {sizeId === 'custom' && (
            <div className="flex items-center gap-2 text-[12px]">
              {(['width', 'height'] as const).map((side) => (
                <NumberField
                  key={side}
                  value={custom[side]}
                  integer
                  min={CUSTOM_SIZE_LIMITS.min}
                  max={CUSTOM_SIZE_LIMITS.max}
                  unit="px"
                  ariaLabel={t(side === 'width' ? 'export.mp4.ariaWidth' : 'export.mp4.ariaHeight')}
                  className="w-24"
                  onChange={(v) =>
                    setCustom((c) => ({
                      ...c,
                      [side]: Math.min(
                        CUSTOM_SIZE_LIMITS.max,
                        Math.max(CUSTOM_SIZE_LIMITS.min, Math.round(v)),
                      ),
                    }))
                  }
                />
              ))}
              <span className="text-fg-secondary">{t('export.mp4.sizeCustomHint')}</span>
            </div>
          )}
        </Row>
        <Row
          label={t('export.mp4.fitLabel')}
          description={
            fitMode === 'contain'
              ? t('export.mp4.fitContainDescription')
              : t('export.mp4.fitCoverDescription')
          }
        >
          <Segmented
            label={t('export.mp4.fitLabel')}
            value={fitMode}
            onChange={setFitMode}
            choices={[
              { value: 'contain', label: t('export.mp4.fitContain') },
              { value: 'cover', label: t('export.mp4.fitCover') },
            ]}
          />
        </Row>
        {mode === 'turntable' && (
          <Row label={t('export.mp4.rotationLabel')}>
            <Segmented
              label={t('export.mp4.rotationLabel')}
              value={reverse ? 'ccw' : 'cw'}
              onChange={(v) => setReverse(v === 'ccw')}
              choices={[
                { value: 'cw', label: t('export.mp4.rotationCw') },
                { value: 'ccw', label: t('export.mp4.rotationCcw') },
              ]}
            />
          </Row>
        )}
        <Row label={t('export.mp4.formatLabel')}>
          <div className="text-[12px]" data-testid="mp4-format">
            {formatText}
          </div>
        </Row>
      </fieldset>
    </Modal>
  );
}

export function Mp4ExportDialogHost() {
  // Subscribed: the untitled text follows the language shown.
  useTranslation();
  const open = useDialogStore((s) => s.mp4ExportOpen);
  const close = useDialogStore((s) => s.closeMp4Export);
  const rootName = useLayerStore((s) => s.layers.find((l) => l.id === ROOT_LAYER_ID)?.name);
  return <Mp4ExportDialog open={open} onClose={close} drawingTitle={titleForFiles(rootName)} />;
}
