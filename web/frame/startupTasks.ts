import { FontManager } from '../geometry/drawing/FontManager';
import { ensureUserDocumentsDir } from '../files/documents';
import { i18n } from '../i18n';
import { toolGuideText, useEditorStore } from '../state/editorStore';
import { useSettingsStore } from '../state/settingsStore';
import { EditorViewport } from '../viewport/EditorViewport';

/** Runs one start-up task alone: a failure is only a warning. */
async function runTask(label: string, task: () => Promise<unknown> | unknown): Promise<void> {
  try {
    await task();
  } catch (error) {
    console.warn(label, error);
  }
}

function onLanguageChanged(): void {
  const editor = useEditorStore.getState();
  if (editor.statusMessage !== '') editor.setStatusMessage(toolGuideText(editor.toolMode));
  if (useSettingsStore.getState().lengthUnit !== 'auto') return;
  try {
    EditorViewport.getInstance().rebuildAllMeshes();
  } catch (error) {
    console.warn('[App] rebuild after a language change failed', error);
  }
}

let started: Promise<void> | null = null;

/**
 * The page's once-per-run start-up work, started side by side. It writes only to the stores, so
 * a frame that unmounts meanwhile (strict mode's second mount) loses nothing; a second call
 * answers the first run.
 */
export function runStartupTasksOnce(): Promise<void> {
  started ??= (() => {
    i18n.on('languageChanged', onLanguageChanged);
    return Promise.all([
      runTask('[App] 文書フォルダの準備に失敗:', () => ensureUserDocumentsDir()),
      runTask('[App] ラベル用フォントの読み込みに失敗:', () => FontManager.getInstance().LoadJP()),
    ]).then(() => undefined);
  })();
  return started;
}
