// Dates of feed items: ISO-like texts are shown in the user's locale, anything else as written.

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;
const DATE_TIME = /^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?$/;

const NUMERIC = { year: 'numeric', month: 'numeric', day: 'numeric' } as const;

export function formatFeedDate(text: string, locale: string, timeZone?: string): string {
  const day = DATE_ONLY.exec(text);
  if (day) {
    const [year, month, date] = [Number(day[1]), Number(day[2]), Number(day[3])];
    const utc = new Date(Date.UTC(year, month - 1, date));
    // A calendar day is no instant: shown as the same day in every time zone.
    if (utc.getUTCFullYear() !== year || utc.getUTCMonth() !== month - 1 || utc.getUTCDate() !== date) return text;
    return new Intl.DateTimeFormat(locale, { ...NUMERIC, timeZone: 'UTC' }).format(utc);
  }
  if (!DATE_TIME.test(text)) return text;
  const instant = new Date(text);
  if (Number.isNaN(instant.getTime())) return text;
  return new Intl.DateTimeFormat(locale, { ...NUMERIC, timeZone }).format(instant);
}
