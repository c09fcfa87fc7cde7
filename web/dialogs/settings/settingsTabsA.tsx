// Theme, display and floor grid tabs of the settings dialog.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useThemeStore } from '../../frame/theme/themeStore';
import { Button } from '../../frame/components/Button';
import { LOCAL_FONT_PREFIX, TEXT3D_FONT_FAMILIES } from '../../geometry/textShapes';
import { PIXEL_RATIO_STEPS, useSettingsStore } from '../../state/settingsStore';
import { EditorViewport } from '../../viewport/EditorViewport';
import { LocalFontPicker } from '../localFonts/LocalFontPicker';
import { isLocalFontAccessSupported } from '../localFonts/localFonts';
import { ColorSwatchPicker, GridPitchPicker, SettingsChoice, SettingsRow } from './settingsControls';

const UI_ZOOMS = [0.9, 1, 1.1, 1.25];
const GRID_DIVISIONS = [2, 4, 5, 10];
const POLL_MS = 1000;

export function ThemeTab() {
  const { t } = useTranslation();
  const theme = useThemeStore((s) => s.theme);
  const primary = useThemeStore((s) => s.primaryColor);
  const accent = useThemeStore((s) => s.accentColor);
  const { setTheme, setPrimaryColor, setAccentColor } = useThemeStore.getState();
  const name = (value: string) => t(`settings.display.primaryColorName.${value}`);
  return (
    <>
      <SettingsRow label={t('settings.display.theme')} description={t('settings.display.themeDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.display.themeAria')}
          value={theme}
          onChange={setTheme}
          options={[
            { value: 'light', label: t('common.light') },
            { value: 'dark', label: t('common.dark') },
          ]}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.display.primaryColorWithName', { name: name(primary) })} description={t('settings.display.primaryColorDesc')}>
        <ColorSwatchPicker value={primary} onChange={setPrimaryColor} ariaLabel={t('settings.display.primaryColorAria')} />
      </SettingsRow>
      <SettingsRow label={t('settings.display.accentColorWithName', { name: name(accent) })} description={t('settings.display.accentColorDesc')}>
        <ColorSwatchPicker value={accent} onChange={setAccentColor} ariaLabel={t('settings.display.accentColorAria')} />
      </SettingsRow>
    </>
  );
}

function useRendererRatio(): number | null {
  const [ratio, setRatio] = useState<number | null>(() => EditorViewport.peekInstance()?.getCurrentPixelRatio() ?? null);
  useEffect(() => {
    const read = () => setRatio(EditorViewport.peekInstance()?.getCurrentPixelRatio() ?? null);
    read();
    const timer = window.setInterval(read, POLL_MS);
    return () => window.clearInterval(timer);
  }, []);
  return ratio;
}

export function DisplayTab() {
  const { t } = useTranslation();
  const s = useSettingsStore();
  const ratio = useRendererRatio();
  const [pickerOpen, setPickerOpen] = useState(false);
  const localFamily = s.text3dFontFamily.startsWith(LOCAL_FONT_PREFIX) && s.text3dLocalFontDisplayName ? s.text3dFontFamily : null;
  const family = s.text3dFontFamily || TEXT3D_FONT_FAMILIES[0].id;
  return (
    <>
      <SettingsRow label={t('settings.display.uiZoom')} description={t('settings.display.uiZoomDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.display.uiZoomAria')}
          value={s.uiZoom}
          onChange={s.setUiZoom}
          options={UI_ZOOMS.map((z) => ({ value: z, label: `${Math.round(z * 100)}%` }))}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.display.graphicsQuality')} description={t('settings.display.graphicsQualityDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.display.graphicsQualityAria')}
          value={s.graphicsQuality}
          onChange={s.setGraphicsQuality}
          options={[
            { value: 'auto', label: t('settings.display.graphicsQualityAuto') },
            { value: 'manual', label: t('settings.display.graphicsQualityManual') },
          ]}
        />
        {s.graphicsQuality === 'manual' && (
          <div className="mt-1 flex items-center gap-1 text-[11px]">
            <span>{t('settings.display.graphicsQualityLight')}</span>
            <input
              type="range"
              min={0}
              max={PIXEL_RATIO_STEPS.length - 1}
              step={1}
              value={s.manualPixelRatioStep}
              aria-label={t('settings.display.graphicsQualitySliderAria')}
              className="min-w-0 flex-1"
              onChange={(e) => s.setManualPixelRatioStep(Number(e.target.value))}
            />
            <span>{t('settings.display.graphicsQualitySharp')}</span>
          </div>
        )}
        <div className="mt-1 text-[11px] text-fg-secondary" data-testid="settings-resolution">
          {t('settings.display.graphicsQualityCurrent', {
            current: ratio === null ? '—' : ratio.toFixed(2),
            device: (window.devicePixelRatio || 1).toFixed(2),
          })}
        </div>
      </SettingsRow>
      <SettingsRow label={t('settings.display.lightFollow')} description={t('settings.display.lightFollowDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.display.lightFollowAria')}
          value={s.lightFollowEnabled ? 'on' : 'off'}
          onChange={(v) => s.setLightFollowEnabled(v === 'on')}
          options={[
            { value: 'on', label: t('common.enable') },
            { value: 'off', label: t('common.disable') },
          ]}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.display.text3dFont')} description={t('settings.display.text3dFontDesc')}>
        <select
          className="h-7 w-full rounded-sm border border-border-input bg-bg-input text-[12px]"
          aria-label={t('settings.display.text3dFontAria')}
          value={localFamily ?? family}
          onChange={(e) => s.setText3dFontFamily(e.target.value)}
        >
          {TEXT3D_FONT_FAMILIES.map((f) => (
            <option key={f.id} value={f.id}>
              {t(`settings.display.text3dFontName.${f.i18nKey}`)}
            </option>
          ))}
          {localFamily && (
            <option value={localFamily}>{t('settings.display.text3dFontLocalPrefix', { name: s.text3dLocalFontDisplayName })}</option>
          )}
        </select>
        {isLocalFontAccessSupported() && (
          <Button size="sm" className="mt-1 w-full" onClick={() => setPickerOpen(true)} data-testid="settings-pick-local-font">
            {t('settings.display.text3dFontPickLocal')}
          </Button>
        )}
        <LocalFontPicker open={pickerOpen} onClose={() => setPickerOpen(false)} />
      </SettingsRow>
    </>
  );
}

export function GridTab() {
  const { t } = useTranslation();
  const s = useSettingsStore();
  const onOff = [
    { value: 'on', label: t('common.enable') },
    { value: 'off', label: t('common.disable') },
  ] as const;
  return (
    <>
      <SettingsRow label={t('settings.grid.pitch')} description={t('settings.grid.pitchDesc')}>
        <GridPitchPicker value={s.gridPitchMm} onChange={s.setGridPitchMm} />
      </SettingsRow>
      <SettingsRow label={t('settings.grid.division')} description={t('settings.grid.divisionDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.grid.divisionAria')}
          value={s.gridSubDiv}
          onChange={(d) => s.setGridSubDiv(d as typeof s.gridSubDiv)}
          options={GRID_DIVISIONS.map((d) => ({ value: d, label: `1/${d}` }))}
        />
      </SettingsRow>
      <SettingsRow label={t('settings.grid.snap')} description={t('settings.grid.snapDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.grid.snapAria')}
          value={s.gridSnapEnabled ? 'on' : 'off'}
          onChange={(v) => s.setGridSnapEnabled(v === 'on')}
          options={onOff}
        />
      </SettingsRow>
      <SettingsRow>
        <button
          type="button"
          className="cursor-pointer text-[12px] underline decoration-dotted"
          onClick={() => {
            s.setGridPitchMm(1000);
            s.setGridSubDiv(5);
            s.setGridSnapEnabled(false);
          }}
        >
          {t('settings.grid.reset')}
        </button>
      </SettingsRow>
    </>
  );
}
