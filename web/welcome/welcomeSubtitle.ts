// The welcome screen's greeting: time of day, a seasonal line and a closing question.
import type { TFunction } from 'i18next';

export type TimeOfDay = 'morning' | 'day' | 'evening' | 'night';
export type Season = 'spring' | 'summer' | 'autumn' | 'winter';

export function timeOfDayOf(hour: number): TimeOfDay {
  if (hour >= 5 && hour <= 10) return 'morning';
  if (hour >= 11 && hour <= 16) return 'day';
  if (hour >= 17 && hour <= 21) return 'evening';
  return 'night';
}

/** `month` counts from 0 (January), as `Date.getMonth` does. */
export function seasonOf(month: number): Season {
  if (month >= 2 && month <= 4) return 'spring';
  if (month >= 5 && month <= 7) return 'summer';
  if (month >= 8 && month <= 10) return 'autumn';
  return 'winter';
}

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';

/** The greeting for a local time; any missing piece gives the plain subtitle. */
export function welcomeSubtitle(t: TFunction, now: Date, random: () => number = Math.random): string {
  const fallback = t('welcome.subtitle');
  try {
    const timeText: unknown = t(`welcome.subtitles.timeOfDay.${timeOfDayOf(now.getHours())}`, {
      defaultValue: '',
    });
    const lines: unknown = t(`welcome.subtitles.season.${seasonOf(now.getMonth())}`, {
      returnObjects: true,
      defaultValue: null,
    });
    const closing: unknown = t('welcome.subtitles.closing', { defaultValue: '' });
    if (!Array.isArray(lines) || lines.length === 0) return fallback;
    const line: unknown = lines[Math.min(lines.length - 1, Math.floor(random() * lines.length))];
    if (!isText(timeText) || !isText(line) || !isText(closing)) return fallback;
    return `${timeText} ${line} ${closing}`;
  } catch {
    return fallback;
  }
}
