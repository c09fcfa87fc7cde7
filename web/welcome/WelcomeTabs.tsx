import { useId, type KeyboardEvent, type ReactNode } from 'react';
import { joinClassNames } from '../frame/components/joinClassNames';

export interface WelcomeTab<K extends string> {
  key: K;
  label: string;
}

interface TabStripProps<K extends string> {
  label: string;
  tabs: readonly WelcomeTab<K>[];
  selected: K;
  onSelect: (key: K) => void;
  testId: string;
  children: ReactNode;
}

/** A tab strip over the selected panel, which takes the column's remaining height. */
export function WelcomeTabColumn<K extends string>({ label, tabs, selected, onSelect, testId, children }: TabStripProps<K>) {
  const id = useId();
  const tabId = (key: K) => `${id}-tab-${key}`;
  const panelId = `${id}-panel`;

  // Arrow keys move between tabs, as a tab list does.
  function onKeyDown(event: KeyboardEvent<HTMLDivElement>): void {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    const index = tabs.findIndex((tab) => tab.key === selected);
    const next = tabs[(index + (event.key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length];
    event.preventDefault();
    onSelect(next.key);
    document.getElementById(tabId(next.key))?.focus();
  }

  return (
    <div className="flex flex-col flex-1 min-w-0 min-h-0" data-testid={testId}>
      <div
        role="tablist"
        aria-label={label}
        className="flex shrink-0 gap-3 px-4 border-b border-border-subtle"
        onKeyDown={onKeyDown}
      >
        {tabs.map((tab) => {
          const active = tab.key === selected;
          return (
            <button
              key={tab.key}
              id={tabId(tab.key)}
              type="button"
              role="tab"
              aria-selected={active}
              aria-controls={panelId}
              tabIndex={active ? 0 : -1}
              data-testid={`${testId}.tab.${tab.key}`}
              onClick={() => onSelect(tab.key)}
              className={joinClassNames(
                'py-2 text-[13px] border-b-2 -mb-px cursor-pointer bg-transparent outline-none focus-visible:ring-2 focus-visible:ring-accent',
                active
                  ? 'font-semibold text-fg-primary border-accent'
                  : 'text-fg-secondary border-transparent hover:text-fg-primary',
              )}
            >
              {tab.label}
            </button>
          );
        })}
      </div>
      <div
        id={panelId}
        role="tabpanel"
        aria-labelledby={tabId(selected)}
        className="flex flex-col flex-1 min-h-0"
        data-testid={`${testId}.panel.${selected}`}
      >
        {children}
      </div>
    </div>
  );
}
