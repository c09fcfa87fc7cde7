// The parts shelf's catalogue: built-in models by category in the interface language, then one
// category per user folder; and the resolver from any model name to its mesh data.
import { getCurrentLanguage, i18n } from '../i18n';
import type { DmeshData } from './dmesh';
import { dmeshAssets } from './dmeshAssets';
import { BUILTIN_CATALOG_ROWS } from './partsCatalogData';
import type { UserPartRecord } from './userPartFiles';
import { isUserPartModelName, userPartIdFromModelName, userPartModelName, useUserPartsStore } from './userPartsStore';

export interface PartsModelEntry {
  modelName: string;
  label: string;
}

export interface PartsModelCategory {
  id: string;
  label: string;
  entries: PartsModelEntry[];
}

export interface PartsModelCatalog {
  version: '1.0';
  comment: string;
  categories: PartsModelCategory[];
}

export const USER_CATEGORY_PREFIX = 'user:';

const ENGLISH_CATEGORY_LABELS: Readonly<Record<string, string>> = { 'LABRICO-IRON': 'LABRICO IRON' };

/** The file name without ".dmesh", white space runs made one blank, trimmed. */
export function englishModelLabel(modelName: string): string {
  const last = modelName.slice(modelName.lastIndexOf('/') + 1);
  return last.replace(/\.dmesh$/i, '').replace(/\s+/g, ' ').trim();
}

function buildCatalog(language: 'ja' | 'en'): PartsModelCatalog {
  return {
    version: '1.0',
    comment: `Built-in part models (${language})`,
    categories: BUILTIN_CATALOG_ROWS.map((row) => ({
      id: row.id,
      label: language === 'en' ? (ENGLISH_CATEGORY_LABELS[row.id] ?? row.id) : row.labelJa,
      entries: row.entries.map(([modelName, labelJa]) => ({
        modelName,
        label: language === 'en' ? englishModelLabel(modelName) : labelJa,
      })),
    })),
  };
}

const catalogs: Partial<Record<'ja' | 'en', PartsModelCatalog>> = {};

/** The built-in catalogue in English for an English interface, else in Japanese. */
export function getBuiltinPartsModelCatalog(): PartsModelCatalog {
  const language = getCurrentLanguage() === 'en' ? 'en' : 'ja';
  return (catalogs[language] ??= buildCatalog(language));
}

const userPartEntry = (part: UserPartRecord): PartsModelEntry => ({
  modelName: userPartModelName(part.id),
  label: part.label || part.sourceFileName,
});

const userFolderName = (part: UserPartRecord): string => part.category.trim() || i18n.t('parts.userCategory');

/** The built-in catalogue, followed by the user's folders in the order they first occur. */
export function getPartsModelCatalog(): PartsModelCatalog {
  const builtin = getBuiltinPartsModelCatalog();
  const parts = useUserPartsStore.getState().parts;
  if (parts.length === 0) return builtin;
  const folders = new Map<string, PartsModelEntry[]>();
  for (const part of parts) {
    const folder = userFolderName(part);
    let entries = folders.get(folder);
    if (!entries) folders.set(folder, (entries = []));
    entries.push(userPartEntry(part));
  }
  const user = [...folders].map(([folder, entries]) => ({ id: `${USER_CATEGORY_PREFIX}${folder}`, label: folder, entries }));
  return { ...builtin, categories: [...builtin.categories, ...user] };
}

export function findPartsModelEntry(modelName: string): PartsModelEntry | undefined {
  if (isUserPartModelName(modelName)) {
    const id = userPartIdFromModelName(modelName);
    const part = id === null ? undefined : useUserPartsStore.getState().getPart(id);
    return part ? userPartEntry(part) : undefined;
  }
  for (const category of getBuiltinPartsModelCatalog().categories) {
    const entry = category.entries.find((e) => e.modelName === modelName);
    if (entry) return entry;
  }
  return undefined;
}

export type DmeshResolver = (modelName: string) => DmeshData | null;

/** Model name → mesh data: user parts from the store, everything else from the built-in models. */
export function getDmeshResolver(): DmeshResolver {
  const builtin = dmeshAssets();
  return (modelName) => {
    if (isUserPartModelName(modelName)) {
      const id = userPartIdFromModelName(modelName);
      const part = id === null ? undefined : useUserPartsStore.getState().getPart(id);
      if (!part) return null;
      return part.noOutline ? { ...part.mesh, noOutline: true } : part.mesh;
    }
    return builtin.get(modelName) ?? null;
  };
}
