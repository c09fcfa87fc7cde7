import { useEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { joinClassNames } from '../frame/components/joinClassNames';
import { useEscapeLayer } from '../frame/escapeLayers';
import { BackupTab, RecentFilesTab } from '../frame/welcomeFileTabs';
import { isDesktopShell } from '../host/bridge';
import { getVersion } from '../host/system';
import { useDialogStore } from '../state/dialogStore';
import { useSettingsStore } from '../state/settingsStore';
import { welcomeSubtitle } from './welcomeSubtitle';
import { WelcomeTabColumn, type WelcomeTab } from './WelcomeTabs';
import { CommunityPostsPanel } from './CommunityPostsPanel';
import { HowToPanel } from './HowToPanel';
import { NewsPanel } from './NewsPanel';
import { SamplesPanel } from './SamplesPanel';

export type LeftTab = 'recent' | 'samples' | 'userPosts' | 'backup';
export type RightTab = 'news' | 'howTo';

/** What the page shows until the host tells its version (and always outside the host). */
const DEFAULT_VERSION = '0.1.0';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function keepTabInside(event: ReactKeyboardEvent<HTMLDivElement>, panel: HTMLDivElement | null): void {
  if (event.key !== 'Tab' || !panel) return;
  const items = Array.from(panel.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => el.offsetParent !== null);
  if (items.length === 0) return;
  const first = items[0];
  const last = items[items.length - 1];
  if (event.shiftKey && (document.activeElement === first || document.activeElement === panel)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}

function ShowOnStartupBox() {
  const { t } = useTranslation();
  const checked = useSettingsStore((s) => s.welcomeShowOnStartup);
  const setChecked = useSettingsStore((s) => s.setWelcomeShowOnStartup);
  return (
    <label className="flex items-center gap-1.5 text-[12px] text-fg-secondary cursor-pointer select-none">
      <input
        type="checkbox"
        className="accent-accent cursor-pointer"
        checked={checked}
        onChange={(event) => setChecked(event.target.checked)}
        data-testid="welcome.showOnStartup"
      />
      {t('welcome.showOnStartup')}
    </label>
  );
}

interface OpenWelcomeProps {
  leftTab: LeftTab;
  rightTab: RightTab;
  onLeftTab: (tab: LeftTab) => void;
  onRightTab: (tab: RightTab) => void;
  onClose: () => void;
}

function OpenWelcome({ leftTab, rightTab, onLeftTab, onRightTab, onClose }: OpenWelcomeProps) {
  const { t } = useTranslation();
  const panelRef = useRef<HTMLDivElement>(null);
  const pressStartedOnBackdrop = useRef(false);
  const [subtitle] = useState(() => welcomeSubtitle(t, new Date()));
  const [version, setVersion] = useState(DEFAULT_VERSION);
  const [visible, setVisible] = useState(false);

  useEscapeLayer(true, () => onClose());

  useEffect(() => {
    const frame = requestAnimationFrame(() => setVisible(true));
    return () => cancelAnimationFrame(frame);
  }, []);

  useEffect(() => {
    if (!isDesktopShell()) return undefined;
    let live = true;
    getVersion()
      .then((answer) => {
        if (live && typeof answer === 'string' && answer !== '') setVersion(answer);
      })
      .catch((error: unknown) => console.warn('[WelcomeDialog] getVersion failed:', error));
    return () => {
      live = false;
    };
  }, []);

  // Focus moves into the screen and back to where it was when it closes.
  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    panelRef.current?.focus({ preventScroll: true });
    return () => {
      if (previous?.isConnected) previous.focus({ preventScroll: true });
    };
  }, []);

  const leftTabs: WelcomeTab<LeftTab>[] = [
    { key: 'recent', label: t('welcome.tabRecent') },
    { key: 'samples', label: t('welcome.tabSamples') },
    { key: 'userPosts', label: t('welcome.tabUserPosts') },
    { key: 'backup', label: t('welcome.tabBackup') },
  ];
  const rightTabs: WelcomeTab<RightTab>[] = [
    { key: 'news', label: t('welcome.tabNews') },
    { key: 'howTo', label: t('welcome.tabHowTo') },
  ];

  let left: ReactNode;
  switch (leftTab) {
    case 'recent':
      left = <RecentFilesTab onClose={onClose} />;
      break;
    case 'samples':
      left = <SamplesPanel onActionStarted={onClose} />;
      break;
    case 'userPosts':
      left = <CommunityPostsPanel onActionStarted={onClose} />;
      break;
    case 'backup':
      left = <BackupTab onClose={onClose} />;
      break;
  }

  return createPortal(
    <div
      className={joinClassNames(
        'fixed inset-0 z-[1000] flex items-center justify-center bg-black/40 transition-opacity duration-200 ease-out',
        visible ? 'opacity-100' : 'opacity-0',
      )}
      data-testid="welcome.backdrop"
      onMouseDown={(event) => {
        pressStartedOnBackdrop.current = event.target === event.currentTarget;
      }}
      onClick={(event) => {
        // A press that began inside the panel (a text selection dragged out) is no backdrop click.
        const onBackdrop = event.target === event.currentTarget && pressStartedOnBackdrop.current;
        pressStartedOnBackdrop.current = false;
        if (onBackdrop) onClose();
      }}
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby="welcome-title"
        tabIndex={-1}
        onKeyDown={(event) => keepTabInside(event, panelRef.current)}
        data-testid="welcome.dialog"
        className={joinClassNames(
          'flex flex-col w-[calc(100%-2rem)] max-w-[1100px] h-[80vh] mx-4 rounded-xl border border-border bg-bg-panel text-fg-primary shadow-2xl outline-none',
          'transition-[opacity,transform] duration-200 ease-out',
          visible ? 'opacity-100 scale-100' : 'opacity-0 scale-[0.97]',
        )}
      >
        <div className="flex items-start justify-between gap-3 px-5 pt-4 pb-3 border-b border-border-subtle">
          <div className="min-w-0">
            <h2 id="welcome-title" className="m-0 text-[18px] font-semibold text-fg-heading">
              {t('welcome.title')}
            </h2>
            <p className="m-0 mt-0.5 text-[12px] text-fg-secondary" data-testid="welcome.subtitle">
              {subtitle}
            </p>
          </div>
          <button
            type="button"
            aria-label={t('welcome.close')}
            onClick={onClose}
            data-testid="welcome.close"
            className="flex items-center justify-center w-8 h-8 rounded text-[18px] leading-none text-fg-secondary cursor-pointer bg-transparent hover:bg-bg-button-hover outline-none focus-visible:ring-2 focus-visible:ring-accent"
          >
            ×
          </button>
        </div>
        <div className="flex flex-1 min-h-0">
          <WelcomeTabColumn label={t('welcome.title')} tabs={leftTabs} selected={leftTab} onSelect={onLeftTab} testId="welcome.left">
            {left}
          </WelcomeTabColumn>
          <div className="w-px shrink-0 bg-border-subtle" aria-hidden />
          <WelcomeTabColumn
            label={t('welcome.tabNews')}
            tabs={rightTabs}
            selected={rightTab}
            onSelect={onRightTab}
            testId="welcome.right"
          >
            {rightTab === 'news' ? <NewsPanel /> : <HowToPanel />}
          </WelcomeTabColumn>
        </div>
        <div className="flex items-center justify-between gap-3 px-5 py-2 border-t border-border-subtle">
          <span className="text-[12px] text-fg-secondary select-text" data-testid="welcome.version">
            {t('about.version', { version })}
          </span>
          <ShowOnStartupBox />
        </div>
      </div>
    </div>,
    document.body,
  );
}

/** The welcome screen; its tabs keep their selection across openings while the frame lives. */
export function WelcomeDialog() {
  const open = useDialogStore((s) => s.welcomeOpen);
  const closeWelcome = useDialogStore((s) => s.closeWelcome);
  const [leftTab, setLeftTab] = useState<LeftTab>('recent');
  const [rightTab, setRightTab] = useState<RightTab>('news');
  if (!open) return null;
  return (
    <OpenWelcome
      leftTab={leftTab}
      rightTab={rightTab}
      onLeftTab={setLeftTab}
      onRightTab={setRightTab}
      onClose={closeWelcome}
    />
  );
}
