import { useTranslation } from 'react-i18next';
import { loadChangeNotes } from './changeNotesStore';
import { SITE_BASE } from './endpoints';
import { MarkdownView } from './MarkdownView';

/** The kept change notes of the running version, in the interface language; for the About dialog. */
export function ChangeNotesSection({ currentVersion }: { currentVersion: string }) {
  const { t, i18n } = useTranslation();
  const notes = loadChangeNotes(currentVersion, i18n.language);
  return (
    <section className="flex flex-col gap-1.5 min-h-0" data-testid="about.changes">
      <h3 className="m-0 text-[12.5px] font-medium">{t('about.changes.heading')}</h3>
      <div className="min-h-0 max-h-[240px] overflow-y-auto rounded bg-bg-hover px-3 py-2">
        {notes ? (
          <MarkdownView text={notes} base={SITE_BASE} look="about" />
        ) : (
          <p className="m-0 text-[12.5px] text-fg-secondary">{t('about.changes.empty')}</p>
        )}
      </div>
    </section>
  );
}
