// Identifiers, settings key and file names of the standard sets.
import { readStoredText, writeStoredText } from '../state/storage';
import type { Region, StandardCategory, StandardTargetType } from './standardTypes';

export const BUILTIN_STANDARD_SET_IDS = [
  'preset.basic',
  'preset.basic.us',
  'preset.printerParts',
  'preset.printerParts.us',
] as const;
export const PRINTER_PARTS_SET_IDS: readonly string[] = BUILTIN_STANDARD_SET_IDS.slice(2);
export const DEFAULT_STANDARD_SET_ID = 'preset.basic';

export const STANDARD_SET_SCHEMA = 'brenv4-standard-set';
export const STANDARD_SET_SCHEMA_VERSION = '4.0';
export const ACTIVE_SET_STORAGE_KEY = 'brenv4.standard.activeSetId';
export const STANDARD_SET_FILE_SUFFIX = '.brenv_std.json';
export const STANDARDS_FOLDER = 'standards';

export const STANDARD_CATEGORIES: readonly StandardCategory[] = [
  'lumber',
  'board',
  'cylinder',
  'diyMaterial',
  'printerParts',
];
export const STANDARD_TARGET_TYPES: readonly StandardTargetType[] = [
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'extrude',
];

export function isBuiltinStandardSetId(id: string): boolean {
  return (BUILTIN_STANDARD_SET_IDS as readonly string[]).includes(id);
}

export function defaultStandardSetIdForRegion(region: Region | string): string {
  return region === 'en-US' ? 'preset.basic.us' : 'preset.basic';
}

/** The stored active set id; a missing, empty or unreadable value gives the default set. */
export function readActiveSetId(): string {
  const stored = readStoredText(ACTIVE_SET_STORAGE_KEY);
  return typeof stored === 'string' && stored !== '' ? stored : DEFAULT_STANDARD_SET_ID;
}

export function writeActiveSetId(id: string): void {
  writeStoredText(ACTIVE_SET_STORAGE_KEY, id);
}

function randomAndTimePart(): string {
  const random = Math.random().toString(36).slice(2, 8);
  return random + (Date.now() % 10000).toString(36);
}

export function newStandardSetId(): string {
  return `user.${randomAndTimePart()}`;
}

export function newStandardId(
  category: StandardCategory | string,
  targetType: StandardTargetType | string,
): string {
  return `user.${category}.${targetType}.${randomAndTimePart()}`;
}

export function standardSetFileName(id: string): string {
  return id.replace(/[^A-Za-z0-9._-]/g, '_') + STANDARD_SET_FILE_SUFFIX;
}

export function standardCategoryForType(type: StandardTargetType | string): StandardCategory {
  switch (type) {
    case 'lumber':
      return 'lumber';
    case 'board':
      return 'board';
    case 'cylinder':
    case 'roundBoard':
      return 'cylinder';
    case 'extrude':
      return 'printerParts';
    default:
      return 'diyMaterial';
  }
}
