// The standard set file: writing it, telling its format, and reading the current JSON form.
// Reading the previous generation's XML form lives in legacyStandardXml.ts.
import { Inflate } from 'fflate';
import { localeForLanguage } from '../i18n/index';
import { parseLegacyStandardSetXml } from './legacyStandardXml';
import { STANDARD_SET_SCHEMA, STANDARD_SET_SCHEMA_VERSION } from './standardConstants';
import { entryLabel, standardEntryProblem } from './standardValidation';
import type { Standard, StandardSet } from './standardTypes';

export const IMPORTED_SET_NAME = 'インポートした規格セット';

export interface ParsedStandardSetFile {
  set: StandardSet;
  skippedDiyMaterial: number;
  format: 'json' | 'xml';
}

const SET_FIELD_ORDER: readonly (keyof StandardSet)[] = [
  'id',
  'name',
  'version',
  'editable',
  'region',
  'currency',
  'remarks',
  'standards',
];

export function serializeStandardSetFile(set: StandardSet, pretty = true): string {
  const ordered: Record<string, unknown> = {};
  for (const key of SET_FIELD_ORDER) if (set[key] !== undefined) ordered[key] = set[key];
  const file = { schema: STANDARD_SET_SCHEMA, version: STANDARD_SET_SCHEMA_VERSION, set: ordered };
  return pretty ? JSON.stringify(file, null, 2) : JSON.stringify(file);
}

export function detectStandardSetFormat(fileName: string, text: string): 'json' | 'xml' {
  const name = fileName.toLowerCase();
  if (name.endsWith('.brenv_std.json') || name.endsWith('.json')) return 'json';
  if (name.endsWith('.brenv_std') || name.endsWith('.stdbrenv')) return 'xml';
  const first = text.trimStart()[0];
  if (first === '{') return 'json';
  if (first === '<') return 'xml';
  throw new Error('インポート形式を判別できません (対応: .brenv_std.json / .brenv_std / .stdbrenv / .json)');
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * The standards of a file's set that can stand, without printer parts (user sets hold none);
 * an entry that cannot stand refuses the whole file, naming it.
 */
export function soundStandards(entries: unknown[]): Standard[] {
  entries.forEach((entry, index) => {
    const problem = standardEntryProblem(entry);
    if (problem) throw new Error(`規格 ${entryLabel(entry, index)} が不正です (${problem})`);
  });
  return (entries as Standard[]).filter((s) => s.targetType !== 'extrude');
}

export function parseStandardSetJson(text: string): StandardSet {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error('JSON の解析に失敗しました');
  }
  if (!isRecord(data)) throw new Error('JSON 構造が不正です');
  if (data.schema !== STANDARD_SET_SCHEMA)
    throw new Error(`schema が一致しません (期待値: ${STANDARD_SET_SCHEMA})`);
  const set = data.set;
  if (!isRecord(set)) throw new Error('set フィールドが欠落しています');
  if (!Array.isArray(set.standards)) throw new Error('standards が配列ではありません');
  if (set.region !== 'ja-JP' && set.region !== 'en-US')
    throw new Error('region フィールドが欠落しているか不正です ("ja-JP" / "en-US" のみ対応)');
  return {
    id: typeof set.id === 'string' ? set.id : '',
    name: typeof set.name === 'string' && set.name !== '' ? set.name : IMPORTED_SET_NAME,
    version: typeof set.version === 'string' ? set.version : STANDARD_SET_SCHEMA_VERSION,
    editable: true,
    region: set.region,
    standards: soundStandards(set.standards),
  };
}

export function parseStandardSetFile(fileName: string, text: string): ParsedStandardSetFile {
  const format = detectStandardSetFormat(fileName, text);
  if (format === 'json') return { set: parseStandardSetJson(text), skippedDiyMaterial: 0, format };
  const { set, skippedDiyMaterial } = parseLegacyStandardSetXml(text, localeForLanguage());
  return { set, skippedDiyMaterial, format };
}

/** The most text a compressed set file may expand to: far above any real set. */
export const MAX_INFLATED_BYTES = 32 * 1024 * 1024;
const INFLATE_CHUNK = 4096;
const INFLATE_FAILED =
  'ファイルの展開に失敗しました (対応形式: .brenv_std.json / 旧版 .brenv_std / .stdbrenv)';

function inflateRawCapped(bytes: Uint8Array, cap: number): Uint8Array {
  const parts: Uint8Array[] = [];
  let total = 0;
  const inflater = new Inflate((chunk) => {
    total += chunk.length;
    if (total > cap) throw new Error(`${INFLATE_FAILED}: 展開後の大きさが上限を超えました`);
    parts.push(chunk);
  });
  try {
    // Fed in small pieces, so a bomb is stopped after a few megabytes of output.
    for (let at = 0; at < bytes.length; at += INFLATE_CHUNK)
      inflater.push(bytes.subarray(at, at + INFLATE_CHUNK), at + INFLATE_CHUNK >= bytes.length);
  } catch (error) {
    if (error instanceof Error && error.message.startsWith(INFLATE_FAILED)) throw error;
    throw new Error(INFLATE_FAILED);
  }
  if (total === 0) throw new Error(INFLATE_FAILED);
  const out = new Uint8Array(total);
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}

export async function decodeStandardSetBytes(bytes: Uint8Array): Promise<string> {
  let at = 0;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) at = 3;
  while (at < bytes.length && [9, 10, 13, 32].includes(bytes[at])) at += 1;
  if (bytes[at] === 60 || bytes[at] === 123) return new TextDecoder('utf-8').decode(bytes);
  const inflated = inflateRawCapped(bytes, MAX_INFLATED_BYTES);
  return new TextDecoder('utf-16le').decode(inflated);
}
