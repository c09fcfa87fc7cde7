import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { Modal } from '../../frame/dialogs/Modal';
import { useThemeStore } from '../../frame/theme/themeStore';
import { isDesktopShell } from '../../host/bridge';
import { getVersion, openExternal } from '../../host/system';
import { useDialogStore } from '../../state/dialogStore';
import { ChangeNotesSection } from '../../welcome/ChangeNotesSection';
import { SITE_BASE } from '../../welcome/endpoints';
import { CREDITS } from './credits';
import { agreementFor } from './licenseAgreement';

export const ABOUT_TABS = ['version', 'agreement', 'licenses'] as const;
export type AboutTab = (typeof ABOUT_TABS)[number];

const TAB_KEYS: Record<AboutTab, string> = {
  version: 'about.tabVersion',
  agreement: 'about.tabLicenseAgreement',
  licenses: 'about.tabLicenses',
};

/** The version a browser shows; the desktop host answers its own. */
export const PAGE_VERSION = '0.1.0';

function openPage(url: string): void {
  openExternal(url).catch((error: unknown) => console.warn('[About] could not open', url, error));
}

/** Identity, version and change notes; the licence agreement; the open-source credits. */
export function AboutDialog() {
  const open = useDialogStore((s) => s.aboutOpen);
  // Mounted only while open, so closing always brings the next opening back to the first tab.
  if (!open) return null;
  return <OpenAboutDialog />;
}

function OpenAboutDialog() {
  const { t } = useTranslation();
  const [tab, setTab] = useState<AboutTab>('version');
  const [version, setVersion] = useState(PAGE_VERSION);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    getVersion().then(
      (answer) => {
        if (live && typeof answer === 'string' && answer.trim()) setVersion(answer.trim());
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  const tabs = (
    <div role="tablist" className="flex gap-4" data-testid="about-tabs">
      {ABOUT_TABS.map((id) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={id === tab}
          className={`-mb-[2px] cursor-pointer border-b-2 pb-1 text-[13px] ${
            id === tab ? 'border-accent font-semibold' : 'border-transparent text-fg-secondary hover:text-fg-primary'
          }`}
          onClick={() => setTab(id)}
        >
          {t(TAB_KEYS[id])}
        </button>
      ))}
    </div>
  );

  return (
    <Modal
      open
      size="md"
      bodyClassName="flex min-h-0 flex-col p-0"
      title={tabs}
      onClose={() => useDialogStore.getState().closeAbout()}
      footer={
        <Button variant="primary" onClick={() => useDialogStore.getState().closeAbout()}>
          {t('common.close')}
        </Button>
      }
    >
      <div className="flex h-[490px] max-h-[70vh] min-h-0 flex-col" data-testid="about-dialog" data-tab={tab}>
        {tab === 'version' && <VersionTab version={version} />}
        {tab === 'agreement' && <AgreementTab />}
        {tab === 'licenses' && <LicensesTab />}
      </div>
    </Modal>
  );
}

function VersionTab({ version }: { version: string }) {
  const { t } = useTranslation();
  const dark = useThemeStore((s) => s.theme === 'dark');
  return (
    <div className="flex min-h-0 flex-1 flex-col items-center gap-2 px-4 pt-4">
      <img
        src={dark ? '/v4-main-logo-b.png' : '/v4-main-logo-w.png'}
        alt={t('app.name')}
        width={224}
        className="h-auto w-[224px]"
        data-testid="about-logo"
      />
      <p className="m-0 text-[13px]" data-testid="about-version">
        {t('about.version', { version })}
      </p>
      <Button variant="ghost" size="sm" onClick={() => openPage(SITE_BASE)}>
        {t('about.openHomepage')}
      </Button>
      <div className="flex min-h-0 w-full flex-1 flex-col">
        <ChangeNotesSection currentVersion={version} />
      </div>
      <p className="m-0 w-full border-t border-border py-2 text-center text-[11px] text-fg-secondary">
        © 2026 Brenvo
      </p>
    </div>
  );
}

function AgreementTab() {
  const { t, i18n } = useTranslation();
  const blocks = agreementFor(i18n.language);
  return (
    // Focusable, so that the keyboard can scroll it: the text holds no link or button to focus.
    <div
      className="min-h-0 flex-1 overflow-y-auto px-4 py-3"
      data-testid="about-agreement"
      lang={i18n.language}
      role="region"
      aria-label={t('about.tabLicenseAgreement')}
      tabIndex={0}
    >
      {blocks.map((block, i) =>
        block.type === 'title' ? (
          <h3 key={i} className="m-0 mb-2 text-center text-[15px] font-semibold">
            {block.text}
          </h3>
        ) : block.type === 'heading' ? (
          <h4 key={i} className="m-0 mt-3 text-[13px] font-semibold">
            {block.text}
          </h4>
        ) : (
          <p key={i} className="m-0 whitespace-pre-line text-[13px] leading-[1.8]">
            {block.text}
          </p>
        ),
      )}
    </div>
  );
}

function LicensesTab() {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-4 py-3" data-testid="about-licenses">
      <p className="m-0 text-[13px]">{t('about.licenses.intro')}</p>
      {CREDITS.map((section) => (
        <section key={section.title} className="rounded border border-border">
          <h3 className="m-0 border-b border-border bg-bg-hover px-2 py-1 text-[12px] font-semibold">
            {section.title}
          </h3>
          <table className="w-full border-collapse text-[12px]">
            <thead className="sr-only">
              <tr>
                <th>{t('about.licenses.columnName')}</th>
                <th>{t('about.licenses.columnLicense')}</th>
              </tr>
            </thead>
            <tbody>
              {section.entries.map((entry) => (
                <tr key={entry.name} className="border-t border-border first:border-t-0">
                  <td className="px-2 py-1 align-top">
                    <button
                      type="button"
                      className="cursor-pointer text-left text-accent hover:underline"
                      onClick={() => openPage(entry.url)}
                    >
                      {entry.name}
                    </button>
                    {entry.noteKey && <div className="text-[11px] text-fg-secondary">{t(entry.noteKey)}</div>}
                  </td>
                  <td className="whitespace-nowrap px-2 py-1 text-right align-top text-fg-secondary">{entry.license}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </section>
      ))}
    </div>
  );
}
