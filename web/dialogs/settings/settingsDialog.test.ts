import { describe, expect, it } from 'vitest';
import { isPitchChosen } from './settingsControls';
import { initialSettingsTab } from './SettingsDialog';

describe('settings dialog', () => {
  it.each([
    ['cutlist', 'cutlist'],
    ['language', 'language'],
    ['nonsense', 'theme'],
    [null, 'theme'],
  ] as const)('opens %s on the %s tab', (pending, tab) => expect(initialSettingsTab(pending)).toBe(tab));

  it.each([
    [1000.03, true],
    [1000.06, false],
    [999.96, true],
  ])('a pitch of %f mm shows the 1000 preset chosen: %s', (value, chosen) => expect(isPitchChosen(1000, value)).toBe(chosen));
});
