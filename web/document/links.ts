// The few calls the document model makes into subsystems above it (texts, settings, stores).
// Gathered here so each road is one line to follow; all are made at call time, never at load.
import { i18n } from '../i18n/index';
import { useSettingsStore } from '../state/settingsStore';
import type { Standard } from '../materials/standardTypes';
import type { UnitSetting } from './units';

/** Looks a message up in the interface language. */
export function t(key: string, options?: Record<string, unknown>): string {
  return i18n.t(key, options ?? {}) as string;
}

/** The interface language code; empty before the language is set up. */
export function currentInterfaceLanguage(): string {
  return i18n.language ?? '';
}

export interface UnitSettings {
  lengthUnit: UnitSetting;
  weightUnit: UnitSetting;
  volumeUnit: UnitSetting;
}

export function currentUnitSettings(): UnitSettings {
  const { lengthUnit, weightUnit, volumeUnit } = useSettingsStore.getState();
  return { lengthUnit, weightUnit, volumeUnit };
}

type StandardLookup = (setId: string, standardId: string) => Standard | undefined;
let standardLookup: StandardLookup = () => undefined;

/** The standard-set store answers standard look-ups once it is loaded. */
export function setStandardLookup(lookup: StandardLookup): void {
  standardLookup = lookup;
}

/**
 * The standard a part was made from, searched in its own set. Nothing when the set or the
 * standard is gone: the part then keeps its own size and values.
 */
export function lookupStandard(setId: string, standardId: string): Standard | undefined {
  return standardLookup(setId, standardId);
}
