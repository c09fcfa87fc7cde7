// Installed-font records for the picker bench, from a seeded generator, so every run lists the same fonts.
import type { LocalFontRecord } from '../../web/dialogs/localFonts/localFonts';

const SYLLABLES = ['ka', 'ri', 'mo', 'to', 'sa', 'ne', 'lu', 'vi', 'da', 'po', 'ze', 'hi', 'gu', 'be', 'no', 'fa'];
const STYLES = ['Regular', 'Bold', 'Italic', 'Bold Italic', 'Light', 'Medium', 'Black', 'Condensed'];

/** `count` fonts in families of one to eight styles, shuffled as a system hands them over. */
export function seededFonts(count: number, seed = 11): LocalFontRecord[] {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)];
  const fonts: LocalFontRecord[] = [];
  const blob = async () => new Blob();
  for (let f = 0; fonts.length < count; f++) {
    const word = Array.from({ length: 2 + Math.floor(next() * 3) }, () => pick(SYLLABLES)).join('');
    const family = `${word[0].toUpperCase()}${word.slice(1)} ${pick(['Sans', 'Serif', 'Mono', 'Display'])} ${f}`;
    const styles = STYLES.slice(0, 1 + Math.floor(next() * STYLES.length));
    for (const style of styles) {
      if (fonts.length === count) break;
      fonts.push({ family, style, fullName: `${family} ${style}`, postscriptName: `${family}-${style}`.replace(/ /g, ''), blob });
    }
  }
  for (let i = fonts.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [fonts[i], fonts[j]] = [fonts[j], fonts[i]];
  }
  return fonts;
}
