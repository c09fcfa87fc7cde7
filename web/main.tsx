import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { AppRoot } from './frame/AppRoot';
import { applyStoredTheme } from './frame/theme/themeStore';
import { registerInterfaceFont } from './frame/theme/interfaceFont';
import { isDesktopShell } from './host/bridge';
import { getMatches } from './host/system';
import { useDialogStore } from './state/dialogStore';

window.addEventListener('contextmenu', (event) => event.preventDefault());

async function suppressWelcomeForCommandLineFile(): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    const file = (await getMatches()).args?.file?.value;
    if (typeof file === 'string' && file !== '') useDialogStore.getState().suppressWelcomeForFileOpen();
  } catch (error) {
    console.warn('[main] 起動時 CLI 引数の判定に失敗:', error);
  }
}

async function main(): Promise<void> {
  applyStoredTheme();
  registerInterfaceFont();
  await suppressWelcomeForCommandLineFile();
  const element = document.getElementById('root');
  if (!element) throw new Error('[main] element #root is missing');
  createRoot(element).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}

void main();
