// The real frame in the real host, driven by commands from the go files: what the welcome screen
// and the update dialog show, and presses on their controls.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { AppRoot } from '../../web/frame/AppRoot';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { log, openInbox, sleep, waitGo } from './hostSteps';

const text = (testId: string) => document.querySelector(`[data-testid="${testId}"]`)?.textContent ?? null;
const click = (testId: string) => document.querySelector<HTMLElement>(`[data-testid="${testId}"]`)?.click();

function state() {
  return {
    welcome: useDialogStore.getState().welcomeOpen,
    version: text('welcome.version'),
    showOnStartup: document.querySelector<HTMLInputElement>('[data-testid="welcome.showOnStartup"]')?.checked ?? null,
    update: text('appUpdate.dialog'),
    notes: text('appUpdate.notes'),
    installing: !!document.querySelector('[data-testid="appUpdate.installNow"][aria-busy="true"]'),
    question: document.querySelector('[data-testid="confirm.ok"]')?.closest('[role="dialog"]')?.textContent ?? null,
    dirty: useEditorStore.getState().isDirty,
    tiles: [...document.querySelectorAll('[data-testid$=".tile"]')].map((n) => n.getAttribute('data-id')),
    opening: !!document.querySelector('[data-testid$=".open"][aria-busy="true"]'),
    messages: [...document.querySelectorAll('[data-testid="snackbar.strip"] [data-severity]')].map((n) =>
      (n.textContent ?? '').trim(),
    ),
  };
}

async function command(line: string): Promise<void> {
  const space = line.indexOf(' ');
  const cmd = space < 0 ? line : line.slice(0, space);
  const arg = space < 0 ? '' : line.slice(space + 1);
  switch (cmd) {
    case 'open-welcome':
      useDialogStore.getState().openWelcome();
      return;
    case 'tab':
      click(`welcome.left.tab.${arg}`);
      return;
    case 'select':
      document.querySelector<HTMLElement>(`[data-testid$=".tile"][data-id="${arg}"]`)?.click();
      return;
    case 'open':
      click(`welcome.${arg}.open`);
      return;
    case 'untick':
      click('welcome.showOnStartup');
      return;
    case 'close-welcome':
      click('welcome.close');
      return;
    case 'dirty':
      useObjectStore.getState().addLumber();
      return;
    case 'install':
      click('appUpdate.installNow');
      return;
    case 'later':
      click('appUpdate.later');
      return;
    case 'cancel-question':
      click('confirm.cancel');
      return;
    case 'discard-question':
      click('confirm.discard');
      return;
    case 'noop':
      return;
    default:
      throw new Error(`unknown command ${cmd}`);
  }
}

async function run(): Promise<void> {
  await openInbox();
  // The version and the update check answer over the bridge; give them a moment to arrive.
  for (let i = 0; i < 100 && !state().version?.includes('4.'); i++) await sleep(100);
  log({ step: 'loaded', ...state() });
  for (;;) {
    const cmd = (await waitGo('cmd')).trim();
    await command(cmd);
    await sleep(300);
    log({ step: 'done', cmd, ...state() });
  }
}

applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
run().catch((error) => log({ step: 'failed', error: error instanceof Error ? error.stack : String(error) }));
