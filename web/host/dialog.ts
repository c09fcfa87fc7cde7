// Native open, save and folder dialogs. A cancelled dialog answers null.
import { invoke } from './bridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: false;
  directory?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export const open = (options: OpenDialogOptions) => invoke<string | null>('dialog.open', { options });
export const save = (options: SaveDialogOptions) => invoke<string | null>('dialog.save', { options });
