// @vitest-environment happy-dom
import { deflateSync } from 'fflate';
import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { PRESET_STANDARD_SETS } from './presetStandardSets';
import {
  decodeStandardSetBytes,
  MAX_INFLATED_BYTES,
  parseStandardSetFile,
  parseStandardSetJson,
  serializeStandardSetFile,
} from './standardSetFile';
import type { StandardSet } from './standardTypes';

afterEach(() => i18n.changeLanguage('ja'));

const basic = PRESET_STANDARD_SETS[0];
const userSet: StandardSet = {
  ...basic,
  id: 'user.abc',
  editable: true,
  standards: basic.standards.slice(0, 3),
};
const fileOf = (set: unknown, extra: Record<string, unknown> = {}) =>
  JSON.stringify({ schema: 'brenv4-standard-set', version: '4.0', set, ...extra });

describe('the JSON set file', () => {
  it('is written with its fields in order and reads back to the same text', () => {
    const text = serializeStandardSetFile(userSet);
    expect(
      text.startsWith(
        '{\n  "schema": "brenv4-standard-set",\n  "version": "4.0",\n  "set": {\n    "id": "user.abc"',
      ),
    ).toBe(true);
    const read = parseStandardSetJson(text);
    expect(
      serializeStandardSetFile({ ...read, id: 'user.abc', currency: 'JPY', remarks: basic.remarks }),
    ).toBe(text);
    expect(serializeStandardSetFile(userSet, false)).toBe(JSON.stringify(JSON.parse(text)));
  });

  it.each([
    ['not json', 'JSON の解析に失敗しました'],
    ['[1]', 'JSON 構造が不正です'],
    ['{"schema":"x","set":{}}', 'schema が一致しません (期待値: brenv4-standard-set)'],
    ['{"schema":"brenv4-standard-set"}', 'set フィールドが欠落しています'],
    ['{"schema":"brenv4-standard-set","set":{"standards":{}}}', 'standards が配列ではありません'],
    [
      '{"schema":"brenv4-standard-set","set":{"standards":[],"region":"fr"}}',
      'region フィールドが欠落しているか不正です ("ja-JP" / "en-US" のみ対応)',
    ],
  ])('refuses %s', (text, message) => {
    expect(() => parseStandardSetFile('a.json', text)).toThrow(message);
  });

  it('takes only name, version, region and sound standards, dropping printer parts', () => {
    const printer = PRESET_STANDARD_SETS[2].standards[0];
    const parsed = parseStandardSetFile(
      'x.brenv_std.json',
      fileOf({
        name: '',
        region: 'en-US',
        currency: 'USD',
        remarks: 'r',
        standards: [basic.standards[0], printer],
      }),
    );
    expect(parsed.format).toBe('json');
    expect(parsed.set).toEqual({
      id: '',
      name: 'インポートした規格セット',
      version: '4.0',
      editable: true,
      region: 'en-US',
      standards: [basic.standards[0]],
    });
  });

  it.each([
    [{ id: 'a', name: 'n', category: 'lumber', targetType: 'lumber' }, 'a', 'size'],
    [
      { id: 'b', name: 'n', category: 'lumber', targetType: 'lumber', size: { x: 1, y: 0, z: 1 } },
      'b',
      'size',
    ],
    [
      { id: 'c', name: 'n', category: 'shelf', targetType: 'lumber', size: { x: 1, y: 1, z: 1 } },
      'c',
      'category',
    ],
    [{ name: 'n', category: 'lumber', targetType: 'lumber', size: { x: 1, y: 1, z: 1 } }, '#1', 'id'],
    [
      {
        id: 'd',
        name: 'n',
        category: 'diyMaterial',
        targetType: 'tube',
        size: { x: 1, y: 1, z: 1 },
        tubeSubType: 'gold',
      },
      'd',
      'tubeSubType',
    ],
  ])('refuses a file with a broken entry, naming it', (entry, label, problem) => {
    expect(() => parseStandardSetFile('x.json', fileOf({ region: 'ja-JP', standards: [entry] }))).toThrow(
      `規格 ${label} が不正です (${problem})`,
    );
  });
});

const legacy = (body: string) => `<?xml version="1.0"?><_2xStandardFile>${body}</_2xStandardFile>`;
const entry = (size: string, extra = '') => `<_2xStandard><Text>T</Text>${size}${extra}</_2xStandard>`;
const size = (x: string, y: string, z: string) => `<Size><X>${x}</X><Y>${y}</Y><Z>${z}</Z></Size>`;

describe('the previous-generation XML set file', () => {
  it('reads the sections in order, a round bar as diameter, diameter, length, and counts DIY materials', () => {
    const text = legacy(
      `<FileSetName>旧セット</FileSetName>` +
        `<RoundBoard>${entry(size('0.3', '0.3', '0.018'))}</RoundBoard>` +
        `<Cylinder>${entry(size('0.03', '0.5', '1.2'))}</Cylinder>` +
        `<Lumber>${entry(size('0.089', '0.038', '1.82'), '<SpecificGravity>0.4</SpecificGravity><UnitPrice>600</UnitPrice><BrandName>B</BrandName><TextureNo>1</TextureNo><Diffuse>1, 0.5, 0, 1.2</Diffuse>')}</Lumber>` +
        `<PineBoard>${entry(size('0.3', '0.018', '0.9'), '<Diffuse>1,0.5,0,-0.2</Diffuse><SpecificGravity>0</SpecificGravity>')}</PineBoard>` +
        `<DiyMaterial><DiyMaterialInfo/><DiyMaterialInfo/></DiyMaterial>`,
    );
    const { set, skippedDiyMaterial, format } = parseStandardSetFile('old.stdbrenv', text);
    expect([format, set.name, set.region, set.version, skippedDiyMaterial]).toEqual([
      'xml',
      '旧セット',
      'ja-JP',
      '4.0',
      2,
    ]);
    expect(set.standards.map((s) => [s.category, s.targetType, s.size])).toEqual([
      ['lumber', 'lumber', { x: 0.089, y: 0.038, z: 1.82 }],
      ['board', 'board', { x: 0.3, y: 0.018, z: 0.9 }],
      ['cylinder', 'cylinder', { x: 0.03, y: 0.03, z: 1.2 }],
      ['cylinder', 'roundBoard', { x: 0.3, y: 0.3, z: 0.018 }],
    ]);
    expect(set.standards[0]).toMatchObject({
      specificGravity: 0.4,
      unitPrice: 600,
      brandName: 'B',
      textureId: 1,
      diffuseColor: { r: 1, g: 0.5, b: 0 },
    });
    expect(set.standards[0].opacity).toBeUndefined();
    expect(set.standards[1]).toMatchObject({ opacity: 0 });
    expect(set.standards[1].specificGravity).toBeUndefined();
    expect(set.standards[0].id).toMatch(/^user\.lumber\.lumber\./);
  });

  it('skips entries without a usable size, names the nameless, and takes the English region in English', async () => {
    await i18n.changeLanguage('en');
    const text = legacy(
      `<Lumber>${entry(size('a', '1', '1'))}${entry('')}${entry(size('1', '-1', '1'))}<_2xStandard>${size('1', '1', '1')}</_2xStandard></Lumber>`,
    );
    const { set } = parseStandardSetFile('x.brenv_std', text);
    expect(set.standards.map((s) => s.name)).toEqual(['(名前なし)']);
    expect([set.name, set.region]).toEqual(['インポートした規格セット', 'en-US']);
  });

  it.each([
    ['<a><b></a>', 'XML の解析に失敗しました'],
    ['<?xml version="1.0"?><Other/>', '_2xStandardFile 要素が見つかりません'],
    [
      '<!DOCTYPE x [<!ENTITY a "aaaa">]><_2xStandardFile><FileSetName>&a;</FileSetName></_2xStandardFile>',
      'XML の解析に失敗しました',
    ],
    ['<!DOCTYPE x SYSTEM "file:///etc/passwd"><_2xStandardFile/>', 'XML の解析に失敗しました'],
    ['hello', 'インポート形式を判別できません (対応: .brenv_std.json / .brenv_std / .stdbrenv / .json)'],
  ])('refuses %s', (text, message) => {
    expect(() => parseStandardSetFile('x.txt', text)).toThrow(message);
  });

  it('tells a .txt by its first character', () => {
    expect(parseStandardSetFile('set.txt', `  \n ${legacy('')}`).format).toBe('xml');
    expect(parseStandardSetFile('set.txt', fileOf({ region: 'ja-JP', standards: [] })).format).toBe('json');
  });
});

const utf16le = (text: string) => {
  const out = new Uint8Array(text.length * 2);
  for (let i = 0; i < text.length; i += 1) {
    out[i * 2] = text.charCodeAt(i) & 0xff;
    out[i * 2 + 1] = text.charCodeAt(i) >> 8;
  }
  return out;
};

describe('decodeStandardSetBytes', () => {
  it.each([
    [
      'UTF-8 with a byte-order mark and blanks',
      new Uint8Array([0xef, 0xbb, 0xbf, 32, 10, ...new TextEncoder().encode('{"a":"規格"}')]),
      ' \n{"a":"規格"}',
    ],
    ['plain XML', new TextEncoder().encode('<x/>'), '<x/>'],
    [
      'deflated UTF-16LE',
      deflateSync(utf16le('<_2xStandardFile>日本</_2xStandardFile>')),
      '<_2xStandardFile>日本</_2xStandardFile>',
    ],
  ])('reads %s', async (_label, bytes, text) => {
    expect(await decodeStandardSetBytes(bytes)).toBe(text);
  });

  it.each([
    ['bytes that do not inflate', new Uint8Array([0xff, 0xfe, 0x01, 0x02, 0x03])],
    ['a deflate bomb', deflateSync(new Uint8Array(MAX_INFLATED_BYTES + 1024 * 1024))],
  ])('refuses %s with the expansion text', async (_label, bytes) => {
    await expect(decodeStandardSetBytes(bytes)).rejects.toThrow(
      'ファイルの展開に失敗しました (対応形式: .brenv_std.json / 旧版 .brenv_std / .stdbrenv)',
    );
  });
});
