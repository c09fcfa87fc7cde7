// User standard sets on disk: one file per set in `standards/` of the application data folder.
// Desktop host only; in a browser every operation answers at once.
import { isDesktopShell } from '../host/bridge';
import { appDataDir, exists, join, mkdir, readDir, readTextFile, remove, writeTextFile } from '../host/fs';
import { WriteChains } from '../files/writeChain';
import {
  isBuiltinStandardSetId,
  STANDARD_SET_FILE_SUFFIX,
  STANDARD_SET_SCHEMA,
  STANDARD_SET_SCHEMA_VERSION,
  STANDARDS_FOLDER,
  standardSetFileName,
} from './standardConstants';
import { serializeStandardSetFile } from './standardSetFile';
import { entryLabel, standardEntryProblem } from './standardValidation';
import type { Standard, StandardSet } from './standardTypes';

const TAG = '[standardPersistence]';

async function standardsFolder(): Promise<string> {
  const folder = await join(await appDataDir(), STANDARDS_FOLDER);
  if (!(await exists(folder))) await mkdir(folder, { recursive: true });
  return folder;
}

const chains = new WriteChains<StandardSet>();

/**
 * Writes the set's file; answers its path. Saves of one set are chained: one write in flight,
 * then one of the newest state, so the file always ends with the last state asked for.
 */
export async function saveUserSet(set: StandardSet): Promise<string | undefined> {
  if (!isDesktopShell()) return undefined;
  const fileName = standardSetFileName(set.id);
  return chains.write(fileName, set, async (latest) => {
    const path = await join(await standardsFolder(), fileName);
    await writeTextFile(path, serializeStandardSetFile(latest));
    return path;
  });
}

export async function deleteUserSetFile(id: string): Promise<void> {
  if (!isDesktopShell()) return;
  const fileName = standardSetFileName(id);
  await chains.after(fileName, async () => {
    const path = await join(await standardsFolder(), fileName);
    if (await exists(path)) await remove(path);
  });
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** The set of one file, or null when the file is skipped (each skip is logged). */
function setFromFile(name: string, text: string, taken: Set<string>): StandardSet | null {
  const data: unknown = JSON.parse(text);
  if (!isRecord(data) || data.schema !== STANDARD_SET_SCHEMA) {
    console.warn(`${TAG} schema 不一致でスキップ: ${name}`);
    return null;
  }
  if (!isRecord(data.set)) {
    console.warn(`${TAG} set フィールドが欠落: ${name}`);
    return null;
  }
  if (data.version !== STANDARD_SET_SCHEMA_VERSION)
    console.warn(
      `${TAG} バージョン差 (${String(data.version)} ≠ 4.0) が検出されましたが読み込みを続行: ${name}`,
    );
  const set = data.set;
  const id = set.id;
  if (typeof id !== 'string' || id === '' || isBuiltinStandardSetId(id) || taken.has(id)) {
    console.warn(`${TAG} セット ID が不正か重複のためスキップ: ${name} (${String(id)})`);
    return null;
  }
  if (set.region !== 'ja-JP' && set.region !== 'en-US') {
    console.warn(`${TAG} region が不正のためスキップ: ${name}`);
    return null;
  }
  const entries = Array.isArray(set.standards) ? set.standards : [];
  const standards: Standard[] = [];
  entries.forEach((entry: unknown, index: number) => {
    const problem = standardEntryProblem(entry);
    if (problem)
      console.warn(`${TAG} 不正な規格をスキップ: ${name} ${entryLabel(entry, index)} (${problem})`);
    else if ((entry as Standard).targetType !== 'extrude') standards.push(entry as Standard);
  });
  taken.add(id);
  return {
    ...(set as unknown as StandardSet),
    id,
    name: typeof set.name === 'string' ? set.name : id,
    version: typeof set.version === 'string' ? set.version : STANDARD_SET_SCHEMA_VERSION,
    editable: true,
    standards,
  };
}

export async function loadUserStandardSets(): Promise<StandardSet[]> {
  if (!isDesktopShell()) return [];
  const folder = await standardsFolder();
  const entries = await readDir(folder);
  const sets: StandardSet[] = [];
  const taken = new Set<string>();
  for (const entry of entries) {
    if (!entry.name.endsWith(STANDARD_SET_FILE_SUFFIX)) continue;
    try {
      const set = setFromFile(entry.name, await readTextFile(await join(folder, entry.name)), taken);
      if (set) sets.push(set);
    } catch (error) {
      console.warn(`${TAG} 読み込み失敗でスキップ: ${entry.name}`, error);
    }
  }
  return sets;
}
