import { isLocalFontAccessSupported, loadLocalFontUrl } from '../dialogs/localFonts/localFonts';
import { FontManager } from '../geometry/drawing/FontManager';
import { LOCAL_FONT_PREFIX } from '../geometry/textShapes';
import { ensureUserDocumentsDir } from '../files/documents';
import { isDesktopShell } from '../files/platform';
import { getMatches } from '../host/system';
import { i18n } from '../i18n';
import { loadUserPartsAtStartup } from '../library/userPartFiles';
import { loadPaintShelfAtStartup } from '../materials/paintPersistence';
import { loadStandardSetsAtStartup, syncStandardSetWithLanguage } from '../materials/standardStartup';
import { toolGuideText, useEditorStore } from '../state/editorStore';
import { useSettingsStore } from '../state/settingsStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { useDialogStore } from '../state/dialogStore';
import { linkEditorKeyFlows } from './keyFlows';
import { openProjectFromPath } from './saveFlows';

/** Runs one start-up task alone: a failure is only a warning. */
async function runTask(label: string, task: () => Promise<unknown> | unknown): Promise<void> {
  try {
    await task();
  } catch (error) {
    console.warn(label, error);
  }
}

function onLanguageChanged(language: string): void {
  syncStandardSetWithLanguage(language);
  const editor = useEditorStore.getState();
  if (editor.statusMessage !== '') editor.setStatusMessage(toolGuideText(editor.toolMode));
  if (useSettingsStore.getState().lengthUnit !== 'auto') return;
  try {
    EditorViewport.getInstance().rebuildAllMeshes();
  } catch (error) {
    console.warn('[App] rebuild after a language change failed', error);
  }
}

/** The file named on the command line replaces the welcome screen. */
export async function openCommandLineFile(): Promise<void> {
  if (!isDesktopShell()) return;
  const file = (await getMatches()).args?.file?.value;
  if (typeof file !== 'string' || file === '') return;
  useDialogStore.getState().closeWelcome();
  await openProjectFromPath(file);
}

/** The local font chosen in an earlier run: its file address lives only as long as the page. */
export async function loadStoredLocalFont(): Promise<void> {
  const family = useSettingsStore.getState().text3dFontFamily;
  if (!family.startsWith(LOCAL_FONT_PREFIX) || !isLocalFontAccessSupported()) return;
  const name = family.slice(LOCAL_FONT_PREFIX.length);
  const url = await loadLocalFontUrl(name);
  if (!url) {
    console.warn('[App] ローカルフォントが見つかりません:', name);
    return;
  }
  useSettingsStore.getState().setText3dLocalFontUrl(url);
  EditorViewport.getInstance().rebuildAllMeshes();
}

let started: Promise<void> | null = null;

/**
 * The page's once-per-run start-up work, started side by side. It writes only to the stores, so
 * a frame that unmounts meanwhile (strict mode's second mount) loses nothing; a second call
 * answers the first run.
 */
export function runStartupTasksOnce(): Promise<void> {
  started ??= (() => {
    linkEditorKeyFlows();
    i18n.on('languageChanged', onLanguageChanged);
    return Promise.all([
      runTask('[App] 文書フォルダの準備に失敗:', () => ensureUserDocumentsDir()),
      runTask('[App] ラベル用フォントの読み込みに失敗:', () => FontManager.getInstance().LoadJP()),
      runTask('[App] ユーザー定義規格セットの読み込みに失敗:', () => loadStandardSetsAtStartup()),
      runTask('[App] ユーザー取り込みパーツの読み込みに失敗:', () => loadUserPartsAtStartup()),
      runTask('[App] 塗料棚の読み込みに失敗:', () => loadPaintShelfAtStartup()),
      runTask('[App] 起動時ファイル引数の処理に失敗:', openCommandLineFile),
      runTask('[App] ローカルフォントの読み込みに失敗:', loadStoredLocalFont),
    ]).then(() => undefined);
  })();
  return started;
}
