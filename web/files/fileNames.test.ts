import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { laserFileName } from '../exports/laserExporter';
import { exportBaseName } from '../exports/stlExport';
import { rootTitle, titleForFiles } from './fileNames';

afterEach(() => i18n.changeLanguage('ja'));

describe.each(['ja', 'en'])('rootTitle with the interface in %s', (language) => {
  it.each([
    ['無題', ''],
    ['Untitled', ''],
    ['', ''],
    [undefined, ''],
    ['  Bench ', 'Bench'],
    [' 無題 ', ''],
    ['untitled', 'untitled'],
    ['無題のグループ', '無題のグループ'],
  ])('reads %j as %j', async (name, title) => {
    await i18n.changeLanguage(language);
    expect(rootTitle(name)).toBe(title);
  });
});

describe('titleForFiles and the export names made from it', () => {
  const sheet = { rawName: 'ply', displayName: 'ply', serial: 1 };
  it.each([
    // A design begun in Japanese and shown in English, and the other way round.
    ['無題', 'en', 'Untitled', 'Untitled', 'Untitled_ ply.svg'],
    ['Untitled', 'ja', '無題', '無題', '無題_ ply.svg'],
    ['', 'en', 'Untitled', 'Untitled', 'Untitled_ ply.svg'],
    [undefined, 'ja', '無題', '無題', '無題_ ply.svg'],
    ['  Bench ', 'en', '  Bench ', 'Bench', 'Bench_ ply.svg'],
    ['a/b', 'ja', 'a/b', 'a_b', 'a_b_ ply.svg'],
    // Blanks are a name: the exporters trim them and fall back on their own.
    ['   ', 'en', '   ', 'untitled', 'Untitled_ ply.svg'],
    [' Untitled ', 'en', 'Untitled', 'Untitled', 'Untitled_ ply.svg'],
  ])('the root folder %j shown in %s is titled %j (STL and video %j, laser %j)', async (name, language, title, base, laser) => {
    await i18n.changeLanguage(language);
    expect(titleForFiles(name)).toBe(title);
    expect(exportBaseName(titleForFiles(name))).toBe(base);
    expect(laserFileName(titleForFiles(name), sheet, 'svg')).toBe(laser);
  });
});
