import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';
import { applyStoredTheme } from './frame/theme/themeStore';
import { registerInterfaceFont } from './frame/theme/interfaceFont';

window.addEventListener('contextmenu', (event) => event.preventDefault());

function main(): void {
  applyStoredTheme();
  registerInterfaceFont();
  const element = document.getElementById('root');
  if (!element) throw new Error('[main] element #root is missing');
  createRoot(element).render(
    <StrictMode>
      <div className="w-full h-full" style={{ animation: 'appFadeIn 500ms ease-out' }} />
    </StrictMode>,
  );
}

main();
