import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { shortcutKeyLabels } from '../../files/platform';
import { Modal } from '../../frame/dialogs/Modal';
import { useDialogStore } from '../../state/dialogStore';
import { SHORTCUT_SECTIONS } from './shortcutSections';

/** Each key text as one group of caps, groups split by a muted dot. */
export function ShortcutKeys({ keys }: { keys: readonly string[] }) {
  return (
    <span className="inline-flex flex-wrap items-center gap-1">
      {keys.map((text, group) => (
        <Fragment key={text}>
          {group > 0 && <span className="text-fg-muted">・</span>}
          {shortcutKeyLabels(text).map((label, i) => (
            <kbd
              key={i}
              className="inline-flex min-h-6 min-w-6 items-center justify-center rounded border border-border bg-bg-panel px-1.5 font-mono text-[13px]"
            >
              {label}
            </kbd>
          ))}
        </Fragment>
      ))}
    </span>
  );
}

/** The editor's keyboard shortcuts, for reading only. */
export function ShortcutsDialog() {
  const { t } = useTranslation();
  const open = useDialogStore((s) => s.shortcutsOpen);
  return (
    <Modal
      open={open}
      size="lg"
      bodyClassName="flex min-h-0 flex-col"
      title={t('shortcuts.title')}
      onClose={() => useDialogStore.getState().closeShortcuts()}
    >
      {/* Nothing in the table takes focus, so the scrolling list itself must, for keyboard scrolling. */}
      <div
        tabIndex={0}
        role="region"
        aria-label={t('shortcuts.title')}
        className="flex min-h-0 flex-col gap-4 overflow-y-auto px-4 py-3 outline-none focus-visible:ring-2 focus-visible:ring-accent"
        data-testid="shortcuts-dialog"
      >
        {SHORTCUT_SECTIONS.map((section) => (
          <section key={section.titleKey}>
            <h3 className="mb-1.5 text-[14px] font-semibold">{t(section.titleKey)}</h3>
            <table className="w-full border-collapse rounded border border-border text-[13px]">
              <tbody>
                {section.entries.map((e, row) => (
                  <tr key={e.descKey} className={row > 0 ? 'border-t border-border' : undefined}>
                    <td className="w-[40%] whitespace-nowrap px-2 py-1">
                      <ShortcutKeys keys={e.keys} />
                    </td>
                    <td className="px-2 py-1 text-fg-secondary">{t(e.descKey)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </section>
        ))}
      </div>
    </Modal>
  );
}
