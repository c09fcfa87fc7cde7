import { useTranslation } from 'react-i18next';
import { SegmentedControl } from '../frame/components/SegmentedControl';
import { Switch } from '../frame/components/Switch';
import {
  EYE_HEIGHT_PRESETS,
  MAX_EYE_HEIGHT_M,
  MIN_EYE_HEIGHT_M,
  useWalkthroughStore,
} from '../state/walkthroughStore';
import { Button } from '../frame/components/Button';

type PresetName = keyof typeof EYE_HEIGHT_PRESETS;

/** The preset whose height the eye height is exactly, or null. */
export function eyeHeightPresetName(eyeHeight: number): PresetName | null {
  const names = Object.keys(EYE_HEIGHT_PRESETS) as PresetName[];
  return names.find((name) => EYE_HEIGHT_PRESETS[name] === eyeHeight) ?? null;
}

/** The walk-through overlay: a hint, the eye height and the ground switch. */
export function WalkthroughPanel() {
  const { t } = useTranslation();
  const active = useWalkthroughStore((s) => s.active);
  const eyeHeight = useWalkthroughStore((s) => s.eyeHeight);
  const groundDetection = useWalkthroughStore((s) => s.groundDetection);
  if (!active) return null;
  const store = useWalkthroughStore.getState();
  const preset = eyeHeightPresetName(eyeHeight);
  return (
    <div
      className="fixed left-1/2 bottom-12 -translate-x-1/2 z-10 flex flex-col gap-2 px-3 py-2 rounded bg-bg-panel text-fg-primary text-[12px] shadow-lg border border-border-subtle"
      role="region"
      aria-label={t('view.walkthrough')}
      data-testid="walkthrough-panel"
    >
      <div className="text-fg-secondary">{t('walkthrough.hint')}</div>
      <div className="flex items-center gap-2">
        <span>{t('walkthrough.eyeHeight')}</span>
        <SegmentedControl<PresetName | ''>
          ariaLabel={t('walkthrough.eyeHeight')}
          size="sm"
          value={preset ?? ''}
          onChange={(name) => {
            if (name) store.setEyeHeight(EYE_HEIGHT_PRESETS[name]);
          }}
          options={(Object.keys(EYE_HEIGHT_PRESETS) as PresetName[]).map((name) => ({
            value: name,
            label: t(`walkthrough.preset.${name}`),
          }))}
        />
        <input
          type="range"
          min={MIN_EYE_HEIGHT_M}
          max={MAX_EYE_HEIGHT_M}
          step={0.05}
          value={eyeHeight}
          aria-label={t('walkthrough.eyeHeight')}
          data-testid="walkthrough-eye-height"
          onChange={(event) => store.setEyeHeight(Number(event.target.value))}
        />
        <span className="tabular-nums w-[3.5rem] text-right">{Math.round(eyeHeight * 100)}cm</span>
      </div>
      <div className="flex items-center gap-3">
        <Switch
          checked={groundDetection}
          label={t('walkthrough.groundDetection')}
          onChange={(on) => store.setGroundDetection(on)}
        />
        <Button size="sm" onClick={() => store.exit()} data-testid="walkthrough-exit">
          {t('walkthrough.exit')}
        </Button>
      </div>
    </div>
  );
}
