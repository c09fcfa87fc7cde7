// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost } from '../host/fakeHost';
import { i18n } from '../i18n/index';
import { applyWebViewZoom } from './links';
import {
  SETTING_DEFS,
  pixelRatioStepForDevice,
  readAllSettings,
  useSettingsStore,
  type SettingsValues,
} from './settingsStore';

const initial = useSettingsStore.getInitialState();

beforeEach(() => {
  localStorage.clear();
  void i18n.changeLanguage('ja');
});
afterEach(() => {
  vi.unstubAllGlobals();
  useSettingsStore.setState(initial, true);
  localStorage.clear();
});

function throwingStorage(): Storage {
  const refuse = (): never => {
    throw new Error('storage refused');
  };
  return { getItem: refuse, setItem: refuse, removeItem: refuse, clear: refuse, key: refuse, length: 0 };
}

type Case = [stored: string | null, read: unknown];
const device = pixelRatioStepForDevice();

// Per key: a valid text, an invalid one, out of range where the key has a range, and empty.
const READS: { [K in keyof SettingsValues]: Case[] } = {
  snapEnabled: [
    ['false', false],
    ['yes', true],
    ['', true],
    [null, true],
  ],
  outlineEnabled: [
    ['true', true],
    ['1', false],
    ['', false],
  ],
  overlapCheckOnSave: [
    ['false', false],
    ['TRUE', true],
    ['', true],
  ],
  gridPitchMm: [
    ['250', 250],
    ['10', 25],
    ['9000', 5000],
    ['abc', 1000],
    ['', 1000],
    ['0x20', 1000],
    ['Infinity', 1000],
  ],
  gridSubDiv: [
    ['10', 10],
    ['3', 5],
    ['', 5],
  ],
  gridSnapEnabled: [
    ['true', true],
    ['on', false],
    ['', false],
  ],
  lightFollowEnabled: [
    ['true', true],
    ['no', false],
    ['', false],
  ],
  text3dFontFamily: [
    ['Noto Sans JP', 'Noto Sans JP'],
    ['', ''],
  ],
  text3dLocalFontDisplayName: [
    ['My Font', 'My Font'],
    ['', ''],
  ],
  uiZoom: [
    ['1.25', 1.25],
    ['1.2', 1],
    ['', 1],
  ],
  sfxEnabled: [
    ['false', false],
    ['0', true],
    ['', true],
  ],
  sfxVolume: [
    ['0.25', 0.25],
    ['7', 1],
    ['-1', 0],
    ['loud', 0.5],
    ['', 0.5],
  ],
  lengthUnit: [
    ['imperial', 'imperial'],
    ['feet', 'auto'],
    ['', 'auto'],
  ],
  weightUnit: [
    ['metric', 'metric'],
    ['kg', 'auto'],
    ['', 'auto'],
  ],
  volumeUnit: [
    ['imperial', 'imperial'],
    ['l', 'auto'],
    ['', 'auto'],
  ],
  lastPaperSize: [
    ['letter', 'letter'],
    ['a3', 'a4'],
    ['', 'a4'],
  ], // Japanese interface
  welcomeShowOnStartup: [
    ['false', false],
    ['nope', true],
    ['', true],
  ],
  graphicsQuality: [
    ['manual', 'manual'],
    ['high', 'auto'],
    ['', 'auto'],
  ],
  manualPixelRatioStep: [
    ['2', 2],
    ['2.6', 3],
    ['9', 5],
    ['-3', 0],
    ['x', device],
    ['', device],
  ],
  viewNavStyle: [
    ['mouse', 'mouse'],
    ['pen', null],
    ['', null],
  ],
  autoSaveEnabled: [
    ['false', false],
    ['off', true],
    ['', true],
  ],
  autoSaveIntervalMin: [
    ['12.6', 13],
    ['0', 1],
    ['99', 30],
    ['soon', 10],
    ['', 10],
  ],
  autoSaveMaxGenerations: [
    ['7', 7],
    ['0', 1],
    ['50', 20],
    ['many', 5],
    ['', 5],
  ],
  autoSaveMaxSizeMb: [
    ['800', 800],
    ['10', 50],
    ['9999', 5000],
    ['big', 500],
    ['', 500],
  ],
};

describe.each(Object.entries(READS) as [keyof SettingsValues, Case[]][])('setting %s', (field, cases) => {
  const key = SETTING_DEFS[field].key;

  it.each(cases)('reads the stored text %j as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem(key, stored);
    expect(readAllSettings()[field]).toEqual(expected);
  });

  it('falls back to the default when the storage throws', () => {
    const fallback = SETTING_DEFS[field].fallback();
    const valid = cases[0][0];
    if (valid !== null) localStorage.setItem(key, valid);
    vi.stubGlobal('localStorage', throwingStorage());
    expect(readAllSettings()[field]).toEqual(fallback);
  });
});

describe('setters', () => {
  it.each([
    ['setGridPitchMm', 9000, 'gridPitchMm', 5000, 'brenv4.gridPitchMm', '5000'],
    ['setGridPitchMm', Number.NaN, 'gridPitchMm', 1000, 'brenv4.gridPitchMm', null],
    ['setUiZoom', 1.2, 'uiZoom', 1, 'brenv4.uiZoom', null],
    ['setUiZoom', 1.1, 'uiZoom', 1.1, 'brenv4.uiZoom', '1.1'],
    ['setSfxVolume', 3, 'sfxVolume', 1, 'brenv4.sfxVolume', '1'],
    ['setAutoSaveIntervalMin', 12.4, 'autoSaveIntervalMin', 12, 'brenv4.autoSaveIntervalMin', '12'],
    ['setAutoSaveMaxSizeMb', 1, 'autoSaveMaxSizeMb', 50, 'brenv4.autoSaveMaxSizeMb', '50'],
    ['setOutlineEnabled', true, 'outlineEnabled', true, 'brenv4.outlineEnabled', 'true'],
    ['setLastPaperSize', 'letter', 'lastPaperSize', 'letter', 'brenv4.paperSize', 'letter'],
    ['setViewNavStyle', 'trackpad', 'viewNavStyle', 'trackpad', 'brenv4.viewNavStyle', 'trackpad'],
  ] as const)('%s(%s) keeps %s = %s and stores %s as %j', (setter, value, field, expected, key, stored) => {
    useSettingsStore.setState({
      gridPitchMm: 1000,
      uiZoom: 1,
      sfxVolume: 0.5,
      autoSaveIntervalMin: 10,
      lastPaperSize: 'a4',
    });
    const state = useSettingsStore.getState() as unknown as Record<string, (v: unknown) => void>;
    state[setter](value);
    expect(useSettingsStore.getState()[field]).toBe(expected);
    expect(localStorage.getItem(key)).toBe(stored);
  });

  it('writes only when the value changes and never wakes subscribers for an unchanged value', () => {
    const listener = vi.fn();
    const unsubscribe = useSettingsStore.subscribe(listener);
    const { setSfxEnabled } = useSettingsStore.getState();
    setSfxEnabled(true);
    expect(localStorage.getItem('brenv4.sfxEnabled')).toBeNull();
    expect(listener).not.toHaveBeenCalled();
    setSfxEnabled(false);
    expect(localStorage.getItem('brenv4.sfxEnabled')).toBe('false');
    expect(listener).toHaveBeenCalledTimes(1);
    unsubscribe();
  });

  it('changes the value in memory when the storage refuses the write', () => {
    vi.stubGlobal('localStorage', throwingStorage());
    useSettingsStore.getState().setGridSubDiv(10);
    expect(useSettingsStore.getState().gridSubDiv).toBe(10);
  });

  it('releases a previous blob address of the local 3D font and stores nothing', () => {
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const { setText3dLocalFontUrl } = useSettingsStore.getState();
    setText3dLocalFontUrl('blob:font-1');
    setText3dLocalFontUrl('https://example.invalid/font.ttf');
    setText3dLocalFontUrl(null);
    expect(revoke).toHaveBeenCalledTimes(1);
    expect(revoke).toHaveBeenCalledWith('blob:font-1');
    expect(setItem).not.toHaveBeenCalled();
  });
});

it('defaults the paper size to letter in an English interface', () => {
  void i18n.changeLanguage('en');
  expect(readAllSettings().lastPaperSize).toBe('letter');
  localStorage.setItem('brenv4.paperSize', 'a4');
  expect(readAllSettings().lastPaperSize).toBe('a4');
});

describe('web view zoom', () => {
  const desktop = globalThis as { __BRENVO_DESKTOP__?: boolean };

  it('asks the desktop host to zoom on a change, and nothing outside the host', async () => {
    const host = new FakeHost().answer('webview.setZoom', () => null).install();
    delete desktop.__BRENVO_DESKTOP__; // a plain browser first
    const { setUiZoom } = useSettingsStore.getState();
    setUiZoom(1.25);
    expect(host.calls).toEqual([]);
    desktop.__BRENVO_DESKTOP__ = true;
    setUiZoom(0.9);
    setUiZoom(0.9);
    await Promise.resolve();
    host.uninstall();
    expect(host.calls).toEqual([{ cmd: 'webview.setZoom', args: { factor: 0.9 } }]);
  });

  it('a refused zoom is ignored', async () => {
    const host = new FakeHost()
      .answer('webview.setZoom', () => {
        throw new Error('no zoom here');
      })
      .install();
    await expect(applyWebViewZoom(1.1)).resolves.toBeUndefined();
    host.uninstall();
    expect(host.callsOf('webview.setZoom')).toHaveLength(1);
  });
});

describe('pixelRatioStepForDevice', () => {
  it.each([
    [1.6, 3],
    [3, 5],
    [1, 1],
    [0.5, 0],
    [1.25, 2],
  ])('ratio %s gives step %s', (ratio, step) => expect(pixelRatioStepForDevice(ratio)).toBe(step));
});
