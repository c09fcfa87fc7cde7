// File access and paths of the host. Every path is absolute; the host refuses paths outside the
// folders the program may use.
import { downloadTicket, invoke, uploadTicket } from './bridge';

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileInfo {
  size: number;
  isFile: boolean;
  isDirectory: boolean;
  mtime: Date | null;
}

export const exists = (path: string) => invoke<boolean>('fs.exists', { path });

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await invoke('fs.mkdir', { path, options: { recursive: options.recursive ?? false } });
}

export const readDir = (path: string) => invoke<DirEntry[]>('fs.readDir', { path });

export async function readFile(path: string): Promise<Uint8Array> {
  const { ticket } = await invoke<{ ticket: string; size: number }>('fs.readFile', { path });
  return downloadTicket(ticket);
}

export const readTextFile = (path: string) => invoke<string>('fs.readTextFile', { path });

export async function remove(path: string): Promise<void> {
  await invoke('fs.remove', { path });
}

export async function stat(path: string): Promise<FileInfo> {
  const info = await invoke<{ size: number; isFile: boolean; isDirectory: boolean; mtime: number | null }>(
    'fs.stat',
    { path },
  );
  return {
    size: info.size,
    isFile: info.isFile,
    isDirectory: info.isDirectory,
    mtime: typeof info.mtime === 'number' ? new Date(info.mtime) : null,
  };
}

export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  const { ticket } = await invoke<{ ticket: string }>('fs.writeFile', { path });
  await uploadTicket(ticket, bytes);
}

export async function writeTextFile(path: string, contents: string): Promise<void> {
  await invoke('fs.writeTextFile', { path, contents });
}

export const appDataDir = () => invoke<string>('path.appDataDir');
export const documentDir = () => invoke<string>('path.documentDir');
export const join = (...paths: string[]) => invoke<string>('path.join', { paths });
export const dirname = (path: string) => invoke<string>('path.dirname', { path });

/** The last element of a path, with `\` or `/` as separators. */
export function baseName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}
