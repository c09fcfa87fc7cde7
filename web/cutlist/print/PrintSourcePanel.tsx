import { useTranslation } from 'react-i18next';
import { useSnapAlbumStore } from '../../state/snapAlbumStore';
import { usePrintStore, type PrintMode, type PrintThirdView } from './printStore';

const THIRD_VIEWS: { value: PrintThirdView; key: string }[] = [
  { value: 'right-isome', key: 'cutlist.print.thirdViewRightIsome' },
  { value: 'left-isome', key: 'cutlist.print.thirdViewLeftIsome' },
  { value: 'perspective', key: 'cutlist.print.thirdViewPerspective' },
  { value: 'none', key: 'cutlist.print.thirdViewNone' },
];

function Section({ legend, children }: { legend: string; children: React.ReactNode }) {
  return (
    <fieldset className="m-0 flex flex-col gap-1.5 border-0 p-0">
      <legend className="mb-1 p-0 text-[12px] font-semibold text-fg-secondary">{legend}</legend>
      {children}
    </fieldset>
  );
}

function Choice({ type, name, checked, onChange, label }: { type: 'radio' | 'checkbox'; name?: string; checked: boolean; onChange: () => void; label: string }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 text-[13px]">
      <input type={type} name={name} checked={checked} onChange={onChange} className="accent-accent" />
      <span>{label}</span>
    </label>
  );
}

/** The print mode's left column: what is printed. */
export function PrintSourcePanel() {
  const { t } = useTranslation();
  const mode = usePrintStore((s) => s.mode);
  const thirdView = usePrintStore((s) => s.thirdView);
  const includeCurrent = usePrintStore((s) => s.includeCurrent);
  const selected = usePrintStore((s) => s.selectedSnapIds);
  const { setMode, setThirdView, toggleIncludeCurrent, toggleSnapSelected } = usePrintStore.getState();
  const snaps = useSnapAlbumStore((s) => s.snaps);
  const modes: { value: PrintMode; key: string }[] = [
    { value: 'projection', key: 'cutlist.print.modeProjection' },
    { value: 'selective', key: 'cutlist.print.modeSelective' },
  ];
  return (
    <aside
      className="flex w-[260px] shrink-0 flex-col gap-4 overflow-y-auto border-r border-border-subtle bg-bg-panel p-3"
      data-testid="print-source-panel"
    >
      <Section legend={t('cutlist.print.modeSection')}>
        {modes.map(({ value, key }) => (
          <Choice key={value} type="radio" name="print-mode" checked={mode === value} onChange={() => setMode(value)} label={t(key)} />
        ))}
      </Section>
      {mode === 'projection' ? (
        <Section legend={t('cutlist.print.thirdSlot')}>
          {THIRD_VIEWS.map(({ value, key }) => (
            <Choice key={value} type="radio" name="print-third-view" checked={thirdView === value} onChange={() => setThirdView(value)} label={t(key)} />
          ))}
        </Section>
      ) : (
        <Section legend={t('cutlist.print.sourceSection')}>
          <Choice type="checkbox" checked={includeCurrent} onChange={toggleIncludeCurrent} label={t('cutlist.print.includeCurrent')} />
          {snaps.length > 0 && (
            <div className="mt-2 flex flex-col gap-1.5" role="group" aria-label={t('cutlist.print.snapAlbum')}>
              <div className="text-[12px] font-semibold text-fg-secondary" aria-hidden>
                {t('cutlist.print.snapAlbum')}
              </div>
              {snaps.map((snap) => (
                <Choice key={snap.id} type="checkbox" checked={selected[snap.id] === true} onChange={() => toggleSnapSelected(snap.id)} label={snap.name} />
              ))}
            </div>
          )}
        </Section>
      )}
    </aside>
  );
}
