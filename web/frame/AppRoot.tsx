import { App } from './App';

/** The root: fades the frame in over half a second. */
export function AppRoot() {
  return (
    <div className="w-full h-full" style={{ animation: 'appFadeIn 500ms ease-out' }}>
      <App />
    </div>
  );
}
