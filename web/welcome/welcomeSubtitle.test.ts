import type { TFunction } from 'i18next';
import { describe, expect, it } from 'vitest';
import { i18n } from '../i18n';
import { en } from '../i18n/locales/en';
import { seasonOf, timeOfDayOf, welcomeSubtitle } from './welcomeSubtitle';

const at = (month: number, hour: number, minute = 0) => new Date(2026, month, 10, hour, minute);

describe('time of day and season', () => {
  it.each([
    [0, 'night'],
    [4, 'night'],
    [5, 'morning'],
    [10, 'morning'],
    [11, 'day'],
    [16, 'day'],
    [17, 'evening'],
    [21, 'evening'],
    [22, 'night'],
    [23, 'night'],
  ] as const)('hour %i is %s', (hour, expected) => expect(timeOfDayOf(hour)).toBe(expected));

  it.each([
    [0, 'winter'],
    [1, 'winter'],
    [2, 'spring'],
    [4, 'spring'],
    [5, 'summer'],
    [7, 'summer'],
    [8, 'autumn'],
    [10, 'autumn'],
    [11, 'winter'],
  ] as const)('month %i is %s', (month, expected) => expect(seasonOf(month)).toBe(expected));
});

describe('welcomeSubtitle', () => {
  const t = i18n.getFixedT('en');

  it('greets by the local clock: 04:59 night, 05:00 morning, 22:00 night', () => {
    expect(welcomeSubtitle(t, at(6, 4, 59), () => 0)).toBe(
      'Working late? How about some garden furniture? What would you like to make today?',
    );
    expect(welcomeSubtitle(t, at(6, 5, 0), () => 0).startsWith('Good morning. ')).toBe(true);
    expect(welcomeSubtitle(t, at(6, 22, 0), () => 0).startsWith('Working late? ')).toBe(true);
  });

  it('picks each of the three seasonal lines', () => {
    const seen = [0, 0.34, 0.99].map((r) => welcomeSubtitle(t, at(1, 12), () => r));
    expect(seen).toEqual(en.welcome.subtitles.season.winter.map((line) => `Hello. ${line} What would you like to make today?`));
  });

  it('speaks Japanese too', () => {
    expect(welcomeSubtitle(i18n.getFixedT('ja'), at(2, 9), () => 0)).toBe(
      'おはようございます。 春の DIY 日和ですね。 今日は何をつくりますか?',
    );
  });

  const broken = (season: unknown): TFunction =>
    ((key: string, options?: { returnObjects?: boolean }) => {
      if (key.startsWith('welcome.subtitles.season.')) return options?.returnObjects ? season : String(season);
      return t(key);
    }) as unknown as TFunction;

  it.each([
    ['a text', 'one line'],
    ['an empty list', []],
    ['a list of numbers', [1, 2, 3]],
    ['nothing', null],
  ])('a season entry that is %s gives the plain subtitle', (_, season) => {
    expect(welcomeSubtitle(broken(season), at(1, 12), () => 0)).toBe('What would you like to make today?');
  });

  it('an error on the way gives the plain subtitle', () => {
    const throwing = ((key: string) => {
      if (key === 'welcome.subtitle') return 'plain';
      throw new Error('boom');
    }) as unknown as TFunction;
    expect(welcomeSubtitle(throwing, at(1, 12))).toBe('plain');
  });
});
