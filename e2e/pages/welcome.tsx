// The frame's menu bar, welcome screen and question host as the frame mounts them, without the 3D
// view: its software-rendered start-up holds the page's thread longer than a feed's time-out on a
// loaded machine. A handle switches the language in place.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { ConfirmDialogHost } from '../../web/frame/dialogs/confirmDialog';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { AppMenuBar } from '../../web/frame/menus/AppMenuBar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { setLanguage } from '../../web/i18n';
import { useDialogStore } from '../../web/state/dialogStore';
import { WelcomeDialog } from '../../web/welcome/WelcomeDialog';

const welcomeTest = {
  setLanguage,
  openWelcome: () => useDialogStore.getState().openWelcome(),
};

declare global {
  interface Window {
    welcomeTest: typeof welcomeTest;
  }
}
window.welcomeTest = welcomeTest;

applyStoredTheme();
registerInterfaceFont();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SnackbarProvider maxStack={5}>
      <div className="flex flex-col w-full h-full bg-bg-app text-fg-primary" data-testid="app">
        <AppMenuBar />
        <div className="flex-1" />
      </div>
      <ConfirmDialogHost />
      <WelcomeDialog />
    </SnackbarProvider>
  </StrictMode>,
);
