import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { rootTitle } from './fileNames';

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
