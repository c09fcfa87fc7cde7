// A page showing every basic control, a titled dialog, questions and notifications, for the
// browser tests (axe, keyboard, themes, screenshots).
import { mdiContentSave, mdiDelete, mdiMagnet, mdiPencil } from '@mdi/js';
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { i18n } from '../../web/i18n';
import { Button, IconButton, LoadingButton } from '../../web/frame/components/Button';
import { Icon } from '../../web/frame/components/Icon';
import { NumberField } from '../../web/frame/components/NumberField';
import { Spinner } from '../../web/frame/components/Spinner';
import { Switch } from '../../web/frame/components/Switch';
import { ConfirmDialogHost, confirmDialog, confirmSaveDialog } from '../../web/frame/dialogs/confirmDialog';
import { Modal } from '../../web/frame/dialogs/Modal';
import { SnackbarProvider, notify } from '../../web/frame/dialogs/snackbar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { useSettingsStore } from '../../web/state/settingsStore';

declare global {
  interface Window {
    uiPage: {
      notify: typeof notify;
      confirmDialog: typeof confirmDialog;
      confirmSaveDialog: typeof confirmSaveDialog;
      theme: typeof useThemeStore;
      settings: typeof useSettingsStore;
      answers: unknown[];
    };
  }
}

const params = new URLSearchParams(location.search);

function Row({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h2 className="m-0 text-[12px] font-semibold uppercase tracking-wider text-fg-heading">{title}</h2>
      <div className="flex flex-wrap items-center gap-3">{children}</div>
    </section>
  );
}

function Gallery() {
  const [dialogOpen, setDialogOpen] = useState(params.get('dialog') === 'open');
  const [snap, setSnap] = useState(true);
  const [sound, setSound] = useState(false);
  const [count, setCount] = useState<number | undefined>(12);
  const [length, setLength] = useState<number | undefined>(0.91);
  const [kerf, setKerf] = useState<number | undefined>(undefined);
  const [ratio, setRatio] = useState<number | undefined>(0.5);
  const [boardLength, setBoardLength] = useState<number | undefined>(1.82);
  const [loading, setLoading] = useState(true);
  const theme = useThemeStore((s) => s.theme);
  const answers = window.uiPage.answers;

  return (
    <main className="flex flex-col gap-5 p-5 h-full overflow-auto bg-bg-app text-fg-primary">
      <h1 className="m-0 text-[16px] font-semibold">Interface controls</h1>
      <p className="m-0 text-[13px]" lang="ja">
        日本語の表示：木材、合板、ビス <span className="font-bold">太字の見出し</span>
      </p>
      <Row title="Buttons">
        <Button data-testid="ui.button.default">Default</Button>
        <Button variant="ghost">Ghost</Button>
        <Button variant="primary">Primary</Button>
        <Button active>Active</Button>
        <Button size="sm">Small</Button>
        <Button disabled>Disabled</Button>
        <LoadingButton loading={loading} loadingLabel="Saving…" onClick={() => setLoading(true)}>
          Save
        </LoadingButton>
        <Button size="sm" onClick={() => setLoading((l) => !l)}>
          Toggle loading
        </Button>
      </Row>
      <Row title="Icon buttons">
        <IconButton size="sm" aria-label="Edit">
          <Icon path={mdiPencil} size="14px" />
        </IconButton>
        <IconButton aria-label="Save">
          <Icon path={mdiContentSave} size="16px" />
        </IconButton>
        <IconButton size="lg" active aria-label="Snap">
          <Icon path={mdiMagnet} size="20px" />
        </IconButton>
        <IconButton disabled aria-label="Delete">
          <Icon path={mdiDelete} size="16px" />
        </IconButton>
        <Icon path={mdiMagnet} aria-label="Magnet" />
        <Spinner label="Loading" size={18} />
      </Row>
      <Row title="Switches">
        <Switch checked={snap} onChange={setSnap} label="Snap" data-testid="ui.switch.snap" />
        <Switch checked={sound} onChange={setSound} label="Sound effects" />
        <Switch checked disabled onChange={() => undefined} label="Locked" />
        <Switch
          checked={theme === 'dark'}
          onChange={() => useThemeStore.getState().toggleTheme()}
          label="Dark theme"
        />
      </Row>
      <Row title="Number fields">
        <NumberField
          ariaLabel="Count"
          value={count}
          onChange={setCount}
          unit="pcs"
          min={0}
          max={999}
          className="w-24"
        />
        <NumberField ariaLabel="Length" value={length} onChange={setLength} lengthMode className="w-28" />
        <NumberField
          ariaLabel="Kerf"
          value={kerf}
          onChange={setKerf}
          unit="mm"
          prefix="±"
          integer={false}
          step={0.1}
          className="w-24"
        />
        <NumberField
          ariaLabel="Ratio"
          value={ratio}
          onChange={setRatio}
          prefix="×"
          integer={false}
          step={0.05}
          className="w-24"
        />
        <NumberField
          ariaLabel="Angle"
          value={45}
          onChange={() => undefined}
          unit="°"
          disabled
          className="w-20"
        />
        <output data-testid="ui.values" className="text-[12px] text-fg-secondary">
          {JSON.stringify({ count, length, kerf, ratio })}
        </output>
      </Row>
      <Row title="Dialogs and notifications">
        <Button onClick={() => setDialogOpen(true)} data-testid="ui.openDialog">
          Open dialog
        </Button>
        <Button
          onClick={() =>
            void confirmDialog({ message: 'Delete the selected parts?\nThis can be undone.' }).then((a) =>
              answers.push(a),
            )
          }
        >
          Ask
        </Button>
        <Button
          onClick={() =>
            void confirmSaveDialog('The design has unsaved changes.').then((a) => answers.push(a))
          }
        >
          Ask to save
        </Button>
        <Button
          onClick={() => {
            notify('Saved "table.brenv4"', { severity: 'success' });
            notify('Snap is off', { severity: 'info' });
            notify('Two parts overlap', { severity: 'warning', duration: 0 });
            notify('Could not read the file:\nunexpected end of data', { severity: 'error', duration: 0 });
          }}
          data-testid="ui.notify"
        >
          Notify
        </Button>
      </Row>
      <Modal
        open={dialogOpen}
        onClose={() => setDialogOpen(false)}
        title="Board settings"
        footer={
          <>
            <Button variant="ghost" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button variant="primary" onClick={() => setDialogOpen(false)}>
              Apply
            </Button>
          </>
        }
      >
        <div className="flex flex-col gap-3">
          <p className="m-0">Length of the board, with a margin for the saw.</p>
          <div className="flex items-center justify-between gap-2">
            <span>Board length</span>
            <NumberField
              ariaLabel="Board length"
              value={boardLength}
              onChange={setBoardLength}
              lengthMode
              className="w-28"
            />
          </div>
          <Switch checked={snap} onChange={setSnap} label="Snap to grid" />
          <Button
            onClick={() =>
              void confirmDialog('Reset the board to its standard size?').then((a) => answers.push(a))
            }
          >
            Reset…
          </Button>
        </div>
      </Modal>
    </main>
  );
}

function main(): void {
  window.uiPage = {
    notify,
    confirmDialog,
    confirmSaveDialog,
    theme: useThemeStore,
    settings: useSettingsStore,
    answers: [],
  };
  void i18n.changeLanguage('en');
  document.documentElement.lang = 'en';
  useSettingsStore.setState({ lengthUnit: 'metric' });
  applyStoredTheme();
  registerInterfaceFont();
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <SnackbarProvider>
        <Gallery />
        <ConfirmDialogHost />
      </SnackbarProvider>
    </StrictMode>,
  );
}

main();
