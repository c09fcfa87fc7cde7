// The real frame (as the panels page has it) with the handles the print-mode browser checks need.
import './panels';
import { usePrintStore } from '../../web/cutlist/print/printStore';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useSnapAlbumStore } from '../../web/state/snapAlbumStore';
import { useSettingsStore } from '../../web/state/settingsStore';

Object.assign((window as unknown as { panelsTest: Record<string, unknown> }).panelsTest, {
  print: { usePrintStore, useSnapAlbumStore, useAppModeStore, useSettingsStore },
});
