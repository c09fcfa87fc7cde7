import type { AppMode } from '../../state/appModeStore';
import { MainToolbar } from './MainToolbar';
import { MovableToolbar } from './MovableToolbar';
import { ViewToolbar } from './ViewToolbar';

/** The toolbars under the menu bar for one mode: none in print. */
export function ModeToolbars({ mode }: { mode: AppMode }) {
  return (
    <>
      {(mode === 'design' || mode === 'cutlist') && <MainToolbar />}
      {mode === 'design' && <ViewToolbar />}
      {mode === 'movable' && <MovableToolbar />}
    </>
  );
}
