// The documents folder `brenvo-v4`, where every dialog opens. Computed on each use.
import { isDesktopShell } from '../host/bridge';
import { documentDir, exists, join, mkdir } from '../host/fs';

export const DOCUMENTS_FOLDER_NAME = 'brenvo-v4';

export async function userDocumentsDir(): Promise<string | null> {
  if (!isDesktopShell()) return null;
  try {
    return await join(await documentDir(), DOCUMENTS_FOLDER_NAME);
  } catch (error) {
    console.warn('[userDocumentsDir] documentDir / join に失敗:', error);
    return null;
  }
}

export async function ensureUserDocumentsDir(): Promise<string | null> {
  const dir = await userDocumentsDir();
  if (!dir) return null;
  try {
    if (!(await exists(dir))) await mkdir(dir, { recursive: true });
    return dir;
  } catch (error) {
    console.warn('[userDocumentsDir] mkdir に失敗:', error);
    return null;
  }
}

/** The name inside the documents folder, or the bare name when there is none. */
export async function documentsPathFor(fileName: string): Promise<string> {
  const dir = await userDocumentsDir();
  if (!dir) return fileName;
  try {
    return await join(dir, fileName);
  } catch {
    return fileName;
  }
}
