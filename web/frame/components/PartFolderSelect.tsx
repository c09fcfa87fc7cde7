import { useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { notify } from '../dialogs/snackbar';
import { useEscapeLayer } from '../escapeLayers';
import { Button } from './Button';

/** The default folder first, then the other distinct, trimmed, non-empty names in locale order. */
export function partFolderList(
  userPartFolders: readonly string[],
  extraFolders: readonly string[],
  defaultName: string,
): string[] {
  const names = new Set<string>();
  for (const raw of [...userPartFolders, ...extraFolders]) {
    const name = raw.trim();
    if (name !== '' && name !== defaultName) names.add(name);
  }
  return [defaultName, ...[...names].sort((a, b) => a.localeCompare(b))];
}

export interface PartFolderSelectProps {
  value: string;
  onChange: (folder: string) => void;
  userPartFolders: readonly string[];
  extraFolders: readonly string[];
  onAddExtraFolder: (folder: string) => void;
  disabled?: boolean;
}

export function PartFolderSelect({
  value,
  onChange,
  userPartFolders,
  extraFolders,
  onAddExtraFolder,
  disabled = false,
}: PartFolderSelectProps) {
  const { t } = useTranslation();
  const defaultName = t('import.folderDefault');
  const folders = partFolderList(userPartFolders, extraFolders, defaultName);
  const known = folders.includes(value);
  const [adding, setAdding] = useState(false);
  const [draft, setDraft] = useState('');
  const input = useRef<HTMLInputElement>(null);
  const selectId = useId();

  useEffect(() => {
    if (!known) onChange(defaultName);
  }, [known, defaultName, onChange]);
  useEffect(() => {
    if (adding) input.current?.focus();
  }, [adding]);

  const finish = () => {
    setAdding(false);
    setDraft('');
  };
  // The open input takes Escape before any dialog around it.
  useEscapeLayer(adding, finish);
  const create = () => {
    const name = draft.trim();
    if (name === '') {
      notify(t('import.folderNewPlaceholder'), { severity: 'warning' });
      finish();
      return;
    }
    if (!folders.includes(name)) onAddExtraFolder(name);
    onChange(name);
    finish();
  };

  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={selectId} className="text-[12px] text-fg-secondary">
        {t('import.folderField')}
      </label>
      <div className="flex items-center gap-2">
        <select
          id={selectId}
          className="h-7 flex-1 min-w-0 rounded-sm border border-border-input bg-bg-input text-[12px] px-1"
          value={known ? value : defaultName}
          disabled={disabled}
          onChange={(event) => onChange(event.target.value)}
        >
          {folders.map((name) => (
            <option key={name} value={name}>
              {name}
            </option>
          ))}
        </select>
        <Button size="sm" disabled={disabled || adding} onClick={() => setAdding(true)}>
          {t('import.folderAddNew')}
        </Button>
      </div>
      {adding && (
        <div className="flex items-center gap-2">
          <input
            ref={input}
            className="h-7 flex-1 min-w-0 rounded-sm border border-border-input bg-bg-input text-[12px] px-1"
            placeholder={t('import.folderNewPlaceholder')}
            aria-label={t('import.folderNewPlaceholder')}
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                create();
              }
            }}
          />
          <Button size="sm" variant="primary" onClick={create}>
            {t('import.folderNewCreate')}
          </Button>
        </div>
      )}
    </div>
  );
}
